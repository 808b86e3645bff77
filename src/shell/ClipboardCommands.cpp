/*
 * Registers the clipboard commands that open windows and fills the Paste and Insert File
 * drop-downs. Paste Special shows the clipboard manager's paste choices in a dialog and pastes the
 * chosen MIME type. Insert File asks for one file, starting in the folder of the first recent
 * insertion, and InsertFileNamed inserts it and records it in the recent insert list. Each
 * drop-down action looks up the current document and clipboard manager again when it fires, rather
 * than keeping the pointer given when the menu was filled.
 */
#include "shell/ClipboardCommands.h"

#include <QApplication>
#include <QMenu>

#include "base/Format.h"
#include "base/Prompt.h"
#include "clipboard/ClipFormats.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/InsertFile.h"
#include "commands/CommandManager.h"
#include "commands/Menus.h"
#include "editing/Operation.h"
#include "platform/FileDialogs.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DropDowns.h"
#include "shell/Hyperlinks.h"
#include "shell/SpellingMenu.h"
#include "shell/PasteSpecialForm.h"

namespace fs = std::filesystem;

namespace {
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
TOptions& Opts() { return OptionsHolder().Options; }

void PasteSpecial(TDoc& doc) {
  TClipboardManager* clip = ClipboardManager();
  // With no clipboard manager or no paste choices the command ends without showing a dialog.
  if (!clip) return;
  std::vector<TPasteChoice> choices = clip->PasteChoices();
  if (choices.empty()) return;
  TPasteSpecialForm form(std::move(choices), QApplication::activeWindow());
  if (form.exec() != QDialog::Accepted) return;
  const std::string mime = form.Chosen();
  // An empty choice pastes nothing; IsTextMime decides the third argument of Paste from the chosen
  // type.
  if (!mime.empty()) clip->Paste(doc, mime, IsTextMime(mime));
}

void InsertFileCommand(TDoc& doc) {
  TFileDialogRequest r;
  r.Title = "Insert File";
  r.Filters = {"All Documents|*.rtf;*.doc;*.docx;*.cod;*.txt;*.odt;*.wri",
               "Rich Text Format (*.rtf)|*.rtf",
               "MS Word (*.doc;*.docx)|*.doc;*.docx",
               "Encrypted (*.cod)|*.cod",
               "Plain Text (*.txt)|*.txt",
               "OpenDocument Text (*.odt)|*.odt",
               "Write (*.wri)|*.wri",
               "All Files|*"};
  const auto& recent = Opts().InsertDoc_Files.Names();
  // With an empty recent list the dialog's Folder is left unset.
  if (!recent.empty()) r.Folder = fs::path(recent.front()).parent_path().string();
  TQtFileDialogs dialogs(QApplication::activeWindow());
  const std::vector<std::string> names = dialogs.Open(r);
  // Only the first chosen name is inserted.
  if (!names.empty()) InsertFileNamed(doc, names.front());
}

void FillInsertFileMenu(QMenu* menu, TDoc* doc) {
  auto& list = Opts().InsertDoc_Files;
  for (const std::string& name : list.Names()) {
    QAction* a = menu->addAction(Qs(CaptionFromText(name)));
    a->setEnabled(doc != nullptr);
    // The name is captured by value; with no current document when the entry fires, nothing
    // happens.
    QObject::connect(a, &QAction::triggered, menu, [name] {
      if (TDoc* d = CommandManager().Document()) InsertFileNamed(*d, name);
    });
  }
  if (list.Names().empty()) return;
  menu->addSeparator();
  QObject::connect(menu->addAction("Remove &Obsolete"), &QAction::triggered, menu, [] {
    std::error_code ec;
    // Keeps only the names that are still regular files; the error_code overload makes an
    // unreadable name count as vanished instead of throwing.
    Opts().InsertDoc_Files.DropVanished([&](const std::string& f) { return fs::is_regular_file(f, ec); },
                                        [](const std::string&) { return false; });
  });
  QObject::connect(menu->addAction("Remove &All"), &QAction::triggered, menu,
                   [] { Opts().InsertDoc_Files.Assign({}); });
}
}  // namespace

bool InsertFileNamed(TDoc& doc, const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    // A missing path or a directory shows an error and returns false without touching the recent
    // list.
    ShowMessage(Format("Cannot open file \"%s\".", file.string()), TPromptIcon::Error);
    return false;
  }
  InsertFiles(doc, {file}, okInsertFile);
  // Names are stored absolute and lexically normalized, so "docs/../a.rtf" from the working folder
  // becomes "<working folder>/a.rtf"; DocsToKeep is raised to at least 1 here.
  Opts().InsertDoc_Files.Add(fs::absolute(file).lexically_normal().string(), std::max(Opts().DocsToKeep, 1));
  return true;
}

void FillPasteMenu(QMenu* menu, TDoc* doc) {
  TClipboardManager* clip = ClipboardManager();
  if (!clip) return;
  for (const TPasteChoice& c : clip->PasteChoices()) {
    QAction* a = menu->addAction(Qs(c.Caption));
    a->setEnabled(doc != nullptr);
    const std::string mime = c.Mime;
    QObject::connect(a, &QAction::triggered, menu, [mime] {
      TClipboardManager* m = ClipboardManager();
      if (TDoc* d = CommandManager().Document(); d && m) m->Paste(*d, mime, IsTextMime(mime));
    });
  }
  const auto& history = clip->History();
  if (!history.empty()) {
    menu->addSeparator();
    // Each history action captures only its index, so it pastes whatever entry sits at that index
    // when it fires.
    for (size_t i = 0; i < history.size(); ++i) {
      QAction* a = menu->addAction(Qs(CaptionFromText(history[i].Caption)));
      a->setEnabled(doc != nullptr);
      QObject::connect(a, &QAction::triggered, menu, [i] {
        TClipboardManager* m = ClipboardManager();
        if (TDoc* d = CommandManager().Document(); d && m) m->PasteHistoryItem(*d, int(i));
      });
    }
    menu->addSeparator();
    QObject::connect(menu->addAction("Clear Clipboard History"), &QAction::triggered, menu,
                     [] { ExecuteCommandShowingErrors(355); });
  }
}

void RegisterClipboardCommands(TCommandManager& m) {
  m.Register(
      3400, [&m] { if (TDoc* d = m.Document()) PasteSpecial(*d); },
      [&m] {
        TClipboardManager* clip = ClipboardManager();
        // Enabled only with a document, a clipboard manager, and at least one paste choice derived
        // from the clipboard's current formats.
        return m.Document() && clip && !PasteChoicesOf(clip->Formats()).empty();
      });
  m.Register(3620, [&m] { if (TDoc* d = m.Document()) InsertFileCommand(*d); }, [&m] { return m.Document() != nullptr; });
  RegisterSpellingCommands(m);
  RegisterHyperlinkCommands(m);
  // The Paste drop-down hangs on command 3360; the Insert File drop-down shares 3620 with its
  // command.
  SetDropDownFiller(3360, [&m](QMenu* menu) { FillPasteMenu(menu, m.Document()); });
  SetDropDownFiller(3620, [&m](QMenu* menu) { FillInsertFileMenu(menu, m.Document()); });
}
