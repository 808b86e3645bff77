#pragma once
// Batch conversion: which files to convert, and where each one goes. The
// planning is a pure function; finding the files is the only part that reads
// the file system.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TBatchSource {
  std::filesystem::path File;      // absolute
  std::filesystem::path SubFolder; // below the chosen folder ("" for files picked one by one)
};

enum class TBatchAction {
  Convert,
  SkipExists,  // the target exists and existing files are kept
  SkipSelf,    // the target would be the source itself
};

struct TBatchItem {
  std::filesystem::path Source;
  std::filesystem::path Target;
  TBatchAction Action = TBatchAction::Convert;
};

struct TBatchRequest {
  std::vector<TBatchSource> Sources;
  std::filesystem::path TargetFolder;  // absolute
  std::string Extension;               // of the target format, without the dot
  bool Overwrite = false;
};

// One item per source, in order. Sub-folders are kept below the target folder
// (a sub-folder that would leave it is dropped). Two sources meeting in one
// target name, or a target naming another source, get "name (2).ext", "(3)"...
std::vector<TBatchItem> PlanBatch(const TBatchRequest& request,
                                  const std::function<bool(const std::filesystem::path&)>& exists);

// True for the extensions of the formats the program reads.
bool IsDocumentFile(const std::filesystem::path& file);

// The document files in `folder` (and its sub-folders when asked), sorted,
// leaving out `exclude` and everything below it. Links to folders are not
// followed, so a link loop ends nowhere.
std::vector<TBatchSource> CollectBatchSources(const std::filesystem::path& folder, bool subFolders,
                                              const std::filesystem::path& exclude = {});
