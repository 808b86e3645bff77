#pragma once
// Section properties as sprms, read and written.
#include <cstdint>
#include <vector>

#include "formats/doc/DocSprms.h"

class TSection;

namespace doc {
void ApplySection(TSection& s, const TSprm& sprm);
// The sprms of a section's exception in the Word 97 form.
std::vector<uint8_t> SectionSprms(const TSection& s);
}  // namespace doc
