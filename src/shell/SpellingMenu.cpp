/*
 * Finds the reported misspelt or doubled word at a position by rechecking a few characters of its
 * paragraph, then acts on it. ShowSpellingMenu builds the right-click menu, with suggestions on
 * top that replace the word. RegisterSpellingCommands adds three commands that act on the word at
 * the caret. Each command and its shared enabled test runs WordAt again, so they work on the
 * current text rather than on a stored result. Edits go through PerformOperation with a range
 * inside the word's paragraph.
 */
#include "shell/SpellingMenu.h"

#include <QMenu>

#include "base/Format.h"
#include "base/Utf8.h"
#include "commands/CommandManager.h"
#include "commands/Menus.h"
#include "editing/Editor.h"
#include "editing/Perform.h"
#include "model/Language.h"
#include "proofing/DocumentSpelling.h"
#include "proofing/SpellcheckManager.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"

namespace {
// The reported word touching `at`, checked with suggestions.
bool WordAt(TDoc& doc, const TPosition& at, TMisspelling& out) {
  if (at.Par < 0 || at.Par >= doc.ParCount()) return false;
  const int32_t count = doc.Par(at.Par)->CharCount();
  // The range covers one character on each side of the caret: caret 5 in a 20-character paragraph
  // checks 4..6, caret 0 checks 0..1, and an empty paragraph gives 0..0.
  const int32_t from = std::clamp(at.Char - 1, 0, std::max(count - 1, 0));
  bool found = false;
  CheckParagraphRange(doc, at.Par, from, std::min(at.Char + 1, count), true, [&](const TMisspelling& m) {
    // Both bounds are inclusive, so a caret just after the word's last character still matches: a
    // word at 3 of length 4 matches carets 3 through 7.
    if (!found && m.Start <= at.Char && at.Char <= m.Start + m.Length) {
      out = m;
      found = true;
    }
  });
  return found;
}

void Repaint(TDoc& doc) {
  // The checker is advanced before the form repaints, so the changed ignore list or dictionary
  // shows at once.
  SpellcheckManager().Advance();
  if (TDocForm* form = TDocForm::Of(doc)) form->RepaintAll();
}

void ReplaceWord(TDoc& doc, const TMisspelling& m, const std::string& word) {
  TPar& p = *doc.Par(m.Par);
  // The replacement takes the character format of the word's first character.
  TFragment f = PlainTextFragment(doc, Utf8ToUtf16(word), p.FormatAt(m.Start), m.Par);
  PerformOperation(doc, acReplaceRange, TActionArgs(TRange({m.Par, m.Start}, {m.Par, m.Start + m.Length}), &f));
}

// A doubled word goes with the blanks before it.
void DeleteDoubled(TDoc& doc, const TMisspelling& m) {
  TPar& p = *doc.Par(m.Par);
  const std::u16string& text = p.WideText();
  int32_t start = m.Start;
  while (start > 0 && (text[size_t(start - 1)] == u' ' || text[size_t(start - 1)] == u'\t')) --start;
  PerformOperation(doc, acDeleteText, TActionArgs(TRange({m.Par, start}, {m.Par, m.Start + m.Length})));
}

template <class F>
void AtCaret(TCommandManager& m, F&& act) {
  TDoc* doc = m.Document();
  TMisspelling word;
  if (doc && WordAt(*doc, doc->Caret, word)) act(*doc, word);
}
}  // namespace

bool ShowSpellingMenu(TDoc& doc, const TPosition& at, QWidget* parent, QPoint global) {
  if (!(SpellcheckManager().Flags() & sfAsYouType)) return false;
  TMisspelling m;
  if (!WordAt(doc, at, m)) return false;
  // The menu layout depends on the case: no spellchecker for the language, a doubled word, a
  // misspelling without suggestions, or one with them.
  const char* name = m.NoSpellchecker ? "NOSPELLCHECKER"
                     : m.Doubled      ? "DBLDWRD"
                     : m.Suggestions.empty() ? "MSPLTWRD_NOSUGG"
                                             : "MSPLTWRD";
  TMenu items = BuildMenu(name);
  // The item with id 811, when the menu has it, names the word's language.
  if (TMenuItem* item = FindMenuItem(items, 811))
    item->Caption = Format("< no spellchecker for %s >", LanguageTag(m.Language));
  QMenu menu(parent);
  PopulateQtMenu(&menu, items, false);
  if (!m.NoSpellchecker && !m.Doubled && !m.Suggestions.empty()) {
    // The suggestions stand first, in bold.
    QAction* before = menu.actions().isEmpty() ? nullptr : menu.actions().first();
    for (const std::string& s : m.Suggestions) {
      // An ampersand is doubled so Qt shows it instead of taking it as a mnemonic.
      auto* a = new QAction(QString::fromStdString(s).replace('&', "&&"), &menu);
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
      // The word and the suggestion are captured by value; the document is captured by reference
      // and must outlive the menu.
      QObject::connect(a, &QAction::triggered, &menu, [&doc, m, s] { ReplaceWord(doc, m, s); });
      menu.insertAction(before, a);
    }
  }
  // exec blocks until an action is chosen or the menu closes.
  menu.exec(global);
  return true;
}

void RegisterSpellingCommands(TCommandManager& m) {
  // Shared enabled test: a document exists and a reported word touches its caret.
  auto enabled = [&m] {
    TDoc* doc = m.Document();
    TMisspelling word;
    return doc && WordAt(*doc, doc->Caret, word);
  };
  m.Register(813, [&m] {
    AtCaret(m, [](TDoc& doc, const TMisspelling& w) {
      SpellcheckManager().IgnoreAll(w.Word, w.Language);
      Repaint(doc);
    });
  }, enabled);
  m.Register(816, [&m] {
    AtCaret(m, [](TDoc& doc, const TMisspelling& w) {
      SpellcheckManager().AddToDictionary(w.Word, w.Language);
      Repaint(doc);
    });
  }, enabled);
  // Only a doubled word is deleted; on a plain misspelling this command does nothing.
  m.Register(840, [&m] { AtCaret(m, [](TDoc& doc, const TMisspelling& w) { if (w.Doubled) DeleteDoubled(doc, w); }); },
             enabled);
}
