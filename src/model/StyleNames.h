#pragma once
// The built-in style identifiers: 92 names, identifier = position. The first
// table is the program's spelling; the second holds the names other word
// processors store (used for matching and as the styles' second names).
#include <cstdint>
#include <string_view>

constexpr int kBuiltInStyleCount = 92;

enum : int32_t {
  siNormal = 0,
  siHeading1 = 1,  // .. siHeading1 + 8
  siIndex1 = 10,
  siToc1 = 19,
  siNormalIndent = 28,
  siFootnoteText = 29,
  siAnnotationText = 30,
  siHeader = 31,
  siFooter = 32,
  siIndexHeading = 33,
  siCaption = 34,
  siFootnoteReference = 38,
  siAnnotationReference = 39,
  siPageNumber = 41,
  siEndnoteReference = 42,
  siEndnoteText = 43,
  siTitle = 62,
  siDefaultParagraphFont = 65,
  siBodyText = 66,
  siHyperlink = 85,
  siFollowedHyperlink = 86,
  siPlainText = 90,
  siTocTitle = 91,
};

// Names of an identifier; "" outside 0..91.
std::string_view BuiltInStyleName(int32_t styleId);
std::string_view BuiltInStyleName2(int32_t styleId);
// The identifier whose name in either table equals `name` (case-insensitive), or -1.
int32_t FindBuiltInStyle(std::string_view name);
