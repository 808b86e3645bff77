/*
 * Looks up numbered commands in the command-information table by binary search and derives their
 * display texts from the entry found: the menu name with or without accelerator marks, the hint,
 * and the first category taken from a bit mask.
 */
#include "commands/CommandTexts.h"

#include <algorithm>

namespace {
const char* const kCategoryNames[kCategoryCount] = {"File",   "Edit",  "View",            "Insert",
                                                    "Format", "Tools", "Window and Help", "Special Menu Commands"};
}  // namespace

const char* CommandCategoryName(int index) {
  return index >= 0 && index < kCategoryCount ? kCategoryNames[index] : "";
}

const TCommandInfo* FindCommandInfo(int32_t id) {
  auto table = CommandInfos();
  // Binary search by Id: this relies on CommandInfos() being sorted by ascending Id, and an id
  // that is not present yields null.
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const TCommandInfo& c, int32_t v) { return c.Id < v; });
  return it != table.end() && it->Id == id ? &*it : nullptr;
}

std::string StripAccelerators(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled mark is kept as one literal "&" and a lone one is dropped, trailing or not, so
      // "Save &As && Close" becomes "Save As & Close".
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

std::string StaticCommandName(int32_t id, bool keepAccelerators) {
  const TCommandInfo* info = FindCommandInfo(id);
  if (!info) return "Unknown command";
  // An empty Name falls back to the hint, which is returned as it stands, without stripping.
  if (*info->Name) return keepAccelerators ? std::string(info->Name) : StripAccelerators(info->Name);
  return info->Hint;
}

std::string StaticCommandHint(int32_t id) {
  const TCommandInfo* info = FindCommandInfo(id);
  return info ? std::string(info->Hint) : std::string("Unknown command");
}

int FirstCategory(int32_t id) {
  const TCommandInfo* info = FindCommandInfo(id);
  if (!info) return -1;
  for (int i = 0; i < kCategoryCount; ++i)
    if (info->Categories & (1u << i)) return i;
  return -1;
}
