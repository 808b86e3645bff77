#include "app/Convert.h"

#include "app/CommandsCommand.h"

#include <cstdio>
#include <filesystem>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "platform/QtImageDecoders.h"

namespace {
struct TTarget {
  const char* Name;
  int Format;
};
const TTarget kTargets[] = {{"rtf", fcRtf}, {"doc", fcDoc}, {"docx", fcDocx}, {"cod", fcCod}, {"txt", fcTxt}};

int Usage() {
  std::fprintf(stderr, "usage: korvelin --convert-to FORMAT [--outdir DIR] [--execute ID,...] FILE...\n");
  return 2;
}

bool ConvertOne(const std::filesystem::path& source, const TTarget& target, const std::filesystem::path& outdir,
                const std::string& commands) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = source;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) return false;
  if (!commands.empty() && !ExecuteCommandList(doc, commands)) return false;
  TDocSavingOptions save;
  save.Format = target.Format;
  save.Copy = true;
  save.FileName = outdir / (source.stem().string() + "." + target.Name);
  return SaveDocument(doc, save) == srSaved;
}
}  // namespace

int RunConvert(const std::vector<std::string>& args) {
  const TTarget* target = nullptr;
  std::filesystem::path outdir = std::filesystem::current_path();
  std::vector<std::string> files;
  std::string commands;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--convert-to" && i + 1 < args.size()) {
      for (const auto& t : kTargets)
        if (args[i + 1] == t.Name) target = &t;
      if (!target) {
        std::fprintf(stderr, "korvelin: unknown format \"%s\"\n", args[i + 1].c_str());
        return 2;
      }
      ++i;
    } else if (args[i] == "--outdir" && i + 1 < args.size()) {
      outdir = args[++i];
    } else if (args[i] == "--execute" && i + 1 < args.size()) {
      commands = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (!target || files.empty()) return Usage();
  // Pictures in the documents are decoded as in the program's window.
  InstallQtImageDecoders();
  std::error_code ec;
  std::filesystem::create_directories(outdir, ec);
  int failed = 0;
  for (const auto& f : files) {
    bool ok = false;
    try {
      ok = ConvertOne(f, *target, outdir, commands);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    }
    if (!ok) {
      std::fprintf(stderr, "korvelin: cannot convert \"%s\"\n", f.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
