#pragma once
// The document's style sheet. Style 0 is "Normal".
#include <cstdint>
#include <memory>
#include <string>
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
};

class TStyleList {
 public:
  explicit TStyleList(TDoc* doc = nullptr);
  TDoc* Doc;
  std::vector<std::unique_ptr<TStyle>> Styles;

  int32_t Count() const { return int32_t(Styles.size()); }
  TStyle* Style(int32_t i) const { return i >= 0 && i < Count() ? Styles[size_t(i)].get() : nullptr; }
};
