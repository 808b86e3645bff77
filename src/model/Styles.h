#pragma once
// The document's style sheet. Style 0 is "Normal" and is never deleted.
// Base and next styles are indexes into the same list; files may carry
// broken ones, so every walk along them is bounded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Formats.h"

class TDoc;
class TStyleList;

class TStyle {
 public:
  TStyleList* Owner = nullptr;
  int32_t Reserved = -1;
  int32_t StyleId = -1;  // built-in identifier, -1 for a user style
  std::string Name;
  std::string Name2;
  int32_t BaseStyle = -1;
  int32_t NextStyle = -1;
  int32_t HotKey = 0;
  TCharFormat CharDelta = TCharFormat::Undefined();
  TParFormat ParDelta = TParFormat::Undefined();
  int32_t Index = 0;
  int32_t OutlineLevel = 9;
  uint32_t AutoList = 0;
  int32_t ListLevel = 0;

  // Takes the definition of `other` (everything but owner and index).
  void Assign(const TStyle& other);
};

// Styles deeper in a based-on chain start a chain of their own.
inline constexpr int32_t kMaxBaseDepth = 64;

class TStyleList {
 public:
  // A list holding "Normal".
  explicit TStyleList(TDoc* doc = nullptr);
  TStyleList(const TStyleList&) = delete;
  TStyleList& operator=(const TStyleList&) = delete;

  TDoc* Doc;
  std::vector<std::unique_ptr<TStyle>> Styles;

  int32_t Count() const { return int32_t(Styles.size()); }
  TStyle* Style(int32_t i) const { return i >= 0 && i < Count() ? Styles[size_t(i)].get() : nullptr; }
  bool Valid(int32_t i) const { return i >= 0 && i < Count(); }

  // Appends a copy of `style`; its index.
  int32_t Add(const TStyle& style);
  // Index of the style named `name` (case-insensitive), or -1.
  int32_t Find(std::string_view name) const;
  // Index of the first style with built-in identifier `styleId`, or -1.
  int32_t FindId(int32_t styleId) const;
  // Deletes style i: styles based on it take its base, later indexes move
  // down, a next style of i becomes 0. False for style 0 or a bad index.
  bool Delete(int32_t i);
  // Replaces every style with a copy of `other`'s.
  void CopyFrom(const TStyleList& other);
  std::unique_ptr<TStyleList> Clone(TDoc* doc) const;

  // Indexes from the root base style down to style i; a cycle or an index
  // out of range ends the chain.
  std::vector<int32_t> BaseChain(int32_t i) const;
  // Style i's base when valid and not part of a cycle, else -1.
  int32_t BaseOf(int32_t i) const;
  // Style i's next style when it is a valid index, else -1.
  int32_t NextOf(int32_t i) const;
  // Cuts base links that are out of range, close a cycle or make a chain
  // deeper than kMaxBaseDepth, and next links out of range.
  void RepairLinks();
  // Gives every style whose name is a built-in one that identifier and the
  // built-in spelling; others get -1 and their own name as second name.
  void Identify();
  // Sets Owner and Index of every style.
  void Renumber();
};
