#pragma once
// TClipboardManager: the one way documents exchange content with the system
// clipboard. Copies render RTF and text from a snapshot of the selection;
// pastes choose a format, read it as outside data and insert it as one
// "paste" step; a history of recent clipboard contents is kept on disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "clipboard/ClipFormats.h"
#include "clipboard/ClipboardPlatform.h"
#include "model/Document.h"

struct TClipHistoryItem {
  std::filesystem::path File;  // the data, in the private temporary folder
  std::string Format;          // its MIME type
  std::string Caption;
};

class TClipboardManager {
 public:
  explicit TClipboardManager(TClipboardPlatform& platform);
  ~TClipboardManager();
  TClipboardManager(const TClipboardManager&) = delete;
  TClipboardManager& operator=(const TClipboardManager&) = delete;

  TClipboardPlatform& Platform() { return platform_; }
  std::vector<std::string> Formats() { return platform_.Formats(); }
  int ContentKind();
  std::string PreferredPasteFormat();
  bool CanPaste() { return ContentKind() != 0; }
  // What Paste Special offers now; a file list that names a web address is
  // offered as a hyperlink, one that names nothing usable not at all.
  std::vector<TPasteChoice> PasteChoices();

  // Puts the document's selection on the clipboard; false with nothing selected.
  bool Copy(TDoc& doc);
  // Copy, then the selection is deleted as one "delete text" step.
  bool Cut(TDoc& doc);
  // Pastes into the selection as the operation "paste". `format`: a MIME
  // type to take when it is there ("" chooses); `plainText` asks for text.
  // False when nothing was pasted.
  bool Paste(TDoc& doc, const std::string& format = {}, bool plainText = false);
  // Replaces the clipboard's content with plain text only.
  void PutPlainText(const std::string& utf8);

  // History: on with "ClprdHstr", up to MaxHistory items ("DocsToKeep").
  bool HistoryOn = false;
  int MaxHistory = 10;
  // The system reports a change of the clipboard.
  void ClipboardChanged();
  const std::vector<TClipHistoryItem>& History() const { return history_; }
  // Pastes a history item (then it moves to the front); false when it is gone.
  bool PasteHistoryItem(TDoc& doc, int index);
  void ClearHistory();

  // The main window is closing: false to keep it open. Offers to empty the
  // clipboard when it holds text copied from an encrypted document.
  bool MayClose();

  // Formats of the last copy (for tests and the drag source).
  static std::vector<TClipOffer> RenderSelection(TDoc& doc);

 private:
  bool PasteData(TDoc& doc, const std::string& format, std::string& data, bool plain, bool fromHistory);
  void DropHistoryItem(size_t i);

  TClipboardPlatform& platform_;
  std::vector<TClipHistoryItem> history_;
  const TClipHistoryItem* pastingItem_ = nullptr;
  bool copying_ = false;
  int lastCopyFormat_ = -1;  // file format of the document of the last copy
  int clipCounter_ = 0;
};

// The application's clipboard manager, or null (headless runs).
TClipboardManager* ClipboardManager();
void SetClipboardManager(TClipboardManager* manager);
