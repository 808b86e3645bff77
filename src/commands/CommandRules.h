#pragma once
// The rules tables of the command manager: enabling, checked state, dynamic
// hints and the adjustments of menu items at refresh.
#include <cstdint>
#include <optional>
#include <string>

#include "commands/Menus.h"
#include "model/Formats.h"

class TDoc;
class TCommandManager;

bool CommandRuleEnabled(TCommandManager& manager, int32_t id, TDoc* doc);
int CommandRuleState(TCommandManager& manager, int32_t id, TDoc* doc);
std::string DynamicHint(TCommandManager& manager, int32_t id);
void RefreshMenuItem(TCommandManager& manager, TMenuItem& item, bool mainMenu);

// The common formats of the selection, computed once while a refresh runs.
class TStateCache {
 public:
  explicit TStateCache(TCommandManager& manager);
  ~TStateCache();
  TStateCache(const TStateCache&) = delete;
  TStateCache& operator=(const TStateCache&) = delete;
};
const TCharFormat& SelectionCharFormat(TDoc& doc);
const TParFormat& SelectionParFormat(TDoc& doc);
