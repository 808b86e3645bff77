/*
 * Non-modal Go To dialog that moves the active document's caret to the n-th page, section, filled
 * paragraph, body line, bookmark, footnote or endnote. Each entry of the target combo box carries
 * its target code 0..6 as item data, which Target() reads; every other method switches on that
 * code. SetForm binds the dialog to a document form and rebuilds the target list, and Refresh then
 * sets the prompt, the visible widgets and the button states from CurrentItem and ItemCount. Go
 * turns the typed text into a 1-based item number and MoveTo places the caret there. One instance
 * is kept in g_goTo and reused by ShowGoTo.
 */
#include "shell/GoToForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "editing/Browse.h"
#include "editing/FieldActions.h"
#include "layout/DocLayout.h"
#include "model/Bookmarks.h"
#include "settings/OptionsHolder.h"
#include "model/Document.h"
#include "shell/DocForm.h"

namespace {
// kTargets and kPrompts are both indexed by the target code, so their entries must stay in the
// same order; SetForm stores the index as item data so the code still holds when Page is left out
// of the list.
const char* const kTargets[] = {"Page", "Section", "Paragraph", "Line", "Bookmark", "Footnote", "Endnote"};
const char* const kPrompts[] = {"&Enter page number:",      "&Enter section number:", "&Enter paragraph number:",
                                "&Enter line number:",      "&Choose bookmark:",      "&Enter footnote number",
                                "&Enter endnote number"};
// QPointer turns null once the dialog is destroyed, which lets ShowGoTo create a fresh one.
QPointer<TGoToForm> g_goTo;

// Non-empty paragraphs of the main text (more than their mark).
std::vector<int32_t> FilledParagraphs(TDoc& doc) {
  // Indices come out ascending, which the lower_bound in CurrentItem and the indexing in MoveTo
  // rely on.
  std::vector<int32_t> out;
  for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i)
    if (doc.Par(i)->CharCount() > 1) out.push_back(i);
  return out;
}
}  // namespace

// Qt::Tool with stay-on-top and setModal(false) keeps the dialog open while the user goes on
// editing, which is why Refresh also runs on activation.
TGoToForm::TGoToForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle("Go To");
  setModal(false);
  auto* grid = new QGridLayout(this);
  auto* targetLabel = new QLabel("G&o to:", this);
  targets_ = new QComboBox(this);
  targetLabel->setBuddy(targets_);
  prompt_ = new QLabel(this);
  number_ = new QLineEdit(this);
  prompt_->setBuddy(number_);
  previous_ = new QPushButton("&Previous", this);
  go_ = new QPushButton("&Next", this);
  go_->setDefault(true);
  auto* close = new QPushButton("Close", this);
  bookmarks_ = new QComboBox(this);
  sortLabel_ = new QLabel("&Sort bookmarks by:", this);
  byName_ = new QRadioButton("Na&me", this);
  byLocation_ = new QRadioButton("&Location", this);
  sortLabel_->setBuddy(byName_);
  (OptionsHolder().Options.BkmkSort == 1 ? byLocation_ : byName_)->setChecked(true);
  grid->addWidget(targetLabel, 0, 0);
  // The target list spans rows 1 to 4 so it sits beside the number, bookmark and sort rows.
  grid->addWidget(targets_, 1, 0, 4, 1);
  grid->addWidget(prompt_, 0, 1);
  grid->addWidget(number_, 1, 1);
  grid->addWidget(bookmarks_, 2, 1);
  grid->addWidget(sortLabel_, 3, 1);
  auto* sort = new QHBoxLayout;
  sort->addWidget(byName_);
  sort->addWidget(byLocation_);
  grid->addLayout(sort, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(previous_);
  buttons->addWidget(go_);
  buttons->addWidget(close);
  grid->addLayout(buttons, 5, 0, 1, 2);
  // Changing the target or the typed text re-evaluates the prompt and which buttons are enabled.
  connect(targets_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(number_, &QLineEdit::textChanged, this, [this] { Refresh(); });
  connect(previous_, &QPushButton::clicked, this, [this] { Go(true); });
  connect(go_, &QPushButton::clicked, this, [this] { Go(false); });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  // Only byName_ is connected: the two radio buttons share a parent and are mutually exclusive, so
  // checking either one toggles byName_ and this handler sees both changes.
  connect(byName_, &QRadioButton::toggled, this, [this](bool on) {
    OptionsHolder().Options.BkmkSort = on ? 0 : 1;
    Refresh();
  });
}

// Rebuilds the bookmark list in the chosen order and reselects the previous bookmark by its text,
// falling back to the first entry; with no form the list stays empty. Signals are blocked while
// clearing and refilling so no index changes are emitted.
void TGoToForm::FillBookmarks() {
  const QString chosen = bookmarks_->currentText();
  bookmarks_->blockSignals(true);
  bookmarks_->clear();
  if (form_) {
    TDoc& doc = form_->Doc();
    for (TField* f : byName_->isChecked() ? SortedBookmarks(doc) : BookmarksByLocation(doc))
      bookmarks_->addItem(QString::fromStdString(f->Text));
  }
  const int keep = bookmarks_->findText(chosen);
  bookmarks_->setCurrentIndex(keep >= 0 ? keep : 0);
  bookmarks_->blockSignals(false);
}

// Binds the dialog to a form, which may be null. Page is offered only in print layout, so the list
// then starts at Section and item data keeps the codes intact. The old target is kept by its text;
// if it was Page and Page is gone, index 0 is chosen. Signals are blocked so the rebuild does not
// call Refresh for each step, and Refresh runs once at the end.
void TGoToForm::SetForm(TDocForm* form) {
  form_ = form;
  targets_->blockSignals(true);
  QString current = targets_->currentText();
  targets_->clear();
  bool print = form && DocLayout(form->Doc()).PrintLayout();
  for (int i = print ? 0 : 1; i < 7; ++i) targets_->addItem(kTargets[i], i);
  int keep = targets_->findText(current);
  targets_->setCurrentIndex(keep >= 0 ? keep : 0);
  targets_->blockSignals(false);
  Refresh();
}

// The caret may have moved while the user worked in the document, so the counts and button states
// are recomputed whenever the dialog becomes active.
void TGoToForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
  QDialog::changeEvent(event);
}

