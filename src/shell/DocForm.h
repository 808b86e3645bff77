#pragma once
// TDocForm: the child window that shows one document: rulers, scroll bars,
// the view and browse buttons around the text area; the pages arranged on a
// scrollable canvas at the document's zoom; the caret and the scroll
// position kept in step with the document; print layout, draft, preview and
// header/footer editing.
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "layout/LayoutView.h"
#include "layout/Navigation.h"
#include "model/DocHost.h"
#include "shell/ViewGeometry.h"

class QToolButton;
class QLabel;
class TDoc;
class TDocCanvas;
class TPagePainter;
class TScrollBar95;

class TDocForm : public QMdiSubWindow, public TDocWindow, public TLayoutView {
  Q_OBJECT
 public:
  explicit TDocForm(TDoc& doc, QWidget* parent = nullptr);
  ~TDocForm() override;

  TDoc& Doc() { return doc_; }
  bool Destroyed() const { return destroyed_; }
  // The text area: client area less rulers and scroll bars.
  QWidget* TextArea() const;
  static TDocForm* Of(const TDoc& doc);

  // Zoom.
  int32_t ZoomKind() const { return zoomKind_; }
  void SetZoom(int32_t percent);            // 206100: kind 0
  void SetZoomKind(int32_t kind);           // 6170-6173; 6174 is SetZoom(100)
  // Percentage points around a point of the text area (6195/6196: the centre).
  void ZoomStep(int32_t points, QPoint anchor);
  void ZoomStep(int32_t points);
  // View modes.
  void SetViewMode(int mode);               // 0 print layout (8101), 1 draft (8100)
  void TogglePreview();                     // 290
  // Header and footer editing (DocFormHeaderFooter.cpp).
  void ToggleHeaderFooter();                // 7200
  // Starts editing (when off) in the header or footer of the page under a
  // point of the text area, the caret nearest the point; false when the
  // point is not in a page's header or footer area.
  bool EnterHeaderFooterAt(QPoint point);
  // Starts editing (when off) in the header or footer of page `page`.
  void EnterHeaderFooter(int32_t page, bool footer);
  bool EditingFooter() const { return editingFooter_; }
  void ToggleBodyText();                    // 7300
  void SameAsPreviousHeaderFooter();        // 7340
  void SwitchHeaderFooter();                // 7350
  void OtherHeaderFooterPage(bool next);    // 7400, 7401
  // Scrolling; positions in canvas pixels.
  TScrollOrigin Origin() const { return origin_; }
  void ScrollTo(int64_t x, int64_t y);
  void ScrollLines(int lines);
  void ScrollPages(int pages);
  void CenterHorizontally();                // 4220
  void KeepCaretInView(int mode);
  // Browsing (4225, 4226) by the kind in NavObjType.
  void Browse(bool next);
  void BrowsePage(bool next);
  // 4227: the kinds to browse by, in a menu at the browse button.
  void ChooseBrowseObject();
  // The arranged pages (after pagination as far as the view needs).
  const TArrangement& Arrangement();
  int32_t PageAtCanvasY(int64_t y);
  // Canvas rectangle of page `index` (empty when not placed).
  QRect PageRect(int32_t index);

  // Idle work: a background pagination slice; true when work remains.
  bool IdleSlice(class TIdleScheduler& scheduler);

  // Layout of the controls and their visibility (the view options).
  void ApplyViewSettings();

  // Input hooks: the text area hands its events here (mouse and keyboard input
  // are another file's work; these defaults do the least).
  virtual void KeyPressed(QKeyEvent* event);
  virtual void KeyReleased(QKeyEvent* event);
  virtual void MousePressed(QMouseEvent* event);
  virtual void MouseMoved(QMouseEvent* event);
  virtual void MouseReleased(QMouseEvent* event);
  virtual void MouseDoubleClicked(QMouseEvent* event);
  virtual void InputMethod(QInputMethodEvent* event);
  virtual void ContextMenu(QContextMenuEvent* event);
  // Drag and drop over the text area.
  void DragEntered(class QDragEnterEvent* event);
  void DragMoved(class QDragMoveEvent* event);
  void DragLeft();
  void Dropped(class QDropEvent* event);
  void Wheel(QWheelEvent* event);

  // Painting of the text area (its paintEvent).
  void PaintTextArea(class QPainter& painter, const QRect& update);
  // The text area gained or lost the keyboard: the caret shows and blinks only with it.
  void CaretFocusChanged();

