#pragma once
// CurrentFormat: the format typed text takes, computed from the selection.
#include "model/Document.h"

// The formatting mouse modes of the window (format brush, highlighter, font
// color) lay their format over the typing format while they are on.
class TTypingFormatOverlay {
 public:
  virtual ~TTypingFormatOverlay() = default;
  virtual void Apply(TCharFormat& format) = 0;
};
// Installs the overlay (null: none); returns the previous one.
TTypingFormatOverlay* SetTypingFormatOverlay(TTypingFormatOverlay* overlay);

// Computes CurrentFormat for the document's selection: the typing format at a
// bare caret (with the overlay), else the common format of the selection.
void UpdateCurrentFormat(TDoc& doc);
// Recomputes only when the selection start moved since the last computation.
void RefreshCurrentFormat(TDoc& doc);
