/*
 * Runs the whole GUI lifetime. The constructor installs the prompters, image decoders and
 * application identity, and Run calls StartUp, the event loop and ShutDown, turning exceptions
 * into messages. StartUp reads the settings store and last run version first, and may hand the
 * documents to a running instance and stop. Otherwise it builds the text engine, main form,
 * instance server and dispatcher, loads options, wires commands, runs the opening sequence and
 * leaves StartUpCompleted to the first loop pass. ShutDown and SessionEnd save options only when
 * they were loaded, and free the dispatcher before the windows.
 */
#include "shell/Application.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QLocale>
#include <QSessionManager>
#include <filesystem>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "base/Errors.h"
#include "base/TempFolder.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "clipboard/ClipboardManager.h"
#include "commands/CommandManager.h"
#include "formats/Driver.h"
#include "formats/Templates.h"
#include "formats/rtf/ListGalleryRtf.h"
#include "model/Document.h"
#include "platform/FileDialogs.h"
#include "platform/InstanceChannel.h"
#include "platform/QtClipboard.h"
#include "platform/QtImageDecoders.h"
#include "platform/QtPrompter.h"
#include "settings/OptionsHolder.h"
#include "shell/DocDispatcher.h"
#include "shell/BackupForms.h"
#include "shell/FavoritesForms.h"
#include "shell/HelpForms.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/FileToolsWiring.h"
#include "shell/FindWiring.h"
#include "shell/PrintCommands.h"
#include "shell/ClipboardCommands.h"
#include "shell/EditCommandsWiring.h"
#include "shell/OptionsWiring.h"
#include "shell/PasswordForms.h"
#include "shell/MainForm.h"
#include "shell/ControlBoard.h"
#include "shell/DocBarWidget.h"
#include "shell/StatusBar.h"
#include "shell/ToolbarManager.h"
#include "shell/TextEngine.h"
#include "shell/Version.h"

std::string_view IconResource(std::string_view name);

namespace {
TQtPrompter g_qtPrompter;
TQtPasswordPrompter g_passwords;

TSettingsSwitches SettingsSwitches(const TCommandLine& cl) {
  TSettingsSwitches sw;
  sw.DontLoad = cl.Has(swDontLoadSettings);
  sw.LoadFromIni = cl.Has(swLoadSettingsFromIni);
  sw.LoadFromReg = cl.Has(swLoadSettingsFromReg);
  sw.DontSave = cl.Has(swDontSaveSettings);
  sw.SaveToIni = cl.Has(swSaveSettingsToIni);
  sw.SaveToReg = cl.Has(swSaveSettingsToReg);
  // Every other switch keeps its false default from TSettingsSwitches.
  sw.FileName = cl.Value(swSettingsFileName, "Korvelin.ini");
  return sw;
}

// What the option defaults and limits depend on: the screen, the user, the locale.
void FillOptionEnv(TOptionEnv& env, const TCommandLine& cl) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect all = screen->geometry(), work = screen->availableGeometry();
    env.ScreenWidth = all.width(), env.ScreenHeight = all.height();
    env.WorkLeft = work.left(), env.WorkTop = work.top();
    // QRect right() and bottom() are inclusive, so one is added to get exclusive edges. Example: a
    // work area 1920 wide starting at 0 gives WorkRight 1920.
    env.WorkRight = work.right() + 1, env.WorkBottom = work.bottom() + 1;
  }
  const char* user = std::getenv("USER");
  if (!user || !*user)
    if (const passwd* pw = getpwuid(getuid())) user = pw->pw_name;
  env.UserName = user ? user : "";
  env.Metric = QLocale().measurementSystem() == QLocale::MetricSystem;
  env.Restored = cl.Has(swRestored);
  env.Maximized = cl.Has(swMaximized);
  env.OnRemovable = [](const std::string& path) { return IsRemovableDevice(DeviceFactsOf(path)); };
}

// The installed theme icon, else our own drawing built into the program (build tree, portable).
QIcon ApplicationIcon() {
  QPixmap built;
  std::string_view svg = IconResource("APP");
  built.loadFromData(reinterpret_cast<const uchar*>(svg.data()), uint(svg.size()), "SVG");
  // fromTheme returns the built-in drawing when the theme has no "korvelin" icon.
  return QIcon::fromTheme("korvelin", QIcon(built));
}

// Without a real display a message box would wait forever for a click.
bool HasDisplay() {
  QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kApplicationTitle));
  setApplicationVersion("1.6.5.9");
  setDesktopFileName("korvelin");
  setWindowIcon(ApplicationIcon());
  // Without a display the Qt prompters are not installed, so no message box waits for input.
  if (HasDisplay()) {
    SetPrompter(&g_qtPrompter);
    TEncryptionManager::Instance().SetPrompter(&g_passwords);
  }
  InstallQtImageDecoders();
  InstallListGalleryCodec();
}

