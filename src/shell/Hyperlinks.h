#pragma once
// Following hyperlinks: Ctrl+click in the text and the link menu's "Open".
#include <string>

#include "model/Position.h"

class TCommandManager;
class TDoc;

// The hyperlink's target at `at`, or "" when no hyperlink is there.
std::string HyperlinkTargetAt(TDoc& doc, const TPosition& at);
// Follows the hyperlink at `at`; false when there is none.
bool FollowHyperlinkAt(TDoc& doc, const TPosition& at);
// 4545 opens and 4550 selects the hyperlink at the caret.
void RegisterHyperlinkCommands(TCommandManager& manager);
