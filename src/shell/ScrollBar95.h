#pragma once
// TScrollBar95: a scroll bar with a proportional thumb whose position runs
// over the full 32-bit range; it reports the thumb while it is dragged and
// when a drag is cancelled.
#include <QScrollBar>

class TScrollBar95 : public QScrollBar {
  Q_OBJECT
 public:
  explicit TScrollBar95(Qt::Orientation orientation, QWidget* parent = nullptr);
  // Small and large change (line and page steps).
  void SetChanges(int small, int large);

 signals:
  void ThumbDrag(int position);
  void DragCancelled();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
