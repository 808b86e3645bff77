#pragma once
// The system clipboard as the clipboard manager sees it: MIME types, data
// rendered on request, and a change signal.
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One format offered on the clipboard; rendered when a program asks for it.
struct TClipOffer {
  std::string Mime;
  std::function<std::string()> Render;
};

class TClipboardPlatform {
 public:
  virtual ~TClipboardPlatform() = default;
  // The MIME types on the clipboard, in the order the owner offers them.
  virtual std::vector<std::string> Formats() = 0;
  // The data of one type; nothing when it cannot be had.
  virtual std::optional<std::string> Data(const std::string& mime) = 0;
  // Empties the clipboard and offers the formats, this program as the owner.
  virtual void Put(std::vector<TClipOffer> offers) = 0;
  // The selection's text for middle-button pasting (where the system has one).
  virtual void PutSelection(const std::string& /*utf8*/) {}
  virtual void Clear() = 0;
  // This program still owns what is on the clipboard.
  virtual bool Owns() = 0;
};
