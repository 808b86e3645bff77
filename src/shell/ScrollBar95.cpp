/*
 * Wraps QScrollBar so that a dragged thumb is reported through ThumbDrag, and a drag released far
 * from the bar is reported as cancelled.
 */
#include "shell/ScrollBar95.h"

#include <QMouseEvent>
#include <algorithm>

TScrollBar95::TScrollBar95(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setPageStep(18);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QScrollBar::sliderMoved, this, &TScrollBar95::ThumbDrag);
}

void TScrollBar95::SetChanges(int small, int large) {
  setSingleStep(std::max(1, small));
  setPageStep(std::max(1, large));
}

void TScrollBar95::mouseReleaseEvent(QMouseEvent* event) {
  // The drag state is read before the base handler clears it; releasing more than 40 px outside
  // the bar counts as a cancel.
  bool dragging = isSliderDown();
  QScrollBar::mouseReleaseEvent(event);
  if (dragging && !rect().adjusted(-40, -40, 40, 40).contains(event->position().toPoint())) emit DragCancelled();
}
