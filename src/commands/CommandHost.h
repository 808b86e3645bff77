#pragma once
// What the command manager needs of the windows: the main window implements
// it, tests and the command line use a headless one.
#include <cstdint>
#include <vector>

class TDoc;

// What other parts of the window know (panels, histories, side by side);
// the rules of the commands that depend on them ask the host.
enum THostFact : int {
  hfClippyBankNotEmpty, hfNavigateBack, hfNavigateForward, hfClipChosen, hfMapHeadings, hfMapCanPromote,
  hfMapCanDemote, hfStyleHighlighted, hfSectionNotFirst, hfSectionNotLast, hfIgnoredWords, hfThesaurus,
  hfSideBySide, hfFactCount
};

class TCommandHost {
 public:
  virtual ~TCommandHost() = default;
  // The active document, or null.
  virtual TDoc* ActiveDocument() = 0;
  virtual int DocumentCount() { return ActiveDocument() ? 1 : 0; }
  virtual bool AnyDocumentModified() { return ActiveDocument() && IsModified(*ActiveDocument()); }
  // No modal dialog is open.
  virtual bool MainWindowEnabled() { return true; }
  // Mouse modes: 0 normal, 1 Easy Hand, 2 Format Brush, 3 Magnifying Glass,
  // 4 Highlight, 5 Font color, 6 pick format.
  virtual int MouseMode() { return 0; }
  virtual void SetMouseMode(int mode) { (void)mode; }
  virtual bool FullScreen() { return false; }
  virtual void SetFullScreen(bool on) { (void)on; }
  // The clipboard holds something that can be pasted.
  virtual bool CanPaste() { return false; }
  // A word-completion list or a tooltip is open (closed before a command runs).
  virtual void ClosePopups() {}
  // View settings changed: lay out and repaint what they touch.
  virtual void ViewOptionsChanged() {}
  // After every command: status bar, toolbar states.
  virtual void CommandExecuted(int32_t id) { (void)id; }
  virtual bool Fact(THostFact fact) { (void)fact; return false; }
  // The open documents in document bar order.
  virtual std::vector<TDoc*> Documents() { return {}; }
  // A document's view mode or zoom changed.
  virtual void DocumentViewChanged(TDoc& doc) { (void)doc; }

 protected:
  static bool IsModified(TDoc& doc);
};
