/*
 * Plans a batch conversion. PlanBatch turns each source into a target path below the target
 * folder, numbers clashing names and marks items to skip; it touches the file system only through
 * the exists callback. CollectBatchSources walks a folder, optionally with its sub-folders, to
 * build the sorted source list.
 */
#include "formats/BatchPlan.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "formats/FormatCodes.h"

namespace fs = std::filesystem;

namespace {
// A sub-folder that stays below its root: relative, without "..".
fs::path InsideSubFolder(const fs::path& sub) {
  // Normalizing first turns "a/../../x" into "../x", which is refused. An empty result puts the
  // file directly in the target folder.
  fs::path n = sub.lexically_normal();
  if (n.empty() || n == ".") return {};
  if (n.is_absolute() || n.has_root_name()) return {};
  for (const fs::path& part : n)
    if (part == "..") return {};
  return n;
}

// Compares lexically only: "a/./b" and "a/b" match, but links and letter case are not resolved.
std::string Key(const fs::path& p) { return p.lexically_normal().string(); }

bool IsBelow(const fs::path& p, const fs::path& folder) {
  auto rel = p.lexically_normal().lexically_relative(folder.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

std::vector<TBatchItem> PlanBatch(const TBatchRequest& request, const std::function<bool(const fs::path&)>& exists) {
  std::set<std::string> taken;
  // Every source is marked taken from the start, so no target can name another source file.
  for (const TBatchSource& s : request.Sources) taken.insert(Key(s.File));
  std::vector<TBatchItem> items;
  for (const TBatchSource& s : request.Sources) {
    TBatchItem item;
    item.Source = s.File;
    fs::path folder = request.TargetFolder / InsideSubFolder(s.SubFolder);
    const std::string stem = s.File.stem().string(), ext = "." + request.Extension;
    fs::path target = folder / (stem + ext);
    if (Key(target) == Key(s.File)) {
      item.Target = target;
      item.Action = TBatchAction::SkipSelf;
      items.push_back(item);
      continue;
    }
    // Two Report.doc sources with the same sub-folder, converted to rtf, become Report.rtf and
    // Report (2).rtf.
    for (int n = 2; taken.count(Key(target)); ++n) target = folder / (stem + " (" + std::to_string(n) + ")" + ext);
    taken.insert(Key(target));
    item.Target = target;
    // The numbering avoids only names planned in this batch; files already on disk are checked
    // through exists, and only when not overwriting.
    if (!request.Overwrite && exists(target)) item.Action = TBatchAction::SkipExists;
    items.push_back(item);
  }
  return items;
}

bool IsDocumentFile(const fs::path& file) {
  std::string ext = file.extension().string();
  return ext.size() > 1 && FormatOfExtension(ext.c_str()) >= 0;
}

std::vector<TBatchSource> CollectBatchSources(const fs::path& folder, bool subFolders, const fs::path& exclude) {
  std::vector<TBatchSource> found;
  std::error_code ec;
  const fs::path root = folder.lexically_normal();
  // Writing into the chosen folder itself excludes nothing.
  const fs::path skip = Key(exclude) == Key(root) ? fs::path() : exclude;
  auto take = [&](const fs::directory_entry& e) {
    std::error_code fec;
    if (!e.is_regular_file(fec) || !IsDocumentFile(e.path())) return;
    found.push_back({e.path(), e.path().parent_path().lexically_relative(root)});
  };
  if (subFolders) {
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      // Stops the walk from descending into the excluded folder or anything below it.
      if (!skip.empty() && it->is_directory(ec) && (Key(it->path()) == Key(skip) || IsBelow(it->path(), skip))) {
        it.disable_recursion_pending();
        continue;
      }
      take(*it);
    }
  } else {
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  }
  // Files directly in the chosen folder get "." from lexically_relative, which is cleared to an
  // empty sub-folder.
  for (TBatchSource& s : found)
    if (s.SubFolder == ".") s.SubFolder.clear();
  std::sort(found.begin(), found.end(), [](const TBatchSource& a, const TBatchSource& b) { return a.File < b.File; });
  return found;
}
