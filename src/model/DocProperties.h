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
