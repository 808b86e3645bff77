#pragma once
// The field-type table: codes are those of the Word 97-2003 binary format.
#include <string_view>

constexpr int kFieldTypeCount = 92;

enum TFieldType : int {
  ftRef = 3, ftToc = 13, ftNumPages = 26, ftDate = 31, ftTime = 32, ftPage = 33, ftFormula = 34,
  ftPageRef = 37, ftDde = 45, ftDdeAuto = 46, ftLink = 56, ftSymbol = 57, ftSectionPages = 66,
  ftIncludePicture = 67, ftIncludeText = 68, ftNoteRef = 72, ftPrivate = 77, ftDatabase = 78,
  ftHyperlink = 88,
};

// Name of a field type ("?" for unnamed codes).
const char* FieldTypeName(int code);
// Code of a field-type name (case-insensitive), or -1.
int FieldTypeOf(std::string_view word);
// Code from the first word of an instruction, or -1.
int FieldTypeOfInstruction(std::string_view instruction);
