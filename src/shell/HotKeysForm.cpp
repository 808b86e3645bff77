/*
 * Implements the Hot Keys dialog and related pickers. Selecting a category refills the command
 * list through FillCommands, and selecting a command refills the assigned and default keys through
 * FillKeys. Categories are the command categories followed by four parameter lists of fonts, font
 * sizes, font colours and highlight colours. Changes go straight into HotKeyManager(); saved_
 * holds its state from when the dialog opened and is assigned back on Cancel, while OK saves to
 * the options. THotKeyForm picks a single key, ChooseUnusedHotKey lists free keys, and
 * ShowAssignedHotKeys shows them all.
 */
#include "shell/HotKeysForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/CommandTexts.h"
#include "commands/HotKeyChecks.h"
#include "commands/KeyCodes.h"
#include "settings/OptionsHolder.h"
#include "shell/HotKeyEdit.h"

namespace {
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
std::string Us(const QString& s) { return s.toUtf8().toStdString(); }

// These rows come after the kCategoryCount command categories, so row minus kCategoryCount gives
// parameter list 0..3.
const char* const kParamCategories[4] = {"Fonts", "Font Sizes", "Font Colors", "Highlight Colors"};
constexpr int kRowHeight = 24;

// Colours the colour lists offer: automatic (or none) and the basic sixteen.
const int32_t kColors[] = {int32_t(0xFF000000), 0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                           0x008080, 0xC0C0C0,  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                           0x00FFFF, 0xFFFFFF};

// The list number becomes the parameter kind. Number is parsed in base 10 for sizes and colours; a
// font name parses as 0.
std::string ParamName(int list, const std::string& value) {
  TCommandParam p;
  p.What = TCommandParam::Kind(list == 0 ? 0 : list == 1 ? 1 : list);
  p.Value = value;
  p.Number = int32_t(std::strtol(value.c_str(), nullptr, 10));
  return TCommandManager::ParamText(p);
}
}  // namespace

