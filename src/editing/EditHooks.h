#pragma once
// Calls that parts of the program may take over (tests count them); without
// one installed the default work is done.
#include <cstdint>
#include <functional>
#include <vector>

class TDoc;
struct TActionArgs;

struct TEditHooks {
  // Automatic lists: number the list paragraphs again (default: the model's
  // renumbering, with the changed paragraphs laid out again).
  std::function<void(TDoc&)> RenumberLists;
  // After a typed character went in at the caret (autocorrect).
  std::function<void(TDoc&, char16_t)> AfterTyping;
  // Action 27, autocorrect: one rule's change (range, text, superscript from, to).
  std::function<void(TDoc&, const TActionArgs&)> AutoCorrect;
  // Action 20, split paragraphs: the first characters of a paragraph's
  // laid-out lines (the layout lives above the editing library).
  std::function<std::vector<int32_t>(TDoc&, int32_t par)> LineStarts;
};

TEditHooks& EditHooks();
void RenumberLists(TDoc& doc);
