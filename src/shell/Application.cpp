#include "shell/Application.h"

#include <QTimer>
#include <cstdio>
#include <exception>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "platform/QtImageDecoders.h"
#include "platform/QtPrompter.h"
#include "shell/MainForm.h"
#include "shell/Version.h"

namespace {
TQtPrompter g_qtPrompter;
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kApplicationTitle));
  setApplicationVersion("1.6.5.9");
  SetPrompter(&g_qtPrompter);
  InstallQtImageDecoders();
}

TApplication::~TApplication() {
  RemoveQtImageDecoders();
  SetPrompter(nullptr);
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

  mainForm_ = new TMainForm();
  mainForm_->SetCloseWithoutQuestions(commandLine_.Has(swShutDown));
  if (commandLine_.Has(swMaximized))
    mainForm_->showMaximized();
  else
    mainForm_->show();

  // The last start-up steps run inside the loop.
  QTimer::singleShot(0, this, [this] { StartUpCompleted(); });
}

void TApplication::StartUpCompleted() {
  startingUp_ = false;
  if (commandLine_.Has(swShutDown)) {
    mainForm_->close();
    return;
  }
}

void TApplication::ShutDown() {
  terminating_ = true;
  delete mainForm_;
  mainForm_ = nullptr;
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
