#pragma once
// The file behind a document: the descriptor kept open (with an advisory
// lock) while the document is open, and how it was opened.
#include <cstdint>
#include <filesystem>
#include <string>

struct TDocFile {
  TDocFile() = default;
  TDocFile(const TDocFile&) = delete;
  TDocFile& operator=(const TDocFile&) = delete;
  ~TDocFile() { Close(); }

  int Handle = -1;
  bool ReadOnly = false;
  bool FromCopy = false;      // opened from a copy because the file was locked
  bool FromTemplate = false;  // the document got an untitled name
  bool WritingBackup = false;
  bool WritingSafeCopy = false;
  uint64_t SizeAtOpen = 0;
  std::string Password;                 // encrypted documents
  std::filesystem::path TempCopy;       // removed when the document goes
  bool LostFormattingAsked = false;     // the lost-formatting question was answered

  // Releases the descriptor (and its lock) and removes a temporary copy.
  void Close();
};
