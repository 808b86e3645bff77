/*
 * Counts or replaces the matches of one text in each file, on an offscreen Qt platform with the
 * text engine set up once. RunOne opens each file read-only. With --replace it hands the work to
 * TFindReplace::ReplaceAll; otherwise it walks a TSearchEngine over the whole document, or over
 * the main story with --main-text.
 */
#include "app/FindCommand.h"

#include <QGuiApplication>
#include <QObject>
#include <cstdio>
#include <filesystem>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "formats/Driver.h"
#include "proofing/FindReplace.h"
#include "shell/TextEngine.h"

namespace {

// Counts the matches the way Replace All walks them; with a replacement,
// replaces them (unsaved) and counts the replacements.
bool RunOne(const std::filesystem::path& file, const THeadlessArgs& args, int32_t& count) {
  TDoc doc(false);
  TDocOpeningOptions open;
  open.FileName = file;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) return false;
  TFindReplace fr;
  fr.FindText = Utf8ToUtf16(args.Values[0]);
  if (args.Has("--whole-words")) fr.Flags |= ffWholeWords;
  if (args.Has("--match-case")) fr.Flags |= ffCaseSensitive;
  fr.Quiet = true;
  doc.Selection.Set(TRange(TPosition(0, 0)));
  doc.Caret = TPosition(0, 0);
  if (args.Has("--replace")) {
    fr.ReplaceText = Utf8ToUtf16(args.Option("--replace"));
    // The count is whatever ReplaceAll returns; the changed document is never saved.
    count = fr.ReplaceAll(doc);
    return true;
  }
  TSearchEngine engine(doc, fr.FindText, TFindFormat(), TSearchOptions{fr.Flags & ffCaseSensitive ? true : false,
                                                                       fr.Flags & ffWholeWords ? true : false});
  TCompoundFragment area = WholeDocumentArea(doc);
  if (args.Has("--main-text")) {
    const int32_t last = doc.StoryLast(stMain);
    area.Set(TRange(TPosition(0, 0), TPosition(last, doc.Par(last)->CharCount())));
  }
  TPosition at = area.First().Start;
  TRange m;
  count = 0;
  while (engine.Find(at, area, m)) {
    ++count;
    // An empty match would be found again at the same place, so the search resumes one character
    // later: an empty match at 2:5 continues from 2:6. Otherwise it continues from the match end,
    // so matches never overlap.
    at = m.End == m.Start ? TPosition(m.End.Par, m.End.Char + 1) : m.End;
  }
  return true;
}

}  // namespace

int RunFind(const THeadlessArgs& args) {
  // An empty search text is a usage error, status 2, raised before any application is created.
  if (args.Values.empty() || args.Values[0].empty()) throw TUsageError("--find: the text to find is empty");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = args.Argc;
  QGuiApplication app(argc, args.Argv);
  QObject owner;
  CreateTextEngine(&owner);
  int failed = 0;
  for (const auto& f : args.Operands) {
    bool ok = false;
    int32_t count = 0;
    try {
      ok = RunOne(f, args, count);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    }
    if (!ok) {
      std::fprintf(stderr, "korvelin: cannot read \"%s\"\n", f.c_str());
      ++failed;
      continue;
    }
    // Each readable file prints "FILE: COUNT"; an unreadable one prints only its error and is
    // skipped.
    std::printf("%s: %d\n", f.c_str(), int(count));
  }
  DestroyTextEngine();
  return failed ? 1 : 0;
}
