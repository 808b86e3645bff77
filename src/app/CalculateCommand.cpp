/*
 * Runs the calculator over each file's main text on an offscreen Qt platform. It prints one result
 * line per file on stdout and sends errors to stderr. RunCalculate creates the application and
 * text engine once for all files. CalculateOne opens each file read-only and silently, then
 * calculates over a selection spanning the whole main story.
 */
#include "app/CalculateCommand.h"

#include <QGuiApplication>
#include <QObject>
#include <cstdio>
#include <filesystem>

#include "base/Format.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "proofing/Calculator.h"
#include "shell/TextEngine.h"

namespace {
// 0 printed, 1 the file does not open, 2 a calculation error.
int CalculateOne(const std::filesystem::path& file) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = file;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) return 1;
  const int32_t last = doc.StoryLast(stMain);
  // A main story with no paragraphs counts as an unreadable file (status 1).
  if (last < 0) return 1;
  TCompoundFragment main;
  // The selection runs from the first character to the end of the last paragraph: with last = 3
  // and 20 characters there, it spans 0:0 to 3:20.
  main.Set(TRange(TPosition(0, 0), TPosition(last, doc.Par(last)->CharCount())));
  std::string result, error;
  TPosition a, b;
  if (!CalculateSelection(doc, main, result, error, a, b)) {
    std::fprintf(stderr, "%s: %s (paragraph %d, characters %d-%d)\n", file.c_str(),
                 Format("Calculation error: %s.", error).c_str(), int(a.Par), int(a.Char), int(b.Char));
    return 2;
  }
  std::printf("%s\n", result.c_str());
  return 0;
}
}  // namespace

int RunCalculate(const THeadlessArgs& args) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = args.Argc;
  QGuiApplication app(argc, args.Argv);
  QObject owner;
  CreateTextEngine(&owner);
  int failed = 0;
  for (const auto& f : args.Operands) {
    // Starts at 1, so an exception from CalculateOne is reported as an unreadable file. A
    // calculation error (2) prints its own message and counts as a failure, without the "cannot
    // read" line.
    int status = 1;
    try {
      status = CalculateOne(f);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    }
    if (status == 1) std::fprintf(stderr, "korvelin: cannot read \"%s\"\n", f.c_str());
    if (status) ++failed;
  }
  DestroyTextEngine();
  return failed ? 1 : 0;
}
