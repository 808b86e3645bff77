/*
 * Converts each file to one target format, either saved through a format writer or printed to PDF.
 * RunConvert validates the format and options, installs the command-line password prompter and the
 * image decoders, then calls ConvertOne for each file. ConvertOne opens the source, fills fields
 * that lack results, runs the --execute commands and writes OUTDIR/stem.ext. One TFontsForLayout
 * is shared across all files, so the offscreen application and text engine are created at most
 * once, and only when a document needs them.
 */
#include "app/Convert.h"

#include <QGuiApplication>
#include <QObject>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/CommandLinePassword.h"
#include "app/CommandsCommand.h"
#include "base/Errors.h"
#include "base/Prompt.h"
#include "editing/FieldActions.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "layout/FieldsAtOpen.h"
#include "model/FieldResults.h"
#include "model/Fields.h"
#include "painting/PrintDevice.h"
#include "platform/QtImageDecoders.h"
#include "shell/TextEngine.h"

namespace {
struct TTarget {
  const char* Name;
  int Format;
  const char* Extension = nullptr;  // when not the format's name
  bool WebPage = false;
  bool Pdf = false;  // printed, not saved
};
// The html and pdf rows reuse fcRtf as their format code. html differs by WebPage and the "htm"
// extension; pdf differs by Pdf, which bypasses the writer check.
const TTarget kTargets[] = {{"rtf", fcRtf},  {"doc", fcDoc},         {"docx", fcDocx}, {"odt", fcOdt},
                            {"cod", fcCod},  {"wri", fcWri},         {"txt", fcTxt},
                            {"html", fcRtf, "htm", true}, {"pdf", fcRtf, nullptr, false, true}};

const TTarget* FindTarget(const std::string& name) {
  for (const auto& t : kTargets)
    if (name == t.Name && (t.Pdf || FormatHandlers(t.Format).Write)) return &t;
  return nullptr;
}

// Real fonts for layout, made once and only when a document needs pages: an
// application object on the offscreen platform, never a window or an event loop.
class TFontsForLayout {
 public:
  explicit TFontsForLayout(const THeadlessArgs& args) : args_(args) {}
  // The text engine is destroyed only if Make ran. After the body, the members are released in
  // reverse order of declaration: owner_ first, then app_.
  ~TFontsForLayout() {
    if (owner_) DestroyTextEngine();
  }
  bool Ready() const { return owner_ != nullptr; }
  void Make() {
    if (owner_) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc_ is a member because QGuiApplication holds on to the count it is given, so the count
    // must outlive the application.
    argc_ = args_.Argc;
    app_ = std::make_unique<QGuiApplication>(argc_, args_.Argv);
    owner_ = std::make_unique<QObject>();
    CreateTextEngine(owner_.get());
  }

 private:
  const THeadlessArgs& args_;
  int argc_ = 0;
  std::unique_ptr<QGuiApplication> app_;
  std::unique_ptr<QObject> owner_;
};

bool Open(TDoc& doc, const std::filesystem::path& source) {
  TDocOpeningOptions open;
  open.FileName = source;
  open.Silent = true;
  open.ReadOnly = true;
  return OpenDocument(doc, open);
}

bool ConvertOne(const std::filesystem::path& source, const TTarget& target, const std::filesystem::path& outdir,
                const std::string& commands, TFontsForLayout& fonts) {
  // Printing lays the pages out with the real fonts from the start.
  if (target.Pdf) fonts.Make();
  auto doc = std::make_unique<TDoc>(true);
  if (!Open(*doc, source)) return false;
  // Computed as the window would show them, on pages laid out for print.
  if (!FieldsWithoutResult(*doc).empty()) {
    // When fonts already exist, from a pdf target or an earlier file, the document opened above is
    // used as it is.
    if (!fonts.Ready()) {
      // Read again with the real fonts: the registry changes with them.
      doc.reset();
      fonts.Make();
      doc = std::make_unique<TDoc>(true);
      if (!Open(*doc, source)) return false;
    }
    doc->ViewMode = 0;
    FillFieldsWithoutResult(*doc, true);
  }
  // A failing command list fails this file before any output is written.
  if (!commands.empty() && !ExecuteCommandList(*doc, commands)) return false;
  if (target.Pdf) {
    doc->ViewMode = 0;
    // The PDF is named after the source's stem: "a/report.docx" becomes "DIR/report.pdf".
    ExportPdf(*doc, outdir / (source.stem().string() + ".pdf"));
    return true;
  }
  TDocSavingOptions save;
  save.Format = target.Format;
  save.Copy = true;
  save.WebPage = target.WebPage;
  // For example, "notes.odt" converted to html becomes "DIR/notes.htm", and to docx becomes
  // "DIR/notes.docx".
  save.FileName = outdir / (source.stem().string() + "." + (target.Extension ? target.Extension : target.Name));
  return SaveDocument(*doc, save) == srSaved;
}
}  // namespace

// Reads lists the extension of every format code with a reader; writes lists every target name
// that FindTarget would accept.
std::string ConvertFormatsHelp() {
  std::string reads, writes;
  for (int code = 0; code < kFormatCount; ++code)
    if (FormatHandlers(code).Read) reads += std::string(" ") + kFormatInfo[code].Extension;
  for (const auto& t : kTargets)
    if (t.Pdf || FormatHandlers(t.Format).Write) writes += std::string(" ") + t.Name;
  return "FORMAT (written):" + writes + "\nFILE (read, detected from its content):" + reads + "\n";
}

int RunConvert(const THeadlessArgs& args) {
  // Values[0] exists because the --convert-to row declares one value, and ParseHeadless fails when
  // it is missing.
  const TTarget* target = FindTarget(args.Values[0]);
  if (!target) throw TUsageError("--convert-to: unknown format \"" + args.Values[0] + "\"");
  // Without --outdir, output goes to the current directory as it is when this runs.
  const std::filesystem::path outdir = args.Option("--outdir", std::filesystem::current_path().string());
  const std::vector<std::string>& files = args.Operands;
  const std::string commands = args.Option("--execute");
  int passwordFd = -1;
  if (args.Has("--password-fd")) {
    const std::string n = args.Option("--password-fd");
    auto r = std::from_chars(n.data(), n.data() + n.size(), passwordFd);
    // The whole string must be a non-negative number: "3" passes, while "3a", "-1" and "" are
    // usage errors.
    if (r.ec != std::errc() || r.ptr != n.data() + n.size() || passwordFd < 0)
      throw TUsageError("--convert-to: --password-fd needs a descriptor number, not \"" + n + "\"");
  }
  // Encrypted sources and targets take the password given beside the command.
  TCommandLinePassword password;
  // An unreadable descriptor stops the command with status 2 before any file is tried.
  if (!password.Load(passwordFd)) return 2;
  TEncryptionManager::Instance().SetPrompter(&password);
  // TUninstall clears the prompter on every exit, so the manager is never left pointing at the
  // local TCommandLinePassword.
  struct TUninstall {
    ~TUninstall() { TEncryptionManager::Instance().SetPrompter(nullptr); }
  } uninstall;
  // Pictures in the documents are decoded as in the program's window.
  InstallQtImageDecoders();
  std::error_code ec;
  // A failure to create the folder is captured in ec and does not stop the command.
  std::filesystem::create_directories(outdir, ec);
  TFontsForLayout fonts(args);
  int failed = 0;
  for (const auto& f : files) {
    bool ok = false;
    try {
      // An exception counts as a failure for this file only, and the loop goes on to the next.
      ok = ConvertOne(f, *target, outdir, commands, fonts);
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
