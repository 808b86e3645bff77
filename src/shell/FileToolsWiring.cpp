/*
 * Registers the file-level side commands with the command manager and copies the running program
 * with its shared data to a folder the user picks. Commands that need the document dispatcher get
 * it through a lambda that throws TAbort, instead of running the action, when the main form has
 * none.
 */
#include "shell/FileToolsWiring.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressDialog>
#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "settings/DataFolders.h"
#include "shell/BatchConversionForm.h"
#include "shell/FileAssociationsForm.h"
#include "shell/MainForm.h"
#include "shell/PortableCopy.h"
#include "shell/ZipAndMail.h"

namespace fs = std::filesystem;

namespace {
void CopyToRemovableDrive(QWidget* parent) {
  QString chosen = QFileDialog::getExistingDirectory(parent, "Copy to Removable Drive");
  if (chosen.isEmpty()) return;
  const fs::path target = fs::path(chosen.toStdString());
  const TDataFolderPaths& paths = DataFolders().Paths();
  // A non-empty text is the reason the target is refused, and it is shown as the warning.
  std::string refused = CheckPortableTarget(target, paths.ProgramFolder, paths.SharedData);
  if (!refused.empty()) {
    ShowMessage(refused, TPromptIcon::Warning);
    return;
  }
  std::error_code ec;
  // On Linux this link names the running program file.
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw TError("Cannot find the program file.");
  std::vector<TCopyStep> steps = PortableCopyPlan(program, paths.SharedData, target);
  uintmax_t total = 0, done = 0;
  for (const TCopyStep& s : steps) total += s.Size;
  // Progress in KiB keeps the total inside an int.
  QProgressDialog progress("Copying...", "Cancel", 0, int(total / 1024 + 1), parent);
  progress.setWindowTitle("Copy to Removable Drive");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  for (const TCopyStep& s : steps) {
    progress.setLabelText(QString::fromStdString(s.To.filename().string()));
    progress.setValue(int(done / 1024));
    // Lets a Cancel click be seen between files. Cancelling stops before the next step and leaves
    // the files already copied.
    QApplication::processEvents();
    if (progress.wasCanceled()) return;
    CopyStep(s);
    done += s.Size;
  }
  // The settings file beside the program keeps it portable on any drive.
  fs::path ini = target / "Korvelin.ini";
  // An existing settings file is kept; an error from exists counts as missing, so an empty file is
  // written.
  if (!fs::exists(ini, ec)) WriteFileAtomic(ini, std::string_view());
  progress.setValue(progress.maximum());
  ShowMessage(Format("Korvelin was copied to \"%s\". Started from there, it keeps its settings and data in that folder.",
                     target.string()));
}
}  // namespace

void WireFileTools(TMainForm& main) {
  TCommandManager& m = CommandManager();
  TMainForm* w = &main;
  // The dispatcher is read when the command runs, not when it is registered.
  auto dispatcher = [w]() -> TDocDispatcher& {
    if (!w->Dispatcher()) throw TAbort();
    return *w->Dispatcher();
  };
  m.Register(650, [w] { ShowFileAssociations(w); });
  m.Register(233, [w] { RunBatchConversion(w); });
  m.Register(202, [dispatcher] { SaveAsZip(dispatcher(), false); });
  m.Register(225, [dispatcher] { SaveAsZip(dispatcher(), true); });
  m.Register(300, [dispatcher] { SendByEmail(dispatcher(), false, false); });
  m.Register(305, [dispatcher] { SendByEmail(dispatcher(), false, true); });
  m.Register(320, [dispatcher] { SendByEmail(dispatcher(), true, false); });
  m.Register(325, [dispatcher] { SendByEmail(dispatcher(), true, true); });
  m.Register(101210, [] {
    ShowMessage("Korvelin does not check for updates itself and never connects to the network: "
                "updates come from your system's package manager.");
  });
  m.Register(655, [w] { CopyToRemovableDrive(w); });
}