  // TDocWindow.
  void DocumentDestroyed() override;
  // TDocView (beyond layout).
  TViewSnapshot Snapshot() override;
  void PlaceCaret(const TPosition& caret) override;
  void Paginate(int32_t fromPage, int32_t toPage) override;
  void Relayout(int32_t fromPar) override;
  void RecreateCaret() override;
  void RepaintAll() override;
  void RepaintWaitingLines() override;
  void RepaintSelection(const TCompoundFragment& before, const TCompoundFragment& after) override;
  void RepaintFrom(int32_t par) override;
  void ScrollCaretIntoView(bool asTyping) override;
  void RefreshStatus() override;
  void RefreshCommands() override;
  void Activate() override;

  // The caption: the file name (with the folder when "FullPaths" is on).
  QString Caption() const;

 signals:
  void ViewChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TDocCanvas;
  void LayoutControls();
  void Rearrange();
  void RecomputeZoom();
  void UpdateScrollBars();
  void ApplyZoom(int32_t zoom);
  void ThumbHint(int position);
  // The caret in canvas pixels, at the painter's character positions.
  QRect CaretRect();
  QRect HeaderFooterCaretRect();
  // While headers and footers are edited: the hit in the header or footer
  // area of the page under a point.
  bool HeaderFooterHitAt(QPoint point, struct TPageHit& hit, int32_t* page, QPoint* pagePoint);
  void PutCaret(const TPosition& at);
  void RestartCaretBlink();
  void BlinkCaret();
  // Page Up and Page Down: a screen's worth, the caret kept at its place in the window.
  void PageStep(int direction, bool extend);
  int32_t VisiblePages(int32_t& last);
  // Input (DocFormInput.cpp).
  void AfterCaretMove(const TCompoundFragment& before);
  bool PositionAt(QPoint point, TPosition& out);
  bool HitAt(QPoint point, struct TPageHit& hit, int32_t* page = nullptr, QPoint* pagePoint = nullptr);
  void ExtendTo(QPoint point);
  void StartSelectionDrag();
  void AutoScrollTick();
  // No button held: the pointer's shape and the hyperlink hint.
  void Hover(QPoint point, Qt::KeyboardModifiers mods);
  void StartWheelScroll(QPoint point);
  void StopWheelScroll();

  TDoc& doc_;
  std::unique_ptr<TPagePainter> painter_;
  bool destroyed_ = false;
  int32_t zoomKind_ = zkPercent;
  TScrollOrigin origin_;
  TArrangement arrangement_;
  bool arrangementStale_ = true;
  int64_t lastCanvasHeight_ = 0;
  // Preview remembers the view it left.
  int32_t savedViewMode_ = 0, savedZoom_ = 100, savedZoomKind_ = 0;
  TScrollOrigin savedOrigin_;
  TCompoundFragment savedSelection_;
  TPosition savedCaret_;
  bool editingFooter_ = false;
  bool hideBody_ = false;
  int wheelRemainder_ = 0;
  int64_t pixelRemainder_ = 0;
  bool caretVisible_ = true;
  TCaretNav nav_;
  TPosition dragAnchor_;
  bool selecting_ = false;
  // Mouse gestures (DocFormInput.cpp).
  int dragMode_ = 0;                 // TDragMode
  TRange anchorUnit_;                // the unit a drag selection started from
  bool blockSelecting_ = false;      // Alt+drag
  int32_t blockPage_ = -1;
  QPoint blockPoint_;                // page point of the block's anchor
  bool dragArmed_ = false;           // pressed inside the selection
  bool droppedHere_ = false;         // our own drag ended in this window
  bool handGrab_ = false;            // Easy Hand holds the page
  QPoint pressPoint_, lastMouse_;
  TScrollOrigin grabOrigin_;
  QElapsedTimer lastDouble_;         // for triple clicks
  std::string hoverLink_;            // the hyperlink under the pointer
  bool wheelScroll_ = false;         // middle-button auto-scroll
  QPoint wheelPoint_;
  class QTimer* wheelTimer_ = nullptr;
  QLabel* wheelMark_ = nullptr;
  class QTimer* autoScroll_ = nullptr;
  QElapsedTimer outsideSince_;

  QWidget* body_;
  TDocCanvas* canvas_;
  QWidget* ruler_;
  QWidget* verRuler_;
  TScrollBar95* horBar_;
  TScrollBar95* verBar_;
  QWidget* viewPanel_;
  QToolButton* draftBtn_;
  QToolButton* printLayoutBtn_;
  QWidget* navPanel_;
  QToolButton* navPrevBtn_;
  QToolButton* navObjBtn_;
  QToolButton* navNextBtn_;
  QLabel* hint_ = nullptr;
  class QTimer* blink_ = nullptr;
};
