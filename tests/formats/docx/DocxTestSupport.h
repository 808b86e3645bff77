#pragma once
// Small word-processing packages made on the spot, and documents read from
// and written to them through the open/save driver.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/Memory.h"
#include "model/Document.h"

// Members of a package by name. "word/document.xml" gets the usual root
// around `body` when it does not start with "<?xml"; "[Content_Types].xml"
// is made from the members present unless given.
struct TTestPackage {
  std::string Body;
  std::string Styles;     // the children of w:styles
  std::string Numbering;  // the children of w:numbering
  std::string Footnotes;  // the children of w:footnotes
  std::string Settings;   // the children of w:settings
  std::string Rels;       // Relationship elements of the document part
  std::map<std::string, std::string> Extra;  // other members as they are
};

TMemory MakePackage(const TTestPackage& p);
// Reads a package; null when it does not open.
std::unique_ptr<TDoc> ReadPackage(const TMemory& package);
std::unique_ptr<TDoc> ReadPackage(const TTestPackage& p);
// Writes a document as DOCX.
TMemory WritePackage(TDoc& doc);
// A member of a package ("" when missing).
std::string Member(const TMemory& package, std::string_view name);

// The text of a paragraph as UTF-8, specials as the characters they stand for.
std::string ParText(TDoc& doc, int32_t par);
// The main text, paragraphs joined by "|".
std::string MainText(TDoc& doc);
