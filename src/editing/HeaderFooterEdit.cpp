/*
 * Runs header and footer edits as undoable operations. RunAsOperation wraps a lambda in a
 * TActionSteps and hands it to PerformOperation with acSteps and an operation kind.
 * AddEmptyHeadersFooters fills the empty slots of the first section that way. SameAsPrevious
 * either asks and performs acSameAsPrevious, or copies an inherited text under okSameAsPrevious.
 */
#include "editing/HeaderFooterEdit.h"

#include "base/Prompt.h"
#include "editing/Operation.h"
#include "editing/Perform.h"
#include "editing/SectionActions.h"
#include "model/Sections.h"

namespace {
template <class F>
class TSteps : public TActionSteps {
 public:
  explicit TSteps(F f) : f_(f) {}
  void Run(TDoc& doc) override { f_(doc); }

 private:
  F f_;
};

template <class F>
void RunAsOperation(TDoc& doc, int kind, F f) {
  // steps lives on this stack frame only for the call, and PerformOperation receives a pointer to
  // it.
  TSteps<F> steps(f);
  PerformOperation(doc, acSteps, TActionArgs(static_cast<TActionSteps*>(&steps), int32_t(kind)));
}
}  // namespace

bool AddEmptyHeadersFooters(TDoc& doc) {
  if (doc.Sections.empty()) return false;
  bool added = false;
  RunAsOperation(doc, okHeaderFooter, [&](TDoc& d) {
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
      if (!d.Sections[0]->HeaderFooter[size_t(slot)]) added = CreateHeaderFooter(d, 0, slot) != 0 || added;
  });
  return added;
}

void SameAsPrevious(TDoc& doc, int32_t section, int slot) {
  if (section < 0 || size_t(section) >= doc.Sections.size() || slot < 0 || slot >= kHeaderFooterSlots) return;
  const uint32_t current = doc.Sections[size_t(section)]->HeaderFooter[size_t(slot)];
  // A slot that names the same text as the section before shares it.
  uint32_t previous = 0;
  // This walks back to the nearest earlier section whose slot is set. previous stays 0 when there
  // is none.
  for (int32_t s = section - 1; s >= 0 && !previous; --s) previous = doc.Sections[size_t(s)]->HeaderFooter[size_t(slot)];
  // A set slot differing from the inherited text is the section's own text, so it is removed in
  // favour of the previous one.
  if (current && current != previous) {
    if (section == 0) return;  // nothing before it to take over
    if (Ask("Do you want to remove this header/footer and use that of the previous section instead?",
            TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
      return;
    PerformOperation(doc, acSameAsPrevious, TActionArgs(section, int32_t(1u << slot)));
    return;
  }
  if (!previous) return;
  // Reached when the slot is empty or names the same text as the earlier section. It gets its own
  // copy of that text.
  RunAsOperation(doc, okSameAsPrevious, [&](TDoc& d) { CopyHeaderFooter(d, section, slot, previous); });
}
