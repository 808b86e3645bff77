#pragma once
// Document file formats by their format code.

enum TFormatCode : int {
  fcRtf = 0,
  fcDoc = 1,
  fcDocx = 2,
  fcOdt = 3,
  fcCod = 4,
  fcWri = 5,
  fcTxt = 6,
  fcDetect = 7,  // any code above 6 asks for detection
  fcNone = -1,   // nothing was opened
};

constexpr int kFormatCount = 7;

struct TFormatInfo {
  const char* DisplayName;
  const char* Extension;
  const char* Filter;  // file-dialog filter entry
};

extern const TFormatInfo kFormatInfo[kFormatCount];

inline bool IsFormatCode(int code) { return code >= 0 && code < kFormatCount; }
// The format code of a file extension ("rtf", ".DOCX"), or -1.
int FormatOfExtension(const char* extension);
