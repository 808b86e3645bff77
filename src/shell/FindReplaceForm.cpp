/*
 * Find / Replace dialog, one per program, created on first use. It gathers the boxes and options
 * into a TFindReplace state, runs its actions on the active document form, and saves histories,
 * flags, size and position in the options. Open prepares the page, find text and scope, then shows
 * the dialog. Run reads the controls into the state, installs view callbacks, runs one action,
 * then refreshes histories and scope. The command entry points open the dialog until the state
 * records a search or replacement, and afterwards run directly.
 */
#include "shell/FindReplaceForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Utf8.h"
#include "editing/PostActions.h"
#include "editing/Words.h"
#include "model/Language.h"
#include "settings/OptionsHolder.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"

namespace {
// Turns null if the dialog is destroyed, so FindReplaceForm then creates a new one.
QPointer<TFindReplaceForm> g_form;

// Conversions between QString and UTF-16 strings by code units, with explicit lengths.
QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
std::u16string U(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

// Histories are kept in the options as UTF-8 and in the state as UTF-16.
std::vector<std::u16string> Decode(const std::vector<std::string>& list) {
  std::vector<std::u16string> out;
  for (const std::string& s : list) out.push_back(Utf8ToUtf16(s));
  return out;
}
std::vector<std::string> Encode(const std::vector<std::u16string>& list) {
  std::vector<std::string> out;
  for (const std::u16string& s : list) out.push_back(Utf16ToUtf8(s));
  return out;
}
}  // namespace

TFindReplaceForm::TFindReplaceForm(TMainForm& main)
    : QDialog(&main, Qt::Tool | Qt::WindowStaysOnTopHint), main_(main) {
  setWindowTitle("Find / Replace");
  setModal(false);
  setObjectName("FindReplaceForm");
  const TOptions& o = OptionsHolder().Options;
  // Flags, expanded state and histories come from the options. A DocsToKeep of zero or less falls
  // back to kHistoryLimit, and loaded histories are cut to kHistoryLimit entries.
  state_.Flags = uint32_t(o.FR_FindTextFlags) & 7u;
  state_.Expanded = o.FR_Size != 0;
  state_.HistoryKeep = o.DocsToKeep > 0 ? o.DocsToKeep : kHistoryLimit;
  state_.FindHistory = Decode(o.FR_Find);
  state_.ReplaceHistory = Decode(o.FR_Replace);
  if (state_.FindHistory.size() > size_t(kHistoryLimit)) state_.FindHistory.resize(kHistoryLimit);
  if (state_.ReplaceHistory.size() > size_t(kHistoryLimit)) state_.ReplaceHistory.resize(kHistoryLimit);
  const int32_t language = SystemLanguage();
  state_.Spanish = SpanishLocale(language);

  tabs_ = new QTabBar(this);
  tabs_->addTab("Find");
  tabs_->addTab("Replace");
  tabs_->setFocusPolicy(Qt::TabFocus);

  auto* findLabel = new QLabel("Fi&nd what:", this);
  find_ = new QComboBox(this);
  find_->setObjectName("find");
  find_->setEditable(true);
  // Typing never adds items; the lists are filled only from the state's histories.
  find_->setInsertPolicy(QComboBox::NoInsert);
  find_->setMinimumContentsLength(30);
  findLabel->setBuddy(find_);
  findSymbols_ = SymbolButton(find_, false);
  replaceLabel_ = new QLabel("&Replace with:", this);
  replace_ = new QComboBox(this);
  replace_->setObjectName("replace");
  replace_->setEditable(true);
  replace_->setInsertPolicy(QComboBox::NoInsert);
  replace_->setMinimumContentsLength(30);
  replaceLabel_->setBuddy(replace_);
  replaceSymbols_ = SymbolButton(replace_, true);

  options_ = new QWidget(this);
  matchCase_ = new QCheckBox("Match &case", options_);
  wholeWords_ = new QCheckBox("Find &whole words only", options_);
  auto* directionLabel = new QLabel("&Direction:", options_);
  direction_ = new QComboBox(options_);
  // Index 0 is backward and 1 is forward; ReadControls maps the index back the same way.
  direction_->addItems({"Backward", "Forward"});
  directionLabel->setBuddy(direction_);
  auto* optionsGrid = new QGridLayout(options_);
  optionsGrid->setContentsMargins(0, 0, 0, 0);
  optionsGrid->addWidget(matchCase_, 0, 0);
  optionsGrid->addWidget(wholeWords_, 1, 0);
  optionsGrid->addWidget(directionLabel, 0, 1);
  optionsGrid->addWidget(direction_, 1, 1);

  scopeLabel_ = new QLabel(this);
  QFont bold = scopeLabel_->font();
  bold.setBold(true);
  scopeLabel_->setFont(bold);
  scopeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  scopeChoice_ = new QWidget(this);
  auto* scopeRow = new QHBoxLayout(scopeChoice_);
  scopeRow->setContentsMargins(0, 0, 0, 0);
  scopeRow->addWidget(new QLabel("Search:", scopeChoice_));
  scopeSelection_ = new QRadioButton("se&lection", scopeChoice_);
  scopeDocument_ = new QRadioButton("w&hole document", scopeChoice_);
  scopeRow->addWidget(scopeSelection_);
  scopeRow->addWidget(scopeDocument_);

  findNext_ = new QPushButton("&Find Next", this);
  findNext_->setDefault(true);
  findAll_ = new QPushButton("Find and &Select All", this);
  replaceOne_ = new QPushButton("Re&place", this);
  replaceAll_ = new QPushButton("Replace &All", this);
  more_ = new QPushButton(this);
  auto* close = new QPushButton("Close", this);

  auto* grid = new QGridLayout;
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(find_, 0, 1);
  grid->addWidget(findSymbols_, 0, 2);
  grid->addWidget(replaceLabel_, 1, 0);
  grid->addWidget(replace_, 1, 1);
  grid->addWidget(replaceSymbols_, 1, 2);
  grid->addWidget(options_, 2, 0, 1, 3);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {findNext_, findAll_, replaceOne_, replaceAll_, more_, close}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(tabs_);
  top->addStretch();
  top->addWidget(scopeChoice_);
  top->addWidget(scopeLabel_);
  auto* body = new QHBoxLayout;
  body->addLayout(grid, 1);
  body->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addLayout(body);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(tabs_, &QTabBar::currentChanged, this, [this](int page) { SetPage(page); });
  connect(findNext_, &QPushButton::clicked, this, [this] { Run(faFindNext); });
  connect(findAll_, &QPushButton::clicked, this, [this] { Run(2); });
  connect(replaceOne_, &QPushButton::clicked, this, [this] { Run(faReplace); });
  connect(replaceAll_, &QPushButton::clicked, this, [this] { Run(faReplaceAll); });
  connect(more_, &QPushButton::clicked, this, [this] { SetExpanded(!state_.Expanded); });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  // A TAB typed or pasted shows as "^t".
  for (QComboBox* box : {find_, replace_})
    connect(box, &QComboBox::editTextChanged, this, [box](const QString& text) {
      if (!text.contains(QChar('\t'))) return;
      QString shown = text;
      shown.replace(QChar('\t'), "^t");
      box->setEditText(shown);
    });
  matchCase_->setChecked(state_.Flags & ffCaseSensitive);
  wholeWords_->setChecked(state_.Flags & ffWholeWords);
  direction_->setCurrentIndex(state_.Flags & ffBackward ? 0 : 1);
  // SetExpanded also stores the settings; the dialog is not visible yet, so no position is
  // written.
  FillHistories();
  SetExpanded(state_.Expanded);
  SetPage(0);
  // The saved position is used only when both coordinates were set and x is not zero.
  if (o.FR_x != INT32_MIN && o.FR_y != INT32_MIN && o.FR_x != 0) move(o.FR_x, o.FR_y);
}

// Builds the "^" button whose menu inserts "^" plus a symbol's letter at the cursor and refocuses
// the box. The replace box lists only symbols marked ForReplace.
QToolButton* TFindReplaceForm::SymbolButton(QComboBox* box, bool forReplace) {
  auto* button = new QToolButton(this);
  button->setText("^");
  button->setToolTip("Add special symbol");
  button->setAccessibleName("Add special symbol");
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  for (const TSpecialSymbol& s : SpecialSymbols()) {
    if (forReplace && !s.ForReplace) continue;
    const QString code = QString("^") + QChar(s.Letter);
    menu->addAction(QString::fromUtf8(s.Caption), this, [box, code] {
      box->lineEdit()->insert(code);
      box->setFocus();
    });
  }
  button->setMenu(menu);
  return button;
}

TFindReplaceForm& FindReplaceForm(TMainForm& main) {
  if (!g_form) g_form = new TFindReplaceForm(main);
  return *g_form;
}

TFindReplaceForm* ExistingFindReplaceForm() { return g_form; }

TDocForm* TFindReplaceForm::Form() const { return main_.ActiveForm(); }

int TFindReplaceForm::Page() const { return tabs_->currentIndex(); }

// Setting the index emits currentChanged, which calls this again; the check stops that second call
// from setting it once more. Page 1 shows the replace widgets and page 0 hides them.
void TFindReplaceForm::SetPage(int page) {
  if (tabs_->currentIndex() != page) tabs_->setCurrentIndex(page);
  const bool replace = page == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{replaceLabel_, replace_, replaceSymbols_, replaceOne_, replaceAll_})
    w->setVisible(replace);
}