int TGoToForm::Target() const { return targets_->currentData().toInt(); }

// Counts the items of the current target, or returns 0 without a form. Lines are the body lines of
// all pages together. Bookmarks are taken from the combo box, so FillBookmarks must already have
// run. The second argument of NoteReferences is true only for endnotes.
int TGoToForm::ItemCount() {
  if (!form_) return 0;
  TDoc& doc = form_->Doc();
  TDocLayout& l = DocLayout(doc);
  switch (Target()) {
    case 0: return l.PageCount();
    case 1: return int(doc.Sections.size());
    case 2: return int(FilledParagraphs(doc).size());
    case 3: {
      int n = 0;
      for (const auto& p : l.Pages) n += int(p->BodyLines.size());
      return n;
    }
    case 4: return bookmarks_->count();
    case 5:
    case 6: return int(NoteReferences(doc, Target() == 6).size());
    default: return 0;
  }
}

// Returns the 1-based number of the item holding the caret. A page the caret has no place on
// counts as 1, and so does a line that is not found among the body lines. For paragraphs the
// lower_bound yields how many filled paragraphs lie before the caret's paragraph; with filled
// paragraphs {0, 2, 5} and the caret in paragraph 3, that is 2.
int TGoToForm::CurrentItem() {
  if (!form_) return 0;
  TDoc& doc = form_->Doc();
  TDocLayout& l = DocLayout(doc);
  switch (Target()) {
    case 0: {
      TLinePlace p = l.EnsurePosition(doc.Caret);
      return p.Page ? p.Page->Index + 1 : 1;
    }
    case 1: return doc.SectionIndexOf(doc.Caret.Par) + 1;
    case 2: {
      auto filled = FilledParagraphs(doc);
      return int(std::lower_bound(filled.begin(), filled.end(), doc.Caret.Par) - filled.begin());
    }
    case 3: {
      TLinePlace place = l.EnsurePosition(doc.Caret);
      int n = 0;
      for (const auto& p : l.Pages)
        for (TLine* line : p->BodyLines) {
          ++n;
          if (line == place.Line) return n;
        }
      return 1;
    }
    case 4: return bookmarks_->currentIndex() + 1;
    case 5:
    case 6: {
      // The last note whose reference starts at or before the caret.
      const auto refs = NoteReferences(doc, Target() == 6);
      // upper_bound needs the references in ascending order. With references at A < B < C and the
      // caret between B and C this gives 2, and it gives 0 when the caret is before the first
      // reference.
      return int(std::upper_bound(refs.begin(), refs.end(), doc.Caret) - refs.begin());
    }
    default: return 0;
  }
}

// The prompt index is clamped so an unexpected code cannot read outside kPrompts. In bookmark mode
// the number field is hidden, the bookmark list and sort controls are shown, and the prompt's
// accelerator moves to the list. Previous is unavailable there because bookmarks are picked by
// name.
void TGoToForm::Refresh() {
  int t = Target();
  prompt_->setText(kPrompts[std::clamp(t, 0, 6)]);
  const bool bookmark = t == 4;
  number_->setVisible(!bookmark);
  for (QWidget* w : {static_cast<QWidget*>(bookmarks_), static_cast<QWidget*>(sortLabel_),
                     static_cast<QWidget*>(byName_), static_cast<QWidget*>(byLocation_)})
    w->setVisible(bookmark);
  prompt_->setBuddy(bookmark ? static_cast<QWidget*>(bookmarks_) : number_);
  if (bookmark) {
    FillBookmarks();
    go_->setText("&Go");
    go_->setEnabled(bookmarks_->count() > 0);
    previous_->setEnabled(false);
    return;
  }
  // With nothing typed the button steps to the next item, so its caption reads Next, and it is
  // enabled only when current < count; on page 3 of 3 it is disabled. Notes with a count of 0
  // disable it even when a number is typed.
  bool typed = !number_->text().trimmed().isEmpty();
  go_->setText(typed ? "&Go" : "&Next");
  int current = CurrentItem(), count = ItemCount();
  const bool notes = t == 5 || t == 6;
  go_->setEnabled(notes && count == 0 ? false : typed || current < count);
  previous_->setEnabled(current > 1);
}

