/*
 * Registers the find and replace commands, expression calculation, word count and overused words.
 * Each is enabled only while the main window has an active document form. The Find / Replace
 * dialog is fetched on each call through FindReplaceForm, so it is created on the first such
 * command.
 */
#include "shell/FindWiring.h"

#include <QClipboard>
#include <QGuiApplication>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "proofing/Calculator.h"
#include "proofing/Statistics.h"
#include "shell/DocForm.h"
#include "shell/FindReplaceForm.h"
#include "shell/MainForm.h"
#include "shell/OverusedWordsForm.h"

namespace {

// Scrolls the caret into view and repaints the text area after the selection changes.
void Show(TDocForm& form) {
  form.KeepCaretInView(1);
  if (QWidget* area = form.TextArea()) area->update();
}

// With only a caret, the user may let an expression be detected in the caret's paragraph; the
// found span is only selected, and calculating needs the command again. With a selection, the
// result goes to the clipboard.
void Calculate(TDocForm& form) {
  TDoc& doc = form.Doc();
  if (doc.Selection.IsCaret()) {
    if (Ask("No calculable expression is currently selected in this document.\rWould you like Korvelin to try to "
            "detect, then select such an expression in the document?",
            TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Question) != TPromptAnswer::Yes) {
      ShowMessage(Format("The \"%s\" operation can only be applied to a selection of text.\rMake a selection and "
                         "try again.",
                         "calculate expression"));
      return;
    }
    int32_t start = 0, end = 0;
    if (!DetectExpression(doc, doc.Caret, start, end)) {
      ShowMessage("Korvelin could not detect any calculable expression in this document.\rPlease, select the "
                  "desired expression manually and try again.");
      return;
    }
    doc.Selection.Set(TRange(TPosition(doc.Caret.Par, start), TPosition(doc.Caret.Par, end)));
    doc.Caret = TPosition(doc.Caret.Par, end);
    Show(form);
    return;
  }
  std::string result, error;
  TPosition a, b;
  if (!CalculateSelection(doc, doc.Selection, result, error, a, b)) {
    // a and b mark the spot the error refers to; only when both are at paragraph 0, character 0 is
    // nothing selected before the error message.
    if (!(a == b) || a.Par != 0 || a.Char != 0) {
      doc.Selection.Set(TRange(a, b));
      doc.Caret = b;
      Show(form);
    }
    ShowMessage(Format("Calculation error: %s.", error), TPromptIcon::Error);
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromUtf8(result.c_str()));
}

void WordCount(TDocForm& form) {
  TDoc& doc = form.Doc();
  const bool selection = !doc.Selection.IsCaret();
  // The selection if there is one; else the header or footer being edited when HeaderFooterEditing
  // is 0 or more; else the whole document.
  const TStatisticsArea area = selection                      ? TStatisticsArea::Selection
                               : doc.HeaderFooterEditing >= 0 ? TStatisticsArea::HeaderFooter
                                                              : TStatisticsArea::Document;
  // Statistics are limited to the selection only when a selection exists.
  const TStatistics s = ComputeStatistics(doc, selection ? &doc.Selection : nullptr);
  ShowMessage(StatisticsMessage(doc, s, area, doc.Selection.Count(), doc.ViewMode != 1));
}

}  // namespace

void WireFindCommands(TMainForm& main) {
  TCommandManager& m = CommandManager();
  auto enabled = [&main] { return main.ActiveForm() != nullptr; };
  auto dialog = [&main]() -> TFindReplaceForm& { return FindReplaceForm(main); };
  // Turns a function on a form into a command that does nothing when no form is active.
  auto withForm = [&main](void (*f)(TDocForm&)) {
    return [&main, f] {
      if (TDocForm* form = main.ActiveForm()) f(*form);
    };
  };
  m.Register(3640, [dialog] { dialog().Open(0); }, enabled);
  m.Register(3641, [dialog] { dialog().Open(1); }, enabled);
  m.Register(3645, [dialog] { dialog().FindNextCommand(); }, enabled);
  m.Register(3646, [dialog] { dialog().ReplaceNextCommand(); }, enabled);
  m.Register(3647, [dialog] { dialog().RepeatCommand(); }, enabled);
  m.Register(3648, [dialog] { dialog().ReplaceAllCommand(); }, enabled);
  m.Register(4120, withForm(Calculate), enabled);
  m.Register(600, withForm(WordCount), enabled);
  m.Register(890, [&main] { OverusedWordsForm(main).Open(); }, enabled);
}
