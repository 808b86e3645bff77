#include "app/Convert.h"

#include <cstdio>
#include <filesystem>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "platform/QtImageDecoders.h"

namespace {
struct TTarget {
  const char* Name;
  int Format;
};
const TTarget kTargets[] = {{"rtf", fcRtf}, {"doc", fcDoc}, {"docx", fcDocx}, {"cod", fcCod}, {"txt", fcTxt}};

const TTarget* FindTarget(const std::string& name) {
  for (const auto& t : kTargets)
    if (name == t.Name && FormatHandlers(t.Format).Write) return &t;
  return nullptr;
}

bool ConvertOne(const std::filesystem::path& source, const TTarget& target, const std::filesystem::path& outdir) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = source;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) return false;
  TDocSavingOptions save;
  save.Format = target.Format;
  save.Copy = true;
  save.FileName = outdir / (source.stem().string() + "." + target.Name);
  return SaveDocument(doc, save) == srSaved;
}
}  // namespace

std::string ConvertFormatsHelp() {
  std::string reads, writes;
  for (int code = 0; code < kFormatCount; ++code)
    if (FormatHandlers(code).Read) reads += std::string(" ") + kFormatInfo[code].Extension;
  for (const auto& t : kTargets)
    if (FormatHandlers(t.Format).Write) writes += std::string(" ") + t.Name;
  return "FORMAT (written):" + writes + "\nFILE (read, detected from its content):" + reads + "\n";
}

int RunConvert(const THeadlessArgs& args) {
  const TTarget* target = FindTarget(args.Values[0]);
  if (!target) throw TUsageError("--convert-to: unknown format \"" + args.Values[0] + "\"");
  const std::filesystem::path outdir = args.Option("--outdir", std::filesystem::current_path().string());
  const std::vector<std::string>& files = args.Operands;
  // Pictures in the documents are decoded as in the program's window.
  InstallQtImageDecoders();
  std::error_code ec;
  std::filesystem::create_directories(outdir, ec);
  int failed = 0;
  for (const auto& f : files) {
    bool ok = false;
    try {
      ok = ConvertOne(f, *target, outdir);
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