void TFindReplaceForm::SetExpanded(bool expanded) {
  state_.Expanded = expanded;
  options_->setVisible(expanded);
  more_->setText(expanded ? "Less" : "More");
  // Collapsing also turns off format matching for both find and replace.
  if (!expanded) state_.FindFormatOn = state_.ReplaceFormatOn = false;
  StoreSettings();
}

// Reloads both lists from the state while keeping the text being edited. Signals are blocked so
// clearing a box does not reach the TAB handler.
void TFindReplaceForm::FillHistories() {
  for (auto [box, list] : {std::pair{find_, &state_.FindHistory}, std::pair{replace_, &state_.ReplaceHistory}}) {
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    for (const std::u16string& s : *list) box->addItem(Q(s));
    box->setEditText(text);
    box->blockSignals(false);
  }
}

void TFindReplaceForm::ReadControls() {
  state_.FindText = U(find_->currentText());
  state_.ReplaceText = U(replace_->currentText());
  uint32_t flags = 0;
  if (matchCase_->isChecked()) flags |= ffCaseSensitive;
  if (wholeWords_->isChecked()) flags |= ffWholeWords;
  if (direction_->currentIndex() == 0) flags |= ffBackward;
  state_.Flags = flags;
  // -1 when the scope choice is hidden; otherwise 1 for selection and 0 for whole document.
  state_.ScopeChoice = scopeChoice_->isVisible() ? (scopeSelection_->isChecked() ? 1 : 0) : -1;
}

