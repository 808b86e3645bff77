/*
 * Finds the hyperlink field at a document position, parses its field code, and either reports the
 * target or acts on it. LinkAt is the shared lookup, and ShowCaret repaints after the caret moves.
 * Two commands registered here act at the caret and share one enabled test.
 */
#include "shell/Hyperlinks.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/LinkTargets.h"
#include "editing/FieldActions.h"
#include "model/FieldCode.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "shell/DocForm.h"

namespace {
// True only when a hyperlink field covers `at` and its field record exists; `span` then holds the
// field's extent and `code` its parsed code.
bool LinkAt(TDoc& doc, const TPosition& at, TFieldSpan& span, THyperlinkCode& code) {
  if (!FieldAt(doc, at, {ftHyperlink}, span)) return false;
  const TField* f = FieldOf(span.Field);
  if (!f) return false;
  code = ParseHyperlink(f->Text);
  return true;
}

void ShowCaret(TDoc& doc) {
  if (TDocForm* form = TDocForm::Of(doc)) {
    form->RepaintAll();
    form->PlaceCaret(doc.Caret);
    form->KeepCaretInView(0);
  }
}
}  // namespace

std::string HyperlinkTargetAt(TDoc& doc, const TPosition& at) {
  TFieldSpan span;
  THyperlinkCode code;
  if (!LinkAt(doc, at, span, code)) return {};
  // A link with only a bookmark is reported as "#" plus the bookmark name, for example "#Intro",
  // so it never comes back empty.
  return code.Target.empty() ? "#" + code.Bookmark : code.Target;
}

bool FollowHyperlinkAt(TDoc& doc, const TPosition& at) {
  TFieldSpan span;
  THyperlinkCode code;
  if (!LinkAt(doc, at, span, code)) return false;
  // An unsaved document gives an empty folder; otherwise the document's folder is passed so the
  // target can be classified against it.
  const std::string folder = doc.FileName.empty() ? std::string() : doc.FileName.parent_path().string();
  const TLinkTarget t = ClassifyLinkTarget(code.Target, code.Bookmark, folder);
  switch (t.Open) {
    case loBookmark:
      if (GoToBookmark(doc, code.Bookmark)) ShowCaret(doc);
      break;
    case loOpen: QDesktopServices::openUrl(QUrl(QString::fromStdString(t.Url))); break;
    case loAskFirst:
      // A file may be a program: the user decides.
      if (Ask(Format("Open the file \"%s\"?", t.Url), TPromptButtons::YesNo, TPromptAnswer::No) == TPromptAnswer::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(t.Url)));
      break;
    default: ShowMessage(Format("Cannot open the hyperlink \"%s\".", code.Target), TPromptIcon::Warning); break;
  }
  // True whenever a link was found, even if it could not be opened or the user declined.
  return true;
}

void RegisterHyperlinkCommands(TCommandManager& m) {
  // Both commands are enabled only when a document is open and the caret sits on a hyperlink.
  auto enabled = [&m] {
    TDoc* doc = m.Document();
    return doc && !HyperlinkTargetAt(*doc, doc->Caret).empty();
  };
  m.Register(4545, [&m] { if (TDoc* d = m.Document()) FollowHyperlinkAt(*d, d->Caret); }, enabled);
  m.Register(4550, [&m] {
    TDoc* d = m.Document();
    TFieldSpan span;
    THyperlinkCode code;
    if (!d || !LinkAt(*d, d->Caret, span, code)) return;
    // Selects the whole field span and leaves the caret at its end.
    d->Selection.Set(TRange(span.Start, span.End));
    d->Caret = span.End;
    ShowCaret(*d);
  }, enabled);
}
