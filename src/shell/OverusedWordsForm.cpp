/*
 * Runs the non-modal "Overused Words" tool window, which has two tabs. The Frequencies tab
 * collects the active document's word frequencies into all_ on Refresh, and ShowList filters them
 * into list_ using the check boxes; list rows map one to one onto list_. The buttons select
 * occurrences of the current row in the document. The Overlong Sentences tab steps from the
 * current selection to the next or previous sentence with at least the chosen number of words.
 * Each action works on whatever document is active when it runs, and does nothing when no document
 * is active.
 */
#include "shell/OverusedWordsForm.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Format.h"
#include "model/Document.h"
#include "model/Language.h"
#include "proofing/OverlongSentences.h"
#include "proofing/Statistics.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"

namespace {
// One shared dialog; QPointer turns null if the dialog is destroyed, so OverusedWordsForm then
// builds a new one.
QPointer<TOverusedWordsForm> g_overused;

// Uses the explicit length rather than relying on a terminating zero.
QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
}  // namespace

TOverusedWordsForm::TOverusedWordsForm(TMainForm& main)
    : QDialog(&main, Qt::Tool | Qt::WindowStaysOnTopHint), main_(main) {
  // A tool window kept on top and not modal, so the user can go on editing while it is open.
  setWindowTitle("Overused Words");
  setModal(false);
  tabs_ = new QTabWidget(this);

  auto* freq = new QWidget(tabs_);
  list_view_ = new QListWidget(freq);
  list_view_->setObjectName("frequencies");
  numerals_ = new QCheckBox("Report &numerals", freq);
  phrases_ = new QCheckBox("Report &phrases", freq);
  // Phrases are reported by default; numerals and alphabetical order start off.
  phrases_->setChecked(true);
  alpha_ = new QCheckBox("&Alphabetical order", freq);
  auto* previous = new QPushButton("&Previous Occurence", freq);
  auto* next = new QPushButton("&Next Occurence", freq);
  auto* all = new QPushButton("Select &All Occurences", freq);
  auto* clip = new QPushButton("Send to &Clipboard", freq);
  auto* refresh = new QPushButton("&Refresh", freq);
  auto* freqButtons = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{previous, next, all, clip, refresh, numerals_, phrases_, alpha_})
    freqButtons->addWidget(w);
  freqButtons->addStretch();
  auto* freqRow = new QHBoxLayout(freq);
  freqRow->addWidget(list_view_, 1);
  freqRow->addLayout(freqButtons);
  tabs_->addTab(freq, " Frequencies ");

  auto* sentences = new QWidget(tabs_);
  auto* sizeLabel = new QLabel("&Words per sentence at least:", sentences);
  sentSize_ = new QSpinBox(sentences);
  // Minimum sentence length, from 2 to 500 words, starting at 25; NextSentence passes the value to
  // FindOverlongSentence.
  sentSize_->setRange(2, 500);
  sentSize_->setValue(25);
  sizeLabel->setBuddy(sentSize_);
  auto* sPrev = new QPushButton("P&revious", sentences);
  auto* sNext = new QPushButton("N&ext", sentences);
  sentenceInfo_ = new QLabel(sentences);
  auto* sLayout = new QVBoxLayout(sentences);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(sentSize_);
  sizeRow->addStretch();
  auto* sButtons = new QHBoxLayout;
  sButtons->addWidget(sPrev);
  sButtons->addWidget(sNext);
  sButtons->addStretch();
  sLayout->addLayout(sizeRow);
  sLayout->addLayout(sButtons);
  sLayout->addWidget(sentenceInfo_);
  sLayout->addStretch();
  tabs_->addTab(sentences, " Overlong Sentences ");

  auto* close = new QPushButton("Close", this);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs_);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  outer->addLayout(bottom);
  resize(520, 380);

  connect(previous, &QPushButton::clicked, this, [this] { SelectOccurrences(list_view_->currentRow(), -1); });
  connect(next, &QPushButton::clicked, this, [this] { SelectOccurrences(list_view_->currentRow(), 1); });
  connect(all, &QPushButton::clicked, this, [this] { SelectOccurrences(list_view_->currentRow(), 0); });
  connect(list_view_, &QListWidget::itemDoubleClicked, this, [this] { SelectOccurrences(list_view_->currentRow(), 0); });
  connect(clip, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(ClipboardText()); });
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  // Toggling a filter only refilters all_ through ShowList; it does not collect the frequencies
  // again.
  for (QCheckBox* c : {numerals_, phrases_, alpha_}) connect(c, &QCheckBox::toggled, this, [this] { ShowList(); });
  connect(sPrev, &QPushButton::clicked, this, [this] { NextSentence(true); });
  connect(sNext, &QPushButton::clicked, this, [this] { NextSentence(false); });
  // Close only hides the dialog, so the same instance and its check box and spin box settings are
  // there for the next Open.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

TOverusedWordsForm& OverusedWordsForm(TMainForm& main) {
  // Parented to the main window, so it lives until the main window goes or it is deleted.
  if (!g_overused) g_overused = new TOverusedWordsForm(main);
  return *g_overused;
}

