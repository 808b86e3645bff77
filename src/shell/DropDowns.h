#pragma once
// Toolbar drop-down menus whose items change at run time (the paste formats
// and clipboard history, recent insert files) are filled by their owners.
#include <cstdint>
#include <functional>

class QMenu;

using TDropDownFiller = std::function<void(QMenu*)>;
void SetDropDownFiller(int32_t id, TDropDownFiller filler);
// The filler for the command's drop-down, or null.
const TDropDownFiller* DropDownFiller(int32_t id);
