#pragma once
// What a document needs from the program around it: the dispatcher that
// counts critical actions, the window that shows it, the caption refresh.
// Without a host (tests, headless runs) these calls do nothing.
#include <string>

class TDoc;

// The window that shows a document.
class TDocWindow {
 public:
  virtual ~TDocWindow() = default;
  // The document goes away; the window closes without it.
  virtual void DocumentDestroyed() = 0;
};

class TDocHost {
 public:
  virtual ~TDocHost() = default;
  virtual TDocWindow* CreateWindow(TDoc& doc) = 0;
  virtual void StartCriticalAction(TDoc& doc) = 0;
  virtual void FinishCriticalAction() = 0;
  virtual void ModifiedChanged(TDoc& doc) = 0;
  virtual void DocumentDestroyed(TDoc& doc) = 0;
  // True while a fatal-error recovery runs.
  virtual bool InFatalRecovery() const = 0;
  virtual bool Terminating() const = 0;
};

TDocHost* DocHost();
void SetDocHost(TDocHost* host);
