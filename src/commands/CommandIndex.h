#pragma once
// The index of commands by menu for the help window: every command of the
// main menu with its path, hot key and hint, as an HTML page.
#include <functional>
#include <string>

#include "commands/Menus.h"

// `hint` gives an id's hint (with its hot key); captions lose their "&".
std::string CommandIndexHtml(const TMenu& mainMenu, const std::function<std::string(int32_t)>& hint);