void TFindReplaceForm::StoreSettings() {
  TOptions& o = OptionsHolder().Options;
  o.FR_FindTextFlags = int32_t(state_.Flags);
  o.FR_Size = state_.Expanded ? 1 : 0;
  o.FR_Find = Encode(state_.FindHistory);
  o.FR_Replace = Encode(state_.ReplaceHistory);
  // The position is saved only while the dialog is shown.
  if (isVisible()) {
    o.FR_x = x();
    o.FR_y = y();
  }
}

// When the document offers a scope choice, the radio buttons are preset from the document and the
// current find text. Otherwise the bold label shows the state's scope text. The choice is enabled
// only while this dialog is the active window, and changeEvent keeps that current.
void TFindReplaceForm::RefreshScope() {
  TDocForm* form = Form();
  const bool offer = form && OffersScopeChoice(form->Doc());
  scopeChoice_->setVisible(offer);
  scopeChoice_->setEnabled(isActiveWindow());
  if (offer) {
    const int scope = DecideSearchScope(form->Doc(), U(find_->currentText()));
    (scope == ssSelection ? scopeSelection_ : scopeDocument_)->setChecked(true);
  }
  scopeLabel_->setText(offer ? QString() : QString::fromUtf8(state_.ScopeLabel()));
}

void TFindReplaceForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) scopeChoice_->setEnabled(isActiveWindow());
  QDialog::changeEvent(event);
}

// Close only hides the dialog, so hiding is where its settings are saved.
void TFindReplaceForm::hideEvent(QHideEvent* event) {
  StoreSettings();
  QDialog::hideEvent(event);
}

