// Batch conversion: target names, clashes, skipping and overwriting, and the
// files found in a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "formats/BatchPlan.h"

namespace fs = std::filesystem;

namespace {
// Joins the planned targets with " | " and marks the skipped ones, so a whole plan compares as one
// string.
std::string Describe(const std::vector<TBatchItem>& items) {
  std::string s;
  for (const TBatchItem& i : items) {
    if (!s.empty()) s += " | ";
    s += i.Target.string();
    if (i.Action == TBatchAction::SkipExists) s += " (exists)";
    if (i.Action == TBatchAction::SkipSelf) s += " (self)";
  }
  return s;
}
}  // namespace

TEST(BatchPlan, NamesClashesAndExistingFiles) {
  struct TCase {
    const char* What;
    std::vector<TBatchSource> Sources;
    const char* Extension;
    bool Overwrite;
    std::set<std::string> Existing;
    const char* Plan;
  } cases[] = {
      {"sub-folders are kept", {{"/in/a.rtf", ""}, {"/in/x/b.rtf", "x"}, {"/in/x/y/c.doc", "x/y"}}, "docx", false, {},
       "/out/a.docx | /out/x/b.docx | /out/x/y/c.docx"},
      {"two sources, one name", {{"/in/a.rtf", ""}, {"/in/a.doc", ""}, {"/in/a.odt", ""}}, "docx", false, {},
       "/out/a.docx | /out/a (2).docx | /out/a (3).docx"},
      {"existing files are kept", {{"/in/a.rtf", ""}, {"/in/b.rtf", ""}}, "docx", false, {"/out/b.docx"},
       "/out/a.docx | /out/b.docx (exists)"},
      {"or overwritten", {{"/in/a.rtf", ""}, {"/in/b.rtf", ""}}, "docx", true, {"/out/b.docx"},
       "/out/a.docx | /out/b.docx"},
      {"a renamed clash can exist too", {{"/in/a.rtf", ""}, {"/in/a.doc", ""}}, "docx", false, {"/out/a (2).docx"},
       "/out/a.docx | /out/a (2).docx (exists)"},
      {"a sub-folder never leaves the target", {{"/in/a.rtf", "../../etc"}, {"/in/b.rtf", "/abs"}}, "txt", false, {},
       "/out/a.txt | /out/b.txt"},
  };
  // The exists stub looks only at the case's set, so no disk is touched. Clashes are numbered in
  // source order, and a renamed target that exists is skipped rather than numbered again.
  // Sub-folders that are absolute or climb with ".." are dropped, so the file lands directly in
  // /out.
  for (const TCase& c : cases) {
    TBatchRequest r{c.Sources, "/out", c.Extension, c.Overwrite};
    auto exists = [&](const fs::path& p) { return c.Existing.count(p.string()) > 0; };
    EXPECT_EQ(Describe(PlanBatch(r, exists)), c.Plan) << c.What;
  }
}

TEST(BatchPlan, NeverWritesOverASource) {
  // Converting a folder into itself: a.docx is its own target, and a.rtf must
  // not land on it either, even when existing files are overwritten.
  TBatchRequest r{{{"/in/a.docx", ""}, {"/in/a.rtf", ""}}, "/in", "docx", true};
  // exists answers yes for every path and overwriting is on: a.docx maps to itself and is skipped,
  // and a.rtf's natural target is that source, so it moves to "a (2).docx" and is written.
  EXPECT_EQ(Describe(PlanBatch(r, [](const fs::path&) { return true; })), "/in/a.docx (self) | /in/a (2).docx");
}

TEST(BatchPlan, CollectsDocumentsBelowAFolder) {
  fs::path root = fs::temp_directory_path() / ("batchplan-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // notes.md is there to be left out, and b.DOCX checks that an upper-case extension is still
  // collected.
  for (const char* f : {"a.rtf", "notes.md", "sub/b.DOCX", "sub/deep/c.txt", "out/old.rtf"}) {
    fs::create_directories((root / f).parent_path());
    std::ofstream(root / f) << "x";
  }
  fs::create_directory_symlink(root, root / "sub" / "loop");  // not followed
  auto names = [&](const std::vector<TBatchSource>& v) {
    std::string s;
    for (const TBatchSource& b : v) s += (s.empty() ? "" : " ") + b.File.lexically_relative(root).string() + "@" + b.SubFolder.string();
    return s;
  };
  // Without recursion only the top-level document is found.
  EXPECT_EQ(names(CollectBatchSources(root, false)), "a.rtf@");
  // With out given as the folder to skip, its file is left out, and each file in a sub-folder
  // carries its path relative to root.
  EXPECT_EQ(names(CollectBatchSources(root, true, root / "out")), "a.rtf@ sub/b.DOCX@sub sub/deep/c.txt@sub/deep");
  // Naming root itself as the folder to skip excludes nothing, so out/old.rtf comes back.
  EXPECT_EQ(names(CollectBatchSources(root, true, root)), "a.rtf@ out/old.rtf@out sub/b.DOCX@sub sub/deep/c.txt@sub/deep");
  fs::remove_all(root);
}
