#include "shell/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "clipboard/ClipboardManager.h"
#include "commands/CommandManager.h"
#include "formats/Driver.h"
#include "formats/Templates.h"
#include "formats/rtf/ListGalleryRtf.h"
#include "platform/QtClipboard.h"
#include "platform/QtImageDecoders.h"
#include "platform/QtPrompter.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/EditCommandsWiring.h"
#include "shell/OptionsWiring.h"
#include "shell/PasswordForms.h"
#include "shell/MainForm.h"
#include "shell/TextEngine.h"
#include "shell/Version.h"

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
  sw.FileName = cl.Value(swSettingsFileName, "Korvelin.ini");
  return sw;
}

// What the option defaults and limits depend on: the screen, the user, the locale.
void FillOptionEnv(TOptionEnv& env, const TCommandLine& cl) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect all = screen->geometry(), work = screen->availableGeometry();
    env.ScreenWidth = all.width(), env.ScreenHeight = all.height();
    env.WorkLeft = work.left(), env.WorkTop = work.top();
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

// Without a real display a message box would wait forever for a click.
bool HasDisplay() {
  QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kApplicationTitle));
  setApplicationVersion("1.6.5.9");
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
  if (TEncryptionManager::Instance().Prompter() == &g_passwords) TEncryptionManager::Instance().SetPrompter(nullptr);
  SetOptionsHolder(nullptr);
}

TApplication* TApplication::Instance() { return static_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::HandleException(const char* message) {
  ShowMessage(Format("Exception:\r%s", message), TPromptIcon::Error);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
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
  for (int i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toStdString());
  commandLine_ = TCommandLine(std::move(args));

  // The settings store, the version of the last run and a first-run preset.
  options_ = std::make_unique<TOptionsHolder>(SettingsSwitches(commandLine_), DataFolders().Paths());
  SetOptionsHolder(options_.get());
  options_->Env.Version = kVersionNumber;
  options_->ReadLastRunVer();

  CreateTextEngine(this);
  mainForm_ = new TMainForm();
  mainForm_->SetCloseWithoutQuestions(commandLine_.Has(swShutDown));

  FillOptionEnv(options_->Env, commandLine_);
  options_->Load();
  optionsLoaded_ = true;
  // Plain text takes its look from the template the options name for it;
  // other formats without their own from the normal template.
  SetTemplateFinder([holder = options_.get()](int format) {
    const TOptions& o = holder->Options;
    std::string name = format == fcTxt ? o.Template_TXT : "Normal.rtf";
    return std::filesystem::path(holder->Folders().Templates) / name;
  });
  ApplyOptions(options_->Options);
  // The menu bar, the hot keys and the commands of the shell.
  new TCommandMenus(mainForm_);
  StartClipboard();

  if (commandLine_.Has(swMaximized))
    mainForm_->showMaximized();
  else
    mainForm_->show();

  // The last start-up steps run inside the loop.
  QTimer::singleShot(0, this, [this] { StartUpCompleted(); });
}

void TApplication::StartClipboard() {
  clipboardPlatform_ = std::make_unique<TQtClipboard>();
  clipboard_ = std::make_unique<TClipboardManager>(*clipboardPlatform_);
  clipboard_->HistoryOn = options_->Options.ClprdHstr;
  clipboard_->MaxHistory = options_->Options.DocsToKeep;
  clipboardPlatform_->Changed = [m = clipboard_.get()] { m->ClipboardChanged(); };
  SetClipboardManager(clipboard_.get());
  RegisterEditCommands(CommandManager());
}

void TApplication::StartUpCompleted() {
  startingUp_ = false;
  // The templates folder gets its default templates (not when settings are not saved).
  if (!commandLine_.Has(swDontSaveSettings)) EnsureTemplates(options_->Folders().Templates);
  if (commandLine_.Has(swShutDown)) {
    mainForm_->close();
    return;
  }
}

void TApplication::ShutDown() {
  terminating_ = true;
  if (optionsLoaded_) {
    try {
      options_->Save();
    } catch (const std::exception& e) {
      ShowMessage(e.what(), TPromptIcon::Error);
    }
  }
  delete mainForm_;
  mainForm_ = nullptr;
  SetClipboardManager(nullptr);
  clipboard_.reset();
  clipboardPlatform_.reset();
  DestroyTextEngine();
}

int TApplication::Run() {
  int status = 0;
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
  TApplication app(argc, argv);
  return app.Run();
}
