/*
 * Keeps doc.CurrentFormat in step with the selection: at a caret, the paragraph's typing format
 * with the installed overlay laid over it; otherwise, the selection's common format.
 * CurrentFormatPos stores the start it was computed for, which RefreshCurrentFormat compares
 * against.
 */
#include "editing/CurrentFormat.h"

#include <algorithm>

#include "model/CommonFormat.h"

namespace {
TTypingFormatOverlay* g_overlay = nullptr;
}

TTypingFormatOverlay* SetTypingFormatOverlay(TTypingFormatOverlay* overlay) {
  std::swap(g_overlay, overlay);
  return overlay;
}

void UpdateCurrentFormat(TDoc& doc) {
  const TPosition& start = doc.Selection.First().Start;
  if (doc.Selection.IsCaret()) {
    int32_t par = std::clamp(start.Par, 0, doc.ParCount() - 1);
    doc.CurrentFormat = doc.Par(par)->TypingFormat(start.Char);
    if (g_overlay) g_overlay->Apply(doc.CurrentFormat);
  } else {
    doc.CurrentFormat = CommonCharFormat(doc, doc.Selection);
  }
  doc.CurrentFormatPos = start;
}

void RefreshCurrentFormat(TDoc& doc) {
  if (!doc.Selection.IsCaret() || !(doc.Selection.First().Start == doc.CurrentFormatPos))
    UpdateCurrentFormat(doc);
}
