#pragma once
// The spelling errors of a paragraph that painting underlines with a wave:
// what the spell checker hangs on TPar::Spell.
#include <cstdint>
#include <vector>

#include "model/Paragraph.h"

struct TSpellError {
  int32_t Start = 0, End = 0;  // characters of the paragraph
  uint32_t Color = 0x0000FF;   // 0x00BBGGRR
};

class TSpellMarks : public TParCache {
 public:
  std::vector<TSpellError> Errors;
  uint32_t Generation = 0;  // the spell checker's generation that found them
};

// The marks of `par`, or null when it has none.
inline const TSpellMarks* SpellMarksOf(const TPar& par) { return dynamic_cast<const TSpellMarks*>(par.Spell.get()); }