void TFindReplaceForm::Open(int page) {
  SetPage(page);
  // With FindWordAtCursor on, the find box is prefilled. A single non-empty selection within one
  // paragraph and at most 64 characters is used, with TABs shown as codes; with only a caret, the
  // word at the caret is used. Other selections leave the box unchanged, and the bounds checks
  // skip spans past the paragraph end.
  if (TDocForm* form = Form(); form && OptionsHolder().Options.FindWordAtCursor) {
    TDoc& doc = form->Doc();
    const TCompoundFragment& sel = doc.Selection;
    if (sel.Count() == 1 && !sel.First().Empty() && sel.First().Start.Par == sel.First().End.Par) {
      const TRange& r = sel.First();
      const std::u16string& w = doc.Par(r.Start.Par)->WideText();
      if (r.End.Char - r.Start.Char <= 64 && r.End.Char <= int32_t(w.size()))
        find_->setEditText(Q(ShowTabsAsCodes(w.substr(size_t(r.Start.Char), size_t(r.End.Char - r.Start.Char)))));
    } else if (sel.IsCaret()) {
      const TWordSpan word = WordAt(doc, doc.Caret);
      const std::u16string& w = doc.Par(doc.Caret.Par)->WideText();
      if (word.Length > 0 && word.End() <= int32_t(w.size()))
        find_->setEditText(Q(w.substr(size_t(word.Start), size_t(word.Length))));
    }
  }
  RefreshScope();
  show();
  raise();
  activateWindow();
  find_->setFocus();
  // Selecting all lets new typing replace the prefilled text.
  find_->lineEdit()->selectAll();
}

void TFindReplaceForm::Run(int action) {
  TDocForm* form = Form();
  if (!form) return;
  // The state must hold the dialog's current text and options before any action uses it.
  ReadControls();
  TDoc& doc = form->Doc();
  const bool wasVisible = isVisible();
  // Callbacks the search calls to show the match and to report progress on this document's view.
  state_.SelectionShown = [form](TDoc&) {
    form->KeepCaretInView(1);
    if (QWidget* area = form->TextArea()) area->update();
  };
  state_.ProgressStart = [&doc](int32_t steps) {
    if (TDocView* v = DocViewOf(doc)) v->StartProgress("Searching...", steps);
  };
  state_.ProgressStep = [&doc] {
    if (TDocView* v = DocViewOf(doc)) v->StepProgress();
  };
  state_.ProgressEnd = [&doc] {
    if (TDocView* v = DocViewOf(doc)) v->EndProgress();
  };
  // With nothing to find (no text and no non-empty format), the state reports the request, and the
  // dialog is shown with focus in the find box.
  if (state_.FindText.empty() && !(state_.FindFormatOn && !state_.FindFormat.Empty())) {
    state_.CheckRequest();
    if (!wasVisible) show();
    find_->setFocus();
    return;
  }
  // Find and Select All and Replace All work with the dialog out of the way.
  if ((action == 2 || action == faReplaceAll) && wasVisible) hide();
  switch (action) {
    case faFindNext: state_.FindNext(doc); break;
    case faReplace: state_.Replace(doc); break;
    case 2: state_.FindAll(doc); break;
    case faReplaceAll: state_.ReplaceAll(doc); break;
    default: break;
  }
  if (TDocForm* f = Form()) {
    f->KeepCaretInView(1);
    if (QWidget* area = f->TextArea()) area->update();
  }
  // The action may have changed the histories, so the lists are refilled and the settings saved.
  FillHistories();
  StoreSettings();
  if ((action == 2 || action == faReplaceAll) && wasVisible) show();
  RefreshScope();
}

// Until a search has been made this opens the find page; afterwards it runs Find Next with the
// dialog's contents.
void TFindReplaceForm::FindNextCommand() {
  if (!state_.Searched) {
    Open(0);
    return;
  }
  Run(faFindNext);
}

// Opens the replace page until a replacement has been made; afterwards it replaces directly.
void TFindReplaceForm::ReplaceNextCommand() {
  if (!state_.Replaced) {
    Open(1);
    return;
  }
  Run(faReplace);
}

void TFindReplaceForm::ReplaceAllCommand() {
  if (!state_.Replaced) {
    Open(1);
    return;
  }
  Run(faReplaceAll);
}

// Repeats the state's last action, or opens the find page if no search has been made yet.
void TFindReplaceForm::RepeatCommand() {
  if (!state_.Searched) {
    Open(0);
    return;
  }
  Run(state_.LastAction);
}
