#pragma once
// TDocMap: the panel of the control board that lists the active document's
// headings; it draws the document's map list and turns clicks, drags and its
// commands into caret moves and edits.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <map>

#include "layout/DocMap.h"

class TDoc;
class TMainForm;
class QTimer;

class TDocMap : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TDocMap(TMainForm& main, QWidget* parent = nullptr);
  ~TDocMap() override;

  // Follows the active document: rebuilds the list when the text changed,
  // finds the current heading and repaints.
  void Refresh();
  TDoc* Doc() const { return doc_; }
  TDocMapList* List();
  int RowHeight() const { return rowHeight_; }
  // Item under a point of the viewport (text only), -1 when none.
  int32_t ItemAt(QPoint p, bool* onFold = nullptr) const;
  QRect ItemRect(int32_t item) const;
  // Moves the caret to a heading.
  void GoTo(int32_t item);
  void CopyToClipboard();
  // Rows the panel rebuilt (for tests).
  int RebuildCount() const { return rebuilds_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void RegisterCommands();
  void ApplyFont();
  void UpdateScrollBars();
  void FollowCaret(bool scroll);
  int32_t DropSlot(int y) const;  // item index a move would drop before
  void AutoScroll();
  void EndDrag();

  TMainForm& main_;
  TDoc* doc_ = nullptr;
  int32_t docSerial_ = -1;
  struct TDocState {
    TDocMapList List;
    int64_t Stamp = -1;
    int32_t CaretPar = -1;
  };
  std::map<int32_t, TDocState> states_;  // by document serial number
  std::vector<int32_t> rows_;
  int rowHeight_ = 11, fontSize_ = -1, levels_ = -1;
  int rebuilds_ = 0;
  // Dragging.
  enum { dkNone, dkPressed, dkMove, dkLevel } drag_ = dkNone;
  int32_t dragItem_ = -1;
  QPoint pressAt_, dragAt_;
  QTimer* timer_;
  QTimer* scrollTimer_;
};
