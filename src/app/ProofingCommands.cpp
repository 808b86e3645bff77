/*
 * Runs the proofing commands of the headless command line: spell-checking files, hyphenating
 * words, and typing text into a new saved document. Each command parses its own argument list and
 * returns 2 on a usage error. The commands that need fonts force the offscreen Qt platform when
 * none is set, build a QGuiApplication, create the text engine under a local owner object, call
 * StartProofing, and destroy the engine before returning. Hyphenation needs neither the
 * application object nor the text engine; it only installs the hyphenation data.
 */
#include "app/ProofingCommands.h"

#include <QGuiApplication>
#include <QObject>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "editing/Perform.h"
#include "formats/Driver.h"
#include "model/Formats.h"
#include "proofing/DocumentSpelling.h"
#include "proofing/Hyphenation.h"
#include "proofing/ProofingResources.h"
#include "proofing/SpellcheckManager.h"
#include "settings/DataFolders.h"
#include "shell/TextEngine.h"

// Installs spellcheckers, hyphenation and word lists from the data folders; a failure is printed
// to stderr and swallowed, so the calling command carries on with whatever proofing did install.
void StartProofing() {
  const TDataFolderPaths& paths = DataFolders().Paths();
  try {
    std::string spell = paths.Spellcheck;
    TDataFolders::Use(spell);
    InstallProofing(paths.SharedData, spell, 496);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvelin: %s\n", DisplayText(e.what()).c_str());
  }
}

namespace {
bool SpellcheckOne(const std::filesystem::path& file) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = file;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) return false;
  // Paragraphs are counted from 1 as the reader sees them (list numbers aside).
  std::vector<int32_t> ordinal(size_t(doc.ParCount()), 0);
  for (int32_t p = 0, n = 0; p < doc.ParCount(); ++p) {
    // A paragraph with flag bit 4 set does not advance the count and takes the number of the last
    // counted one: flags 0, 4, 0 give ordinals 1, 1, 2.
    if (!(doc.Par(p)->ParFlags & 4)) ++n;
    ordinal[size_t(p)] = n;
  }
  for (const TMisspelling& m : FindMisspellings(doc, true)) {
    // The columns are the reader's paragraph number, the 1-based character (Start 0 prints 1), the
    // word, and then the suggestions joined by commas; with no suggestions the line ends in a tab.
    std::string line = std::to_string(ordinal[size_t(m.Par)]) + ":" + std::to_string(m.Start + 1) + "\t" + m.Word + "\t";
    for (size_t i = 0; i < m.Suggestions.size(); ++i) line += (i ? "," : "") + m.Suggestions[i];
    std::printf("%s\n", line.c_str());
  }
  return true;
}
}  // namespace

int RunSpellcheck(int argc, char** argv, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (const auto& a : args)
    if (a != "--spellcheck") files.push_back(a);
  if (files.empty()) {
    std::fprintf(stderr, "usage: korvelin --spellcheck FILE...\n");
    return 2;
  }
  // Set only when the variable is unset or empty, so a platform the caller chose is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QObject owner;
  CreateTextEngine(&owner);
  StartProofing();
  // A missing spellchecker is only a warning; the files are still processed.
  if (SpellcheckManager().Spellcheckers().empty())
    std::fprintf(stderr, "korvelin: no spellchecker is installed\n");
  int failed = 0;
  for (const auto& f : files) {
    bool ok = false;
    try {
      // An exception while reading one file is printed and counts as a failure; the remaining
      // files are still checked.
      ok = SpellcheckOne(f);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    }
    if (!ok) {
      std::fprintf(stderr, "korvelin: cannot read \"%s\"\n", f.c_str());
      ++failed;
    }
  }
  // Messages the spellcheck manager gathered during the run are printed once, after every file.
  for (auto& m : SpellcheckManager().TakeMessages()) std::fprintf(stderr, "%s\n", DisplayText(m).c_str());
  DestroyTextEngine();
  return failed ? 1 : 0;
}

