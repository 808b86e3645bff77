#include "app/Convert.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "app/CommandLinePassword.h"
#include "app/CommandsCommand.h"
#include "base/Errors.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "platform/QtImageDecoders.h"

namespace {
struct TTarget {
  const char* Name;
  int Format;
  const char* Extension = nullptr;  // when not the format's name
  bool WebPage = false;
};
const TTarget kTargets[] = {{"rtf", fcRtf},  {"doc", fcDoc},         {"docx", fcDocx}, {"odt", fcOdt},
                            {"cod", fcCod},  {"wri", fcWri},         {"txt", fcTxt},
                            {"html", fcRtf, "htm", true}};

int Usage() {
  std::fprintf(stderr,
               "usage: korvelin --convert-to FORMAT [--outdir DIR] [--password-fd N] [--execute ID,...] FILE...\n");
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
  save.WebPage = target.WebPage;
  save.FileName = outdir / (source.stem().string() + "." + (target.Extension ? target.Extension : target.Name));
  return SaveDocument(doc, save) == srSaved;
}
}  // namespace

int RunConvert(const std::vector<std::string>& args) {
  const TTarget* target = nullptr;
  std::filesystem::path outdir = std::filesystem::current_path();
  std::vector<std::string> files;
  int passwordFd = -1;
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
    } else if (args[i] == "--password-fd" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      auto r = std::from_chars(n.data(), n.data() + n.size(), passwordFd);
      if (r.ec != std::errc() || r.ptr != n.data() + n.size() || passwordFd < 0) return Usage();
    } else if (args[i] == "--execute" && i + 1 < args.size()) {
      commands = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (!target || files.empty()) return Usage();
  // Encrypted sources and targets take the password given beside the command.
  TCommandLinePassword password;
  if (!password.Load(passwordFd)) return 2;
  TEncryptionManager::Instance().SetPrompter(&password);
  struct TUninstall {
    ~TUninstall() { TEncryptionManager::Instance().SetPrompter(nullptr); }
  } uninstall;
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