// Takes a 1-based item number and clamps it into 1..count. The count guard returns first because
// std::clamp needs its lower bound not to exceed its upper bound. The caret and a collapsed
// selection are then set, the view scrolls to the caret, and the dialog refreshes so Previous/Next
// match the new place.
void TGoToForm::MoveTo(int item, bool backwards) {
  if (!form_) return;
  TDoc& doc = form_->Doc();
  TDocLayout& l = DocLayout(doc);
  int count = ItemCount();
  if (count <= 0) return;
  item = std::clamp(item, 1, count);
  TPosition pos;
  switch (Target()) {
    case 0: {
      // Pages without lines are skipped in the direction of travel. Going forward to item 4 when
      // page index 3 is empty lands on index 4; running off either end leaves the caret unchanged.
      int i = item - 1;
      while (i >= 0 && i < l.PageCount() && l.Pages[size_t(i)]->Lines.empty()) i += backwards ? -1 : 1;
      if (i < 0 || i >= l.PageCount()) return;
      TLine* first = l.Pages[size_t(i)]->Lines.front();
      pos.Par = first->Par->Index, pos.Char = first->FirstChar;
      break;
    }
    // Sections and paragraphs only set the paragraph; the character stays at TPosition's default.
    case 1: pos.Par = doc.SectionRanges[size_t(item - 1)].First; break;
    case 2: {
      auto filled = FilledParagraphs(doc);
      pos.Par = filled.empty() ? 0 : filled[size_t(std::min<int>(item, int(filled.size())) - 1)];
      break;
    }
    case 3: {
      // Walks every body line in page order; the n-th one gives the paragraph and first character
      // of that line.
      int n = 0;
      for (const auto& p : l.Pages)
        for (TLine* line : p->BodyLines)
          if (++n == item) pos.Par = line->Par->Index, pos.Char = line->FirstChar;
      break;
    }
    case 5:
    case 6: {
      const auto refs = NoteReferences(doc, Target() == 6);
      if (refs.empty()) return;
      pos = refs[size_t(std::min<int>(item, int(refs.size())) - 1)];
      break;
    }
    default: return;
  }
  doc.Caret = pos;
  doc.Selection.Set(TRange{pos, pos});
  form_->KeepCaretInView(1);
  form_->TextArea()->update();
  Refresh();
}

// Bookmarks are reached by name through GoToBookmark, and the view is scrolled only if it
// succeeded. For the other targets Previous always steps back one item and ignores the typed text,
// and an empty field steps forward one item.
void TGoToForm::Go(bool previous) {
  if (Target() == 4) {
    if (!form_ || previous || bookmarks_->count() == 0) return;
    TDoc& doc = form_->Doc();
    if (GoToBookmark(doc, bookmarks_->currentText().toStdString())) {
      form_->KeepCaretInView(1);
      form_->TextArea()->update();
    }
    return;
  }
  QString text = number_->text().trimmed();
  int current = CurrentItem();
  if (previous) {
    MoveTo(current - 1, true);
    return;
  }
  if (text.isEmpty()) {
    MoveTo(current + 1, false);
    return;
  }
  bool ok = false;
  // A leading + or - makes the number relative to the current item, otherwise it is absolute. On
  // section 2, "+3" goes to 5, "-1" goes back to 1 and "7" goes to 7, and MoveTo clamps each
  // result to the count. Text that is not a number, or a negative value such as "--5", is selected
  // so it can be retyped.
  QChar sign = text[0];
  int n = (sign == '+' || sign == '-') ? text.mid(1).toInt(&ok) : text.toInt(&ok);
  if (!ok || n < 0) {
    number_->selectAll();
    return;
  }
  if (sign == '+')
    MoveTo(current + n, false);
  else if (sign == '-')
    MoveTo(current - n, true);
  else
    MoveTo(n, false);
}

// Creates the dialog on first use with the given parent; later calls reuse it, rebind it to the
// given form and bring it to the front.
void ShowGoTo(QWidget* parent, TDocForm& form) {
  if (!g_goTo) g_goTo = new TGoToForm(parent);
  g_goTo->SetForm(&form);
  g_goTo->show();
  g_goTo->raise();
  g_goTo->activateWindow();
}
