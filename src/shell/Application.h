#pragma once
// The application object and the start-up / shutdown sequence.
#include <QApplication>
#include <memory>

#include "shell/CommandLine.h"

class TClipboardManager;
class TMainForm;
class TOptionsHolder;
class TDocDispatcher;
class TInstanceServer;
struct TInstanceRequest;
class TQtClipboard;

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;
  // No exception crosses the event loop: it goes to the error path here.
  bool notify(QObject* receiver, QEvent* event) override;

  static TApplication* Instance();
  const TCommandLine& CommandLine() const { return commandLine_; }
  bool StartingUp() const { return startingUp_; }
  bool Terminating() const { return terminating_; }
  TMainForm* MainForm() const { return mainForm_; }
  TDocDispatcher* Dispatcher() const { return dispatcher_.get(); }

  // Runs start-up, the loop and shutdown; the process exit status.
  int Run();

 private:
  void StartUp();
  void StartUpCompleted();
  void StartClipboard();
  void ShutDown();
  void ExitActions();
  void HandleException(const char* message);
  void FatalRecovery(const char* message);
  // Hands the documents to a running instance; true when all were taken.
  bool HandOver();
  uint8_t AnswerRequest(const TInstanceRequest& request);
  void SessionEnd();

  TCommandLine commandLine_;
  std::unique_ptr<TOptionsHolder> options_;
  std::unique_ptr<TDocDispatcher> dispatcher_;
  TInstanceServer* server_ = nullptr;
  std::unique_ptr<TQtClipboard> clipboardPlatform_;
  std::unique_ptr<TClipboardManager> clipboard_;
  bool optionsLoaded_ = false;
  TMainForm* mainForm_ = nullptr;
  bool startingUp_ = true;
  bool terminating_ = false;
};

int RunGui(int argc, char** argv);