// saved_ is initialised from the manager as it stands now; done() assigns it back if the dialog is
// cancelled.
THotKeysFrm::THotKeysFrm(QWidget* parent) : QDialog(parent), saved_(HotKeyManager()) {
  setWindowTitle("Hot Keys");
  categories_ = new QListWidget;
  for (int i = 0; i < kCategoryCount; ++i) categories_->addItem(CommandCategoryName(i));
  for (const char* name : kParamCategories) categories_->addItem(name);
  commands_ = new QListWidget;
  commands_->setUniformItemSizes(true);
  keys_ = new QListWidget;
  defaults_ = new QLabel;
  defaults_->setWordWrap(true);
  keyEdit_ = new THotKeyEdit;
  auto* choose = new QPushButton("...");
  choose->setToolTip("Choose from the list of unused hot keys");
  assign_ = new QPushButton("&Assign");
  remove_ = new QPushButton("&Remove");
  auto* restore = new QPushButton("Restore &Original Hot Keys");
  auto* restoreAll = new QPushButton("Restore A&ll...");
  auto* showAll = new QPushButton("&Show All Assigned Hot Keys...");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto* categoriesLabel = new QLabel("C&ategories:");
  categoriesLabel->setBuddy(categories_);
  auto* commandsLabel = new QLabel("C&ommands:");
  commandsLabel->setBuddy(commands_);
  auto* keysLabel = new QLabel("Assigned hot &keys:");
  keysLabel->setBuddy(keys_);
  auto* newLabel = new QLabel("Press &new hot key:");
  newLabel->setBuddy(keyEdit_);

  auto* right = new QVBoxLayout;
  right->addWidget(keysLabel);
  right->addWidget(keys_);
  right->addWidget(remove_);
  right->addWidget(newLabel);
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(keyEdit_, 1);
  keyRow->addWidget(choose);
  right->addLayout(keyRow);
  right->addWidget(assign_);
  right->addWidget(new QLabel("Default hot keys:"));
  right->addWidget(defaults_);
  right->addWidget(restore);
  right->addStretch();
  auto* grid = new QGridLayout(this);
  grid->addWidget(categoriesLabel, 0, 0);
  grid->addWidget(categories_, 1, 0);
  grid->addWidget(commandsLabel, 0, 1);
  grid->addWidget(commands_, 1, 1);
  grid->addLayout(right, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(restoreAll);
  bottom->addWidget(showAll);
  bottom->addStretch();
  bottom->addWidget(buttons);
  grid->addLayout(bottom, 2, 0, 1, 3);
  grid->setColumnStretch(1, 2);
  resize(820, 480);

  connect(categories_, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
  connect(commands_, &QListWidget::currentRowChanged, this, [this] { FillKeys(); });
  // A new key press clears assigned_, so OK with that key still unassigned asks for confirmation
  // in done().
  connect(keyEdit_, &THotKeyEdit::KeyChanged, this, [this](uint32_t key) {
    assign_->setEnabled(key != 0 && commands_->currentRow() >= 0);
    assigned_ = false;
  });
  connect(choose, &QPushButton::clicked, this, [this] {
    if (uint32_t key = ChooseUnusedHotKey(this)) keyEdit_->SetKey(key);
  });
  connect(assign_, &QPushButton::clicked, this, [this] { Assign(); });
  // The item's data holds the key code, which is freed in the manager.
  connect(remove_, &QPushButton::clicked, this, [this] {
    QListWidgetItem* item = keys_->currentItem();
    if (!item) return;
    HotKeyManager().FreeKey(item->data(Qt::UserRole).toUInt());
    FillKeys();
  });
  // The default keys are freed before SetKeys hands them to this command.
  connect(restore, &QPushButton::clicked, this, [this] {
    int32_t id = CurrentCommand();
    if (id <= 0) return;
    for (uint32_t k : HotKeyManager().DefaultKeysOf(id)) HotKeyManager().FreeKey(k);
    HotKeyManager().SetKeys(id, HotKeyManager().DefaultKeysOf(id));
    FillKeys();
  });
  connect(restoreAll, &QPushButton::clicked, this, [this] {
    if (Ask("Do you want to restore the original hot keys of Korvelin?", TPromptButtons::YesNo, TPromptAnswer::No) ==
        TPromptAnswer::Yes) {
      HotKeyManager().RestoreAll();
      FillKeys();
    }
  });
  connect(showAll, &QPushButton::clicked, this, [this] { ShowAssignedHotKeys(this); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Setting row 0 fires currentRowChanged, which fills the command list for the first category.
  categories_->setCurrentRow(0);
  commands_->setFocus();
}

// Returns -1 for a command category, otherwise the parameter list index; row kCategoryCount + 2
// gives 2, Font Colors.
int THotKeysFrm::CurrentList() const {
  int row = categories_->currentRow();
  return row >= kCategoryCount ? row - kCategoryCount : -1;
}

// Returns -1 when a parameter list is shown or no item is selected.
int32_t THotKeysFrm::CurrentCommand() const {
  QListWidgetItem* item = commands_->currentItem();
  return item && CurrentList() < 0 ? item->data(Qt::UserRole).toInt() : -1;
}

std::string THotKeysFrm::CurrentValue() const {
  QListWidgetItem* item = commands_->currentItem();
  return item ? Us(item->data(Qt::UserRole).toString()) : std::string();
}

std::string THotKeysFrm::CurrentName() const {
  int list = CurrentList();
  if (list >= 0) return ParamName(list, CurrentValue());
  return CommandManager().Name(CurrentCommand());
}

// Parameter keys are found by matching the selected value in that list's ParamKeys.
std::vector<uint32_t> THotKeysFrm::CurrentKeys() const {
  int list = CurrentList();
  if (list < 0) return HotKeyManager().KeysOf(CurrentCommand());
  std::vector<uint32_t> out;
  for (const auto& p : HotKeyManager().ParamKeys[list])
    if (p.Value == CurrentValue()) out.push_back(p.Key);
  return out;
}

// Selecting the category row refills the command list through its signal, and the loop then looks
// for the command among the refilled rows. Commands without a category are ignored.
void THotKeysFrm::SelectCommand(int32_t id) {
  int c = FirstCategory(id);
  if (c < 0) return;
  categories_->setCurrentRow(c);
  for (int i = 0; i < commands_->count(); ++i)
    if (commands_->item(i)->data(Qt::UserRole).toInt() == id) commands_->setCurrentRow(i);
}

void THotKeysFrm::FillCommands() {
  commands_->clear();
  int list = CurrentList();
  if (list < 0) {
    std::vector<std::pair<std::string, int32_t>> entries;
    // Command categories are passed as a bit mask, one bit per row; row 3 gives 8.
    CommandManager().AddCategoryCommands(uint8_t(1u << categories_->currentRow()), entries);
    for (const auto& [hint, id] : entries) {
      auto* item = new QListWidgetItem(Qs(CommandManager().Name(id)));
      item->setToolTip(Qs(hint));
      item->setData(Qt::UserRole, id);
      item->setSizeHint(QSize(0, kRowHeight));
      commands_->addItem(item);
    }
  } else {
    // Each item shows a readable name from ParamName and keeps the raw value string as its data,
    // which CurrentValue and CurrentKeys compare against.
    QStringList values;
    if (list == 0) {
      values = QFontDatabase::families();
    } else if (list == 1) {
      for (int32_t s : OptionsHolder().Options.FontSizes) values << QString::number(s);
    } else {
      for (int32_t c : kColors) values << QString::number(c);
    }
    for (const QString& v : values) {
      auto* item = new QListWidgetItem(Qs(ParamName(list, Us(v))));
      item->setData(Qt::UserRole, v);
      item->setSizeHint(QSize(0, kRowHeight));
      commands_->addItem(item);
    }
  }
  // FillKeys is also called directly so the key list and defaults are reset even when the list
  // stays empty.
  if (commands_->count()) commands_->setCurrentRow(0);
  FillKeys();
}

void THotKeysFrm::FillKeys() {
  keys_->clear();
  for (uint32_t k : CurrentKeys()) {
    auto* item = new QListWidgetItem(Qs(KeyText(k)));
    item->setData(Qt::UserRole, k);
    keys_->addItem(item);
  }
  std::string defaults;
  // Only commands have defaults, so parameter values always show "(none)".
  if (int32_t id = CurrentCommand(); id > 0)
    for (uint32_t k : HotKeyManager().DefaultKeysOf(id)) defaults += (defaults.empty() ? "" : ", ") + KeyText(k);
  defaults_->setText(defaults.empty() ? "(none)" : Qs(defaults));
  remove_->setEnabled(keys_->count() > 0);
  assign_->setEnabled(keyEdit_->Key() != 0 && commands_->currentRow() >= 0);
}

// CheckAssign may refuse the key or ask first; after a Yes the key is freed from its current
// holder and then added. Parameter values get -1 as their command id. Afterwards the capture field
// is reset and cleared and the key list is refreshed.
void THotKeysFrm::Assign() {
  uint32_t key = keyEdit_->Key();
  if (!key || commands_->currentRow() < 0) return;
  int list = CurrentList();
  int32_t id = CurrentCommand();
  TAssignCheck check = CheckAssign(HotKeyManager(), list < 0 ? id : -1, CurrentName(), key);
  if (check.What == TAssignCheck::acRefused) {
    ShowMessage(check.Text, TPromptIcon::Warning);
    return;
  }
  if (check.What == TAssignCheck::acAsk) {
    if (Ask(check.Text, TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Question) != TPromptAnswer::Yes) return;
    HotKeyManager().FreeKey(key);
  }
  if (list < 0)
    HotKeyManager().AddKey(id, key);
  else
    HotKeyManager().ParamKeys[list].push_back({CurrentValue(), key});
  assigned_ = true;
  keyEdit_->SetKey(0);
  keyEdit_->clear();
  FillKeys();
}

// Runs for OK, Cancel, Esc and closing. Answering No to the question returns before QDialog::done,
// so the dialog stays open; otherwise OK saves the manager's keys and any other result restores
// the state from opening.
void THotKeysFrm::done(int result) {
  if (result == Accepted && keyEdit_->Key() && !assigned_ && commands_->currentRow() >= 0) {
    std::string q = Format("Are you sure that you want to close this dialog without assigning the \"%s\" hot key to "
                           "the \"%s\" command?",
                           KeyText(keyEdit_->Key()), CurrentName());
    if (Ask(q, TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Question) != TPromptAnswer::Yes) return;
  }
  if (result == Accepted)
    HotKeyManager().Save(OptionsHolder().Options);
  else
    HotKeyManager() = saved_;
  QDialog::done(result);
}

// The caller reads Key() after the dialog closes; Clear sets it to 0.
THotKeyForm::THotKeyForm(uint32_t key, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Hot Key");
  edit_ = new THotKeyEdit;
  edit_->SetKey(key);
  auto* label = new QLabel("&Hot key:");
  label->setBuddy(edit_);
  auto* choose = new QPushButton("...");
  choose->setToolTip("Choose from the list of unused hot keys");
  auto* clear = new QPushButton("&Clear");
  auto* text = new QLabel(
      "Click the \"Hot key\" box above, and press\nthe required hot key on your keyboard.\nOr click the three dots "
      "button in this dialog,\nto choose from the list of unused hot keys.");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit_, 1);
  row->addWidget(choose);
  row->addWidget(clear);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(text);
  layout->addWidget(buttons);
  connect(choose, &QPushButton::clicked, this, [this] {
    if (uint32_t k = ChooseUnusedHotKey(this)) edit_->SetKey(k);
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    edit_->SetKey(0);
    edit_->clear();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

uint32_t THotKeyForm::Key() const { return edit_->Key(); }

// Double-clicking or pressing Enter on an item accepts at once. The result is 0 on cancel or with
// an empty list, which callers treat as no key.
uint32_t ChooseUnusedHotKey(QWidget* parent) {
  QDialog d(parent);
  d.setWindowTitle("Unused Hot Keys");
  auto* list = new QListWidget;
  for (uint32_t k : HotKeyManager().FreeKeys(true)) {
    auto* item = new QListWidgetItem(Qs(KeyText(k)));
    item->setData(Qt::UserRole, k);
    list->addItem(item);
  }
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(list);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemActivated, &d, &QDialog::accept);
  d.resize(300, 400);
  if (d.exec() != QDialog::Accepted || !list->currentItem()) return 0;
  return list->currentItem()->data(Qt::UserRole).toUInt();
}

// Each line of the text is one "key<Tab>command" row, and a last line without a newline is still
// taken. Copy puts the unparsed text on the clipboard.
void ShowAssignedHotKeys(QWidget* parent) {
  QDialog d(parent);
  d.setWindowTitle("Assigned Hot Keys");
  auto* tree = new QTreeWidget;
  tree->setHeaderLabels({"Hot Key", "Command"});
  tree->setRootIsDecorated(false);
  std::string text = HotKeyManager().AssignedHotKeysText();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    size_t tab = line.find('\t');
    tree->addTopLevelItem(new QTreeWidgetItem({Qs(line.substr(0, tab)), Qs(line.substr(tab + 1))}));
  }
  tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* copy = new QPushButton("&Copy To Clipboard");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->addButton(copy, QDialogButtonBox::ActionRole);
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(tree);
  layout->addWidget(buttons);
  QObject::connect(copy, &QPushButton::clicked, &d, [text] { QApplication::clipboard()->setText(Qs(text)); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  d.resize(480, 560);
  d.exec();
}
