#pragma once
// The document window's own pointer shapes, drawn at the screen's pixel
// ratio and cached by name: "NORMCAR", "ITCAR", "SELLINE", "FINGER", "HAND",
// "FIST", "MAGNGLASS", "DRAGTEXT", "DUPTEXT", "WHLSCL00".."WHLSCL22" and
// the auto-scroll mark "WHLSCL11STAT" (as a pixmap).
#include <QCursor>
#include <QPixmap>
#include <string_view>

QCursor NamedCursor(std::string_view name);
QPixmap NamedCursorPixmap(std::string_view name);
