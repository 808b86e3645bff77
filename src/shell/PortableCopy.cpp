/*
 * Checks a target folder for a portable copy and plans and performs the copy one file at a time.
 * CheckPortableTarget refuses targets that are not absolute or that lie inside the program folder
 * or shared data. PortableCopyPlan lists source and destination pairs with sizes, and CopyStep
 * copies one pair, throwing TError on failure.
 */
#include "shell/PortableCopy.h"

#include <system_error>

#include "base/Errors.h"
#include "base/Format.h"

namespace fs = std::filesystem;

namespace {
// Compares paths lexically: a relative path that is empty (no common root) or begins with ".."
// lies outside. Example: /a/b/c against /a/b gives "c" (inside); /a/x gives "../x" (outside); /a/b
// itself gives "." (inside).
bool IsAtOrBelow(const fs::path& p, const fs::path& folder) {
  if (folder.empty()) return false;
  fs::path rel = p.lexically_normal().lexically_relative(folder.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

fs::path Real(const fs::path& p) {
  std::error_code ec;
  // Resolves symbolic links in the existing part of the path so two spellings of one folder
  // compare equal; on error it falls back to lexical normalisation.
  fs::path r = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : r;
}
}  // namespace

std::string CheckPortableTarget(const fs::path& target, const fs::path& programFolder, const fs::path& sharedData) {
  if (target.empty() || !target.is_absolute()) return "Choose the folder to copy Korvelin into.";
  fs::path t = Real(target);
  for (const fs::path& own : {programFolder, sharedData})
    if (IsAtOrBelow(t, Real(own)))
      return "The folder is inside Korvelin's own installation. Choose a folder on the removable drive.";
  return {};
}

std::vector<TCopyStep> PortableCopyPlan(const fs::path& programFile, const fs::path& sharedData, const fs::path& target) {
  std::vector<TCopyStep> steps;
  std::error_code ec;
  auto add = [&](const fs::path& from, const fs::path& to) {
    std::error_code sec;
    // symlink_status does not follow links, so symbolic links, folders and special files are left
    // out of the plan.
    if (!fs::is_regular_file(fs::symlink_status(from, sec))) return;
    steps.push_back({from, to, fs::file_size(from, sec)});
  };
  add(programFile, target / programFile.filename());
  add(sharedData / "Hyphenation.dat", target / "Hyphenation.dat");
  for (const char* folder : {"Proofing", "Spellcheck"}) {
    fs::path root = sharedData / folder;
    if (!fs::is_directory(root, ec)) continue;
    // Proofing and Spellcheck keep their subfolder structure under the target; iteration stops at
    // the first error.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      add(it->path(), target / folder / it->path().lexically_relative(root));
  }
  return steps;
}

void CopyStep(const TCopyStep& step) {
  std::error_code ec;
  fs::create_directories(step.To.parent_path(), ec);
  fs::path part = step.To;
  // Copies to "<name>.part" first and renames it only on success, replacing any existing file at
  // each stage.
  part += ".part";
  fs::copy_file(step.From, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, step.To, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(part, ignore);
    // Removes the partial file before throwing; the message names the real destination.
    throw TError(Format("Cannot create file \"%s\".", step.To.string()));
  }
}
