#pragma once
// The spelling menu of a right click on a misspelt or doubled word, and the
// commands it offers that act on the word at the caret (Ignore All, Add to
// Dictionary, Delete Doubled Word).
#include <QPoint>

#include "model/Position.h"

class QWidget;
class TCommandManager;
class TDoc;

// Shows the menu when spell checking as you type is on and the point holds a
// reported word; false (nothing shown) otherwise.
bool ShowSpellingMenu(TDoc& doc, const TPosition& at, QWidget* parent, QPoint global);
void RegisterSpellingCommands(TCommandManager& manager);