TOverusedWordsForm* ExistingOverusedWordsForm() { return g_overused; }

TDocForm* TOverusedWordsForm::Form() const { return main_.ActiveForm(); }

void TOverusedWordsForm::Open() {
  // Collects the frequencies before showing, so the list belongs to the document that is active
  // when the dialog is opened.
  Refresh();
  show();
  raise();
  activateWindow();
}

void TOverusedWordsForm::Refresh() {
  // Cleared first, so with no active document the list comes out empty rather than stale.
  all_.clear();
  if (TDocForm* form = Form()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    all_ = CollectWordFrequencies(form->Doc(), SystemLanguage());
    QApplication::restoreOverrideCursor();
  }
  ShowList();
}

void TOverusedWordsForm::ShowList() {
  TFrequencyOptions o;
  o.ReportNumerals = numerals_->isChecked();
  o.ReportPhrases = phrases_->isChecked();
  o.AlphaSort = alpha_->isChecked();
  o.GroupInflected = false;
  // Grouping of inflected forms is always off here; the other three filters come from the check
  // boxes.
  list_ = FrequencyList(all_, o, {});
  list_view_->clear();
  const QColor red = QColor(Qt::red);
  for (const TFrequencyEntry& e : list_) {
    // Each row shows the text, a tab and its occurrence count with digit grouping; entries marked
    // Unwanted are drawn in red.
    auto* item = new QListWidgetItem(Q(e.Text) + "\t" + QString::fromStdString(GroupedNumber(int64_t(e.Occurrences.size()))));
    if (e.Unwanted) item->setForeground(red);
    list_view_->addItem(item);
  }
  // Selects the first row, so Previous, Next and All act on an entry without the user picking one.
  if (!list_.empty()) list_view_->setCurrentRow(0);
}

int TOverusedWordsForm::RowCount() const { return int(list_.size()); }

// row must be an index into list_; anything out of range, or no active document, does nothing.
// With which 0, every occurrence becomes one range of a multi-range selection, with the caret at
// the end of the first.
void TOverusedWordsForm::SelectOccurrences(int row, int which) {
  TDocForm* form = Form();
  if (!form || row < 0 || row >= int(list_.size())) return;
  TDoc& doc = form->Doc();
  const auto& occ = list_[size_t(row)].Occurrences;
  if (occ.empty()) return;
  auto range = [](const TWordOccurrence& o) {
    return TRange(TPosition(o.Par, o.Char), TPosition(o.Par, o.Char + o.Length));
  };
  if (which == 0) {
    doc.Selection.Set(range(occ[0]));
    for (size_t i = 1; i < occ.size(); ++i) doc.Selection.Add(range(occ[i]));
    doc.Caret = range(occ[0]).End;
  } else {
    std::vector<TRange> sorted;
    for (const auto& o : occ) sorted.push_back(range(o));
    // Occurrences are sorted by start so "next" and "previous" follow document order. Example:
    // occurrences at chars 5, 20 and 40 of one paragraph; a selection ending at 21 picks 40, and
    // one ending at 41 finds none and wraps to 5.
    std::sort(sorted.begin(), sorted.end(), [](const TRange& a, const TRange& b) { return a.Start < b.Start; });
    // Next searches from the end of the last selected range and previous from the start of the
    // first, so a repeated click moves past the current occurrence.
    const TPosition at = which > 0 ? doc.Selection.Last().End : doc.Selection.First().Start;
    const TRange* pick = nullptr;
    if (which > 0) {
      for (const TRange& r : sorted)
        if (r.Start >= at) { pick = &r; break; }
      if (!pick) pick = &sorted.front();
    } else {
      for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (it->End <= at) { pick = &*it; break; }
      if (!pick) pick = &sorted.back();
    }
    doc.Selection.Set(*pick);
    doc.Caret = pick->End;
  }
  form->KeepCaretInView(1);
  // The selection was changed directly on the document, so the text area is repainted by hand.
  if (QWidget* area = form->TextArea()) area->update();
}

QString TOverusedWordsForm::ClipboardText() const { return Q(FrequencyListText(list_)); }

bool TOverusedWordsForm::NextSentence(bool backward) {
  TDocForm* form = Form();
  if (!form) return false;
  TDoc& doc = form->Doc();
  // Starting from the selection's edge means that, after a sentence is selected, the next search
  // begins beyond it.
  const TPosition from = backward ? doc.Selection.First().Start : doc.Selection.Last().End;
  TSentenceFound found;
  if (!FindOverlongSentence(doc, from, backward, sentSize_->value(), found)) {
    // On failure the selection is left alone and only the message changes.
    sentenceInfo_->setText("No overlong sentences.");
    return false;
  }
  doc.Selection.Set(found.Range);
  doc.Caret = found.Range.End;
  sentenceInfo_->setText(QString::fromStdString(Format("Words in sentence: %d", found.Words)));
  form->KeepCaretInView(1);
  if (QWidget* area = form->TextArea()) area->update();
  return true;
}
