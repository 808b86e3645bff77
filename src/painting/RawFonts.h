#pragma once
// The Qt faces glyphs are drawn with: each shared font's typeface at its
// pixel size, made once and kept while the program runs.
#include <QRawFont>

class TSharedFont;

// The face of `font` sized to its em; an invalid font when the face does not
// come from Qt (a test platform), so that nothing is drawn.
const QRawFont& DrawingFont(const TSharedFont& font);
// Drops the faces (the fonts changed).
void ClearDrawingFonts();
