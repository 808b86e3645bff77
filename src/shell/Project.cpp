/*
 * Turns a project file's text into document paths. Any control character other than newline, CR or
 * tab rejects the whole text (Valid false, no paths). Otherwise each trimmed, non-blank line
 * becomes a path resolved against folder and normalized, up to kMaxProjectEntries paths.
 */
#include "shell/Project.h"

TProjectList ParseProject(std::string_view text, const std::filesystem::path& folder) {
  TProjectList out;
  for (unsigned char c : text)
    if (c < 32 && c != '\n' && c != '\r' && c != '\t') return out;
  out.Valid = true;
  size_t start = 0;
  while (start < text.size() && out.Paths.size() < kMaxProjectEntries) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    bool active = !line.empty() && line.front() == '*';
    if (active) line.remove_prefix(1);
    if (line.empty()) continue;
    std::filesystem::path p(line);
    if (p.is_relative()) p = folder / p;
    // When several lines start with "*", the last one becomes Active.
    if (active) out.Active = int(out.Paths.size());
    out.Paths.push_back(p.lexically_normal());
  }
  return out;
}
