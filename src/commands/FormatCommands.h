#pragma once
// Character and paragraph formatting commands: a change record built from
// the common format of the selection, applied as one undoable operation.
#include <cstdint>

#include "model/Formats.h"

class TCommandManager;

// The change a character command makes to the selection's common format
// (every other attribute undefined); false for an id that is no such command.
bool CharCommandChange(int32_t id, const TCharFormat& common, const int32_t* fontSizes, int sizeCount,
                       TCharFormat& change);
// The same for paragraph commands; `textWidth` and `paperHeight` bound the steps.
bool ParCommandChange(int32_t id, const TParFormat& common, int32_t textWidth, int32_t paperHeight,
                      TParFormat& change);

void RegisterFormatCommands(TCommandManager& manager);
