/*
 * Prints the statistics message of each document given on the command line. RunStatistics sets up
 * an offscreen Qt application and the text engine. PrintOne then opens each file read-only,
 * computes its statistics in print layout and prints the message, with a blank line between
 * documents. Unreadable files are reported to stderr and make the exit status 1.
 */
#include "app/StatisticsCommand.h"

#include <QGuiApplication>
#include <QObject>
#include <cstdio>
#include <filesystem>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "proofing/Statistics.h"
#include "shell/TextEngine.h"

namespace {
bool PrintOne(const std::filesystem::path& file) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = file;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) return false;
  doc.ViewMode = 0;  // print layout
  TStatistics s = ComputeStatistics(doc);
  std::string text = StatisticsMessage(doc, s, TStatisticsArea::Document, 0, true);
  // The message separates its lines with carriage returns; they become newlines for the terminal.
  for (char& c : text)
    if (c == '\r') c = '\n';
  std::printf("%s\n", text.c_str());
  return true;
}
}  // namespace

int RunStatistics(const THeadlessArgs& args) {
  const std::vector<std::string>& files = args.Operands;
  // Real fonts need a GUI application object, but never a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to argc, so it is given a local copy that outlives it.
  int argc = args.Argc;
  QGuiApplication app(argc, args.Argv);
  QObject owner;
  CreateTextEngine(&owner);
  int failed = 0;
  bool first = true;
  for (const auto& f : files) {
    // The separator goes before every document but the first, so no blank line trails the output.
    if (!first) std::printf("\n");
    first = false;
    bool ok = false;
    try {
      ok = PrintOne(f);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    }
    if (!ok) {
      std::fprintf(stderr, "korvelin: cannot read \"%s\"\n", f.c_str());
      ++failed;
    }
  }
  DestroyTextEngine();
  return failed ? 1 : 0;
}
