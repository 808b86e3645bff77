#pragma once
// Text encodings used inside settings values.
#include <string>
#include <string_view>
#include <vector>

// String lists: items joined by "||" (the stored form of a line break).
std::string JoinList(const std::vector<std::string>& items);
// A trailing "||" ends the last item instead of starting an empty one.
std::vector<std::string> SplitList(std::string_view text);

// UTF-8 text stored as UTF-16: four uppercase hexadecimal digits per unit, low
// byte first ("A" is "4100"). Decoding stops at a malformed unit.
std::string EncodeWide(std::string_view text);
std::string DecodeWide(std::string_view text);

// File and folder names relative to the documents folder ("%rest") or, in
// portable mode, to the mount point of the program's file system ("%%/rest").
struct TFileNameCodec {
  std::string DocumentsFolder;  // ends with "/"
  std::string ProgramDrive;     // mount point without the trailing "/"; "" for the root
  bool Portable = false;

  std::string Encode(std::string_view name) const;
  std::string Decode(std::string_view text) const;
};
