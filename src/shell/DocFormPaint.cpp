// Painting the text area: the workspace and the visible pages.
#include <QPainter>

#include "layout/DocLayout.h"
#include "model/Document.h"
#include "shell/DocCanvas.h"
#include "shell/DocForm.h"

void TDocForm::PaintTextArea(QPainter& p, const QRect& update) {
  p.fillRect(update, palette().color(QPalette::Dark));
  if (destroyed_) return;
  const TArrangement& a = Arrangement();
  TDocLayout& l = DocLayout(doc_);
  for (size_t i = 0; i < a.Places.size() && i < size_t(l.PageCount()); ++i) {
    QRect r = PageRect(int32_t(i)).translated(int(-origin_.X), int(-origin_.Y));
    if (!r.intersects(update)) continue;
    p.fillRect(r, Qt::white);
  }
}
