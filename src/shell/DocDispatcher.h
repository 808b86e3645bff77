#pragma once
// TDocDispatcher: the open documents and everything that opens or closes one:
// the opening sequence, open by name (documents, pictures, projects), the
// limit, new documents from templates, closing with its question, the save
// flows, critical actions, recent files, the session list and safe copies.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/DocOptions.h"
#include "model/DocHost.h"
#include "shell/SafeCopies.h"

class TDoc;
class TFileDialogs;
class TCommandLine;

// What the dispatcher asks of the main window; without one (tests) documents
// have no windows and the last opened one is active.
class TWindowHost {
 public:
  virtual ~TWindowHost() = default;
  virtual TDocWindow* CreateDocWindow(TDoc& doc) = 0;
  // Shows a new document's window as a child (maximized when asked).
  virtual void ShowDocWindow(TDoc& doc, bool maximized) = 0;
  virtual TDoc* ActiveDoc() = 0;
  virtual void ActivateDoc(TDoc& doc) = 0;
  // The list of documents, a caption or a Modified state changed.
  virtual void DocListChanged() = 0;
  virtual void ShowMainWindow() = 0;
  virtual bool IsMaximized(TDoc& doc) = 0;
  // A document is about to close (side by side ends).
  virtual void DocClosing(TDoc& doc) = 0;
  // The application is told to quit after the opening sequence (print mode).
  virtual void Quit() = 0;
};

// What the opening sequence takes from start-up.
struct TOpeningContext {
  uint8_t StartMode = 0;
  std::vector<std::string> Documents;
  bool DontCreateNewDoc = false;  // switch "n"
  bool DontSaveSettings = false;  // switch "dss": no default templates written
  bool Portable = false;
};

class TDocDispatcher : public TDocHost {
 public:
  static constexpr int kMaxDocs = 100;
  // Bits of DispatchFlags.
  enum : uint32_t { dfOpeningSequence = 1, dfReading = 2, dfRestoringSession = 4, dfOpeningProject = 1024 };

  TDocDispatcher();
  ~TDocDispatcher() override;

  TWindowHost* Windows = nullptr;
  TFileDialogs* Dialogs = nullptr;
  // Opens the backup options (a full backup folder, answered Cancel).
  std::function<void()> ShowBackupOptions;
  uint32_t DispatchFlags = 0;

  // TDocHost.
  TDocWindow* CreateWindow(TDoc& doc) override;
  void StartCriticalAction(TDoc& doc) override;
  void FinishCriticalAction() override;
  void ModifiedChanged(TDoc& doc) override;
  void DocumentDestroyed(TDoc& doc) override;
  bool InFatalRecovery() const override { return fatalRecovery_; }
  bool Terminating() const override { return terminating_; }
  void SetTerminating(bool value) { terminating_ = value; }
  void SetFatalRecovery(bool value) { fatalRecovery_ = value; }

  int CriticalActionDepth() const { return criticalDepth_; }
  TDoc* CriticalDoc() const { return criticalDoc_; }
  bool InCriticalAction() const { return criticalDepth_ > 0; }
  void ResetCriticalActions() { criticalDepth_ = 0, criticalDoc_ = nullptr; }

  // Open documents in opening order.
  const std::vector<TDoc*>& OpenDocs() const { return order_; }
  int DocCount() const { return int(order_.size()); }
  TDoc* ActiveDoc() const;
  void Activate(TDoc& doc);
  // Moves a document to another place in the list (document bar drags).
  void MoveDoc(TDoc& doc, int index);

  // The open document of a file (same device and inode, else the same path).
  TDoc* FindOpen(const std::filesystem::path& name) const;
  // True below the limit; else shows the limit message.
  bool CanOpenAnother(bool quiet = false) const;
  // Documents, pictures and projects (command line, instances, recent list, drops).
  bool OpenByName(const std::filesystem::path& name);
  // Opens a document file; null on failure (nothing is added anywhere).
  TDoc* OpenDoc(const std::filesystem::path& name, TDocOpeningOptions options = {});
  // A new untitled document from a template ("" = the normal template), in
  // `format` (-1: the default format of the options).
  TDoc* NewDoc(int format = -1, const std::string& templateName = "");
  // Asks to save a modified document; false when the user cancels or the save failed.
  bool QueryClose(TDoc& doc);
  // Closes a document; with questions it may refuse (false).
  bool CloseDoc(TDoc& doc, bool withoutQuestions = false);
  bool CloseAll(bool withoutQuestions = false);

  // The save flows: Save (180), Save As (200), Save Copy As (203), Save All (220).
  bool Save(TDoc& doc);
  bool SaveAs(TDoc& doc);
  bool SaveCopyAs(TDoc& doc);
  bool SaveAll();
  // True for a document without a file of its own yet.
  static bool IsUntitled(const TDoc& doc);

  // File commands through the dialogs.
  void OpenWithDialog();  // 120

  // Document projects (".kdpr").
  bool OpenProject(const std::filesystem::path& name);
  bool SaveProject(const std::filesystem::path& name);
  bool CloseProject();
  const std::filesystem::path& Project() const { return project_; }

  // Safe copies.
  TSafeCopies SafeCopyStore;
  // Start-up: the safe copies a session that ended abnormally left.
  bool FindSafeCopies();
  const std::vector<std::filesystem::path>& FoundSafeCopies() const { return safeCopies_; }
  // The timer: writes safe copies of modified documents every AutoSave minutes.
  void SafeCopyTick(int64_t nowMs);
  // Writes the safe copies of modified documents now; the number written.
  int WriteSafeCopies();
  // Opens a safe copy as a modified document standing for its original.
  TDoc* RestoreSafeCopy(const std::filesystem::path& copy);

  // The opening sequence at start-up.
  void RunOpeningSequence(const TOpeningContext& context);
  // The documents to reopen next time (option "ReloadDocs").
  void StoreSession();
  // Caret positions remembered for files closed in this session.
  std::map<std::string, TPosition> CaretPositions;

  // Emergency save of a damaged document: a free name beside it (the documents
  // folder when untitled), RTF when its format has no writer. The name or "".
  std::filesystem::path EmergencySave(TDoc& doc);

 private:
  bool OpenPicture(const std::filesystem::path& name);
  void AddRecent(const std::filesystem::path& name);
  void Register(std::unique_ptr<TDoc> doc, bool show);
  std::unique_ptr<TDoc> MakeDoc();
  bool SaveTo(TDoc& doc, const std::filesystem::path& name, int format, bool copy);
  bool AskLostFormatting(TDoc& doc, int format);

  std::vector<std::unique_ptr<TDoc>> docs_;
  std::vector<TDoc*> order_;
  TDoc* startDoc_ = nullptr;  // the empty document made at start-up
  TDoc* criticalDoc_ = nullptr;
  int criticalDepth_ = 0;
  bool fatalRecovery_ = false;
  bool terminating_ = false;
  bool lastWasMaximized_ = false;
  int openedCount_ = 0;
  std::filesystem::path project_;
  std::vector<std::filesystem::path> safeCopies_;
  int64_t lastSafeCopyMs_ = -1;
};

TDocDispatcher* DocDispatcher();
