#pragma once
// TRuler: the document window's horizontal or vertical ruler: ticks, margins,
// indents and tab stops of the paragraph at the caret; drags change them as
// one undoable operation each.
#include <QWidget>

#include "layout/Ruler.h"

class TDocForm;

class TRuler : public QWidget {
  Q_OBJECT
 public:
  TRuler(TDocForm& form, bool vertical, QWidget* parent);

  // Reads the state from the document; repaints when it changed.
  void RefreshState();
  const TRulerState& State() const { return state_; }
  bool Vertical() const { return vertical_; }
  // Twips along the ruler of a widget coordinate, and back.
  int32_t ToTwips(int pixel) const;
  int ToPixel(int32_t twips) const;
  static int CurrentTabKind() { return tabKind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int Along(const QPointF& p) const { return vertical_ ? int(p.y()) : int(p.x()); }
  void Apply(int hit, int index, int32_t value, bool offRuler);
  void AddTab(int32_t value);

  TDocForm& form_;
  bool vertical_;
  TRulerState state_;
  double origin_ = 0, scale_ = 96.0 / 1440;  // pixel of twip 0, pixels per twip
  TRulerHitResult drag_;
  int32_t dragStart_ = 0, dragValue_ = 0;
  bool dragging_ = false;
  static int tabKind_;
};
