#pragma once
// Document properties (the information group of the file formats).
#include <cstdint>
#include <string>

// A calendar date and time as stored in documents; Year 0 means not set.
struct TDocDate {
  int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool Set() const { return Year != 0; }
  bool operator==(const TDocDate&) const = default;
};

struct TDocProperties {
  std::string Title, Subject, Author, Operator, Keywords, Comments, Company;
  TDocDate Created, Revised, Printed, LastSaved;
  int32_t GeneratorVersion = 0;  // this program's version number when it wrote the file
};

// Document-wide settings the file formats keep beside the properties.
struct TDocSettings {
  int32_t ZoomKind = 0;  // 0 percentage, 1 page width, 2 text width, 3 whole page, 4 two pages
  bool HyphenateAuto = false;
  bool HyphenateCaps = true;
  int32_t HyphenationZone = 360;  // twips
  int32_t ConsecutiveHyphens = 0;  // 0: no limit
  int32_t LanguageCoding = 0;
  bool ClipLibrary = false;  // the clip library document
  // A safe copy: the format code and file it stands for (-1: none).
  int32_t OriginalFormat = -1;
  std::string OriginalName;
};
