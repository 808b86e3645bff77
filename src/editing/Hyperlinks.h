#pragma once
// Hyperlink codes and the hyperlinks whose address is their shown text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"
#include "model/FieldCode.h"

// A hyperlink around a position whose address (with "#" and its bookmark)
// equals its shown text.
struct THyperlinkText {
  uint32_t Field;
};
std::vector<THyperlinkText> SelfNamedHyperlinksAt(TDoc& doc, const TPosition& at);
// After an edit: such hyperlinks take their new shown text as address.
void UpdateSelfNamedHyperlinks(TDoc& doc, const std::vector<THyperlinkText>& links);
// Removes the markers of a hyperlink that spans exactly `range`.
void RemoveHyperlinkSpanning(TDoc& doc, const TRange& range);