TApplication::~TApplication() {
  SetTemplateFinder({});
  RemoveQtImageDecoders();
  SetPrompter(nullptr);
  // The prompter is cleared only if it is still the one installed by the constructor.
  if (TEncryptionManager::Instance().Prompter() == &g_passwords) TEncryptionManager::Instance().SetPrompter(nullptr);
  // The holder is a member freed after this body, so the global pointer is cleared to stop
  // OptionsHolder() from returning it.
  SetOptionsHolder(nullptr);
}

TApplication* TApplication::Instance() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::HandleException(const char* message) {
  // During a structural change the document is closed, and perhaps saved, instead of the error
  // only being reported.
  if (dispatcher_ && dispatcher_->InCriticalAction()) {
    FatalRecovery(message);
    return;
  }
  ShowMessage(Format("Exception:\r%s", message), TPromptIcon::Error);
}

// An exception inside a structural change: the document is taken to be damaged.
void TApplication::FatalRecovery(const char* message) {
  TDocDispatcher& d = *dispatcher_;
  // This guard stops an exception raised while recovering from starting a second recovery.
  if (d.InFatalRecovery()) return;
  d.SetFatalRecovery(true);
  TDoc* doc = d.CriticalDoc();
  // The window state is saved before minimizing so it can be restored at the end.
  Qt::WindowStates state = mainForm_ ? mainForm_->windowState() : Qt::WindowNoState;
  if (doc) {
    // Its pending work is dropped.
    if (doc->FlagStackDepth()) doc->PopFlags(int(doc->FlagStackDepth()));
    if (mainForm_) mainForm_->showMinimized();
    std::string name = doc->FileName.filename().string();
    ShowMessage(Format("Exception with message\r\"%s\"\rraised while executing sensitive operation. Document "
                       "\"%s\" will be closed.",
                       message, name),
                TPromptIcon::Error);
    if (doc->Modified() && !doc->Settings.ClipLibrary &&
        Ask(Format("Document \"%s\" was modified. Korvelin could try to save it under a different name. Would you "
                   "like to save this document under a different name?",
                   name),
            TPromptButtons::YesNo, TPromptAnswer::Yes) == TPromptAnswer::Yes) {
      // Failures of the emergency save and of closing are swallowed, so the critical state is
      // always reset below.
      try {
        d.EmergencySave(*doc);
      } catch (...) {
      }
    }
    try {
      d.CloseDoc(*doc, true);
    } catch (...) {
    }
  }
  d.ResetCriticalActions();
  d.SetFatalRecovery(false);
  if (mainForm_) mainForm_->setWindowState(state);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    // A TAbort ends the event silently, other exceptions go to HandleException, and either way the
    // event counts as unhandled.
    return QApplication::notify(receiver, event);
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    HandleException(e.what());
  } catch (...) {
    HandleException("Unknown error");
  }
  return false;
}