int RunHyphenate(const std::vector<std::string>& args) {
  size_t at = 0;
  while (at < args.size() && args[at] != "--hyphenate") ++at;
  int32_t language = 0;
  // A missing or non-numeric language id is a usage error; from_chars accepts a leading number, so
  // "1033x" reads as 1033.
  if (at + 1 >= args.size() ||
      std::from_chars(args[at + 1].data(), args[at + 1].data() + args[at + 1].size(), language).ec != std::errc()) {
    std::fprintf(stderr, "usage: korvelin --hyphenate LANGID WORD...\n");
    return 2;
  }
  InstallHyphenation(DataFolders().Paths().SharedData);
  THyphManager& h = HyphManager();
  if (!h.Installed()) {
    std::fprintf(stderr, "%s\n", DisplayText(h.OpenError()).c_str());
    return 1;
  }
  // The notice does not stop the command; each word is still printed.
  if (h.TakeUnsupportedNotice(language))
    std::fprintf(stderr, "Sorry but the Korvelin hyphenation module currently does not support the \"%d\" language.\n",
                 int(language));
  for (size_t i = at + 2; i < args.size(); ++i) {
    std::u16string word = Utf8ToUtf16(args[i]);
    auto points = h.Points(language, word);
    std::u16string out;
    size_t p = 0;
    // Walks the break points alongside the characters, expecting them in ascending order, and puts
    // a hyphen before character k when the next point equals k: "example" with points 2 and 5
    // prints "ex-amp-le".
    for (size_t k = 0; k < word.size(); ++k) {
      if (p < points.size() && size_t(points[p]) == k) {
        out += u'-';
        ++p;
      }
      out += word[k];
    }
    std::printf("%s\n", Utf16ToUtf8(out).c_str());
  }
  return 0;
}

int RunTypeInto(int argc, char** argv, const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  int32_t language = 0;
  // --type-into is dropped and --language N is consumed wherever it stands; what remains must be
  // exactly OUT and TEXT. An unparsable N leaves the language 0, which sets no default.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--type-into") continue;
    if (args[i] == "--language" && i + 1 < args.size()) {
      std::from_chars(args[i + 1].data(), args[i + 1].data() + args[i + 1].size(), language);
      ++i;
      continue;
    }
    rest.push_back(args[i]);
  }
  if (rest.size() != 2) {
    std::fprintf(stderr, "usage: korvelin --type-into OUT TEXT [--language N]\n");
    return 2;
  }
  const std::filesystem::path out = rest[0];
  std::string ext = out.extension().string();
  // The format comes from the extension, case-sensitively; anything other than .txt, .docx or
  // .doc, ".TXT" included, saves as RTF.
  int format = ext == ".txt" ? fcTxt : ext == ".docx" ? fcDocx : ext == ".doc" ? fcDoc : fcRtf;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QObject owner;
  CreateTextEngine(&owner);
  StartProofing();
  // Both the global default and the document's own language are set, and only for a positive N.
  if (language > 0) SetDefaultLanguage(language);
  int rc = 0;
  try {
    TDoc doc(true);
    if (language > 0) doc.DefaultLanguage = language;
    // Each UTF-16 unit is typed separately, and a newline is typed as character 13.
    for (char16_t ch : Utf8ToUtf16(rest[1])) TypeCharacter(doc, ch == '\n' ? char16_t(13) : ch);
    TDocSavingOptions save;
    save.Format = format;
    save.Copy = true;
    save.FileName = out;
    // Any result other than srSaved counts as a write failure and gives status 1.
    if (SaveDocument(doc, save) != srSaved) {
      std::fprintf(stderr, "korvelin: cannot write \"%s\"\n", out.c_str());
      rc = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    rc = 1;
  }
  DestroyTextEngine();
  return rc;
}