void TApplication::StartUp() {
  QStringList qargs = arguments();
  std::vector<std::string> args;
  // Index 0 is the program name.
  for (int i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toStdString());
  commandLine_ = TCommandLine(std::move(args));

  // The settings store, the version of the last run and a first-run preset.
  options_ = std::make_unique<TOptionsHolder>(SettingsSwitches(commandLine_), DataFolders().Paths());
  SetOptionsHolder(options_.get());
  // The version is set before ReadLastRunVer, which puts it in place of a stored 0.
  options_->Env.Version = kVersionNumber;
  options_->ReadLastRunVer();

  // A running instance takes the documents when it can.
  if (!commandLine_.Has(swAssociate) && HandOver()) throw TAbort();

  // This is reached only when no running instance took every document. A full handover throws
  // TAbort while optionsLoaded_ is still false, so ShutDown writes no settings.
  CreateTextEngine(this);
  mainForm_ = new TMainForm();
  mainForm_->SetCloseWithoutQuestions(commandLine_.Has(swShutDown));
  // The form reports itself busy while starting up or terminating.
  mainForm_->ExtraBusy = [this] { return startingUp_ || terminating_; };
  server_ = new TInstanceServer(InstanceFolder(), [this](const TInstanceRequest& r) { return AnswerRequest(r); },
                                this);

  dispatcher_ = std::make_unique<TDocDispatcher>();
  dispatcher_->Dialogs = new TQtFileDialogs(mainForm_);
  mainForm_->SetDispatcher(dispatcher_.get());

  // The environment is filled before Load because option defaults and limits depend on the screen,
  // user and locale.
  FillOptionEnv(options_->Env, commandLine_);
  options_->Load();
  // This flag guards both saves, so options that were never loaded are never written back.
  optionsLoaded_ = true;
  // Plain text takes its look from the template the options name for it;
  // other formats without their own from the normal template.
  SetTemplateFinder([holder = options_.get()](int format) {
    const TOptions& o = holder->Options;
    std::string name = format == fcTxt ? o.Template_TXT : "Normal.rtf";
    return std::filesystem::path(holder->Folders().Templates) / name;
  });
  ApplyOptions(options_->Options);
  mainForm_->SetBaseCaption(mainForm_->windowTitle());
  connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& m) {
    // The session end is refused unless the project closes. Otherwise the session and settings are
    // stored and the window closes without questions.
    if (!mainForm_ || !dispatcher_ || !dispatcher_->CloseProject()) {
      m.cancel();
      return;
    }
    SessionEnd();
  });
  // The menu bar, the hot keys and the commands of the shell.
  auto* menus = new TCommandMenus(mainForm_);
  WireMainFormCommands(*menus, *mainForm_);
  WireFindCommands(*mainForm_);
  WirePrintCommands(mainForm_);
  WireFileTools(*mainForm_);
  WireBackupCommands(mainForm_, *dispatcher_);
  WireFavoriteCommands(*menus, *dispatcher_, mainForm_);
  WireHelpCommands(mainForm_);
  new TToolbarManager(*menus, *mainForm_);
  new TStatusBar(*menus, *mainForm_);
  new TControlBoard(*menus, *mainForm_);
  new TDocBar(*menus, *mainForm_);
  StartClipboard();

  // Show early when there is something to show, else after the opening sequence.
  bool safeCopies = dispatcher_->FindSafeCopies();
  const TOptions& o = options_->Options;
  // The window is shown before the opening sequence when safe copies, documents to reload or a
  // start mode give it work. A print-to start is always shown afterwards, minimized.
  bool early = safeCopies || (o.ReloadDocs && !o.DocsToReload.empty()) || commandLine_.StartMode != 0;
  auto show = [this] {
    if (commandLine_.Has(swPrintTo))
      mainForm_->showMinimized();
    else if (commandLine_.Has(swMaximized) || options_->Options.MainWnd_State == 2)
      mainForm_->showMaximized();
    else
      mainForm_->show();
  };
  if (early && !commandLine_.Has(swPrintTo)) show();

  TOpeningContext context;
  context.StartMode = commandLine_.StartMode;
  context.Documents = commandLine_.Documents;
  context.DontCreateNewDoc = commandLine_.Has(swDontCreateNewDoc);
  context.DontSaveSettings = commandLine_.Has(swDontSaveSettings);
  context.Portable = options_->Folders().Portable;
  dispatcher_->RunOpeningSequence(context);

  // The last start-up steps run inside the loop.
  QTimer::singleShot(0, this, [this] { StartUpCompleted(); });
  if (!early || commandLine_.Has(swPrintTo)) show();
}

bool TApplication::HandOver() {
  uint8_t mode = commandLine_.StartMode;
  // Documents stay local when there is no start mode, when mode 2 prints directly, or when any
  // document has the ".kdpr" extension.
  if (mode == 0) return false;
  if (mode == 2 && (commandLine_.Has(swPrintTo) || commandLine_.Has(swNoPrintDialog))) return false;
  for (const std::string& d : commandLine_.Documents)
    if (std::filesystem::path(d).extension() == ".kdpr") return false;
  TInstanceClient client(InstanceFolder());
  if (!client.Find()) return false;
  // This is asked first so the other instance can be minimized again after a mode 2 request.
  int minimized = client.Send(irIsMinimized);
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  // An activation token is forwarded only when it is shorter than 256 bytes, and otherwise an
  // empty text is sent.
  client.Send(irActivate, token && std::strlen(token) < 256 ? token : "");
  std::vector<std::string> refused;
  for (const std::string& d : commandLine_.Documents)
    if (client.Send(mode == 1 ? irOpen : irOpenPrint, d) != 1) refused.push_back(d);
  if (mode == 2 && minimized == 1) client.Send(irMinimize);
  if (refused.empty()) return true;
  // What the other instance did not take opens here.
  commandLine_.Documents = refused;
  return false;
}

uint8_t TApplication::AnswerRequest(const TInstanceRequest& r) {
  // Returns 0, taking nothing, while shutting down, while a modal window is open, or when this
  // instance itself runs with start mode 2.
  if (terminating_ || !mainForm_ || !dispatcher_ || commandLine_.StartMode == 2 || activeModalWidget() ||
      dispatcher_->Terminating())
    return 0;
  switch (r.Code) {
    case irActivate:
      if (!r.Text.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(r.Text));
      if (mainForm_->isMinimized()) mainForm_->showNormal();
      mainForm_->raise();
      mainForm_->activateWindow();
      if (!mainForm_->isActiveWindow()) QApplication::alert(mainForm_);
      return 0;
    case irMayTake:
      // The reply is 1 only when the form accepts input, the document limit is not reached and no
      // document is being read.
      return mainForm_->isEnabled() && dispatcher_->DocCount() < TDocDispatcher::kMaxDocs &&
                     !(dispatcher_->DispatchFlags & TDocDispatcher::dfReading)
                 ? 1
                 : 0;
    case irOpen:
    case irOpenPrint: {
      bool opened = dispatcher_->OpenByName(r.Text);
      mainForm_->raise();
      mainForm_->activateWindow();
      if (opened && r.Code == irOpenPrint) {
        // Two commands run by number on the opened document for a print request.
        mainForm_->ExecuteCommand(280);
        mainForm_->ExecuteCommand(140);
      }
      return opened ? 1 : 0;
    }
    case irIsMinimized: return mainForm_->isMinimized() ? 1 : 0;
    case irMinimize: mainForm_->showMinimized(); return 0;
    default: return 0;
  }
}

void TApplication::SessionEnd() {
  // The session is stored before the documents close, and save failures stay silent here.
  dispatcher_->StoreSession();
  if (optionsLoaded_) {
    try {
      options_->Save();
    } catch (const std::exception&) {
    }
  }
  dispatcher_->CloseAll(true);
  mainForm_->SetCloseWithoutQuestions(true);
  mainForm_->close();
}

void TApplication::StartClipboard() {
  clipboardPlatform_ = std::make_unique<TQtClipboard>();
  clipboard_ = std::make_unique<TClipboardManager>(*clipboardPlatform_);
  // These settings are copied once from the loaded options.
  clipboard_->HistoryOn = options_->Options.ClprdHstr;
  clipboard_->MaxHistory = options_->Options.DocsToKeep;
  clipboardPlatform_->Changed = [m = clipboard_.get()] { m->ClipboardChanged(); };
  SetClipboardManager(clipboard_.get());
  RegisterEditCommands(CommandManager());
  RegisterClipboardCommands(CommandManager());
}

void TApplication::StartUpCompleted() {
  startingUp_ = false;
  // With the shut-down switch the program closes as soon as start-up finishes, without questions,
  // as set in StartUp.
  if (commandLine_.Has(swShutDown)) {
    mainForm_->close();
    return;
  }
  mainForm_->RefreshCaption();
}

void TApplication::ShutDown() {
  // This is set first, so AnswerRequest refuses requests and the form reports busy during
  // teardown.
  terminating_ = true;
  if (dispatcher_) dispatcher_->SetTerminating(true);
  if (optionsLoaded_) {
    try {
      options_->Save();
    } catch (const std::exception& e) {
      ShowMessage(e.what(), TPromptIcon::Error);
    }
  }
  // The dispatcher first (its documents close without questions), then the windows.
  if (dispatcher_) {
    // The dialogs object is freed explicitly, before the dispatcher that points to it.
    delete dispatcher_->Dialogs;
    dispatcher_.reset();
  }
  // The server goes before the form, so no request reaches a deleted window.
  delete server_;
  server_ = nullptr;
  delete mainForm_;
  mainForm_ = nullptr;
  // The manager is unregistered before it is freed.
  SetClipboardManager(nullptr);
  clipboard_.reset();
  clipboardPlatform_.reset();
  DestroyTextEngine();
  ExitActions();
}

// Temporary folders of this user's sessions that ended without cleaning up,
// unless another instance still runs.
void TApplication::ExitActions() {
  std::filesystem::path folder = InstanceFolder();
  if (OtherInstanceRunning(folder)) return;
  std::error_code ec;
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
  std::string prefix = "korvelin-" + std::to_string(::getuid()) + "-L-";
  // Errors in listing or removing are ignored through ec.
  for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
    std::string name = e.path().filename().string();
    // Only entries with this user's prefix are considered, and a symbolic link with that name is
    // skipped.
    if (name.rfind(prefix, 0) != 0 || e.is_symlink(ec) || !e.is_directory(ec)) continue;
    if (TempFolderAbandoned(e.path())) std::filesystem::remove_all(e.path(), ec);
  }
}

int TApplication::Run() {
  int status = 0;
  // A TAbort from a handover ends with status 0, and any other exception is reported and gives 1.
  // ShutDown runs in every case and copes with members that start-up never created.
  try {
    StartUp();
    status = exec();
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    HandleException(e.what());
    status = 1;
  }
  ShutDown();
  return status;
}

int RunGui(int argc, char** argv) {
  // The application object lives on the stack, so its destructor runs after Run returns and undoes
  // the constructor's installs.
  TApplication app(argc, argv);
  return app.Run();
}
