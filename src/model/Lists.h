#pragma once
// Automatic lists: bullets and numbers are not stored in the text; a
// paragraph's AutoList names a TAutoList of its document and ListLevel its level.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Handles.h"
#include "model/Formats.h"
#include "model/NumberFormat.h"

constexpr int kListLevels = 9;

// Number format codes of a level: the list number styles (lnDecimal ...
// lnDecimalZero) and these.
enum TListNumberType : int32_t {
  lnUpperRoman = lnRoman,
  lnUpperLetter = lnLetters,
  lnLowerLetter = lnLowerLetters,
  lnBullet = 23,
  lnNone = 255,
};

inline bool IsBulletType(int32_t type) { return type >= lnBullet && type != lnNone; }

struct TListLevel {
  int32_t StartAt = 1;
  int32_t NumberType = lnDecimal;
  uint32_t PictureBullet = 0;  // handle of a picture object, 0 when none
  TCharFormat CharDelta = TCharFormat::Undefined();
  TParFormat ParDelta = TParFormat::Undefined();
  uint8_t LayoutByte = 0;
  std::u16string LevelText;  // units 0..8 are placeholders for that level's number
  uint8_t Follow = 0;        // 0 tab, 1 space, 2 nothing
  uint8_t NoRestart = 0;
  uint8_t Legal = 0;
  std::string NumbersText;   // kept for the file formats (level numbers)
  std::string TextForm;      // kept for the file formats (level text)
};

class TAutoList : public THandleObject {
 public:
  int32_t Reserved = 0;
  std::string Name;
  uint8_t Simple = 0;  // 1: only level 0 is used
  std::array<TListLevel, kListLevels> Levels;
  std::vector<std::pair<int32_t, int32_t>> Counters;  // (level, last value) while renumbering
  int32_t ListId = 0;
  int32_t Work1 = 0, Work2 = 0;
  std::vector<int32_t> OverrideNumbers;  // file override numbers that name this list

  // 2 multilevel, 0 bulleted, 1 numbered.
  int Kind() const {
    if (!Simple) return 2;
    return IsBulletType(Levels[0].NumberType) ? 0 : 1;
  }
  int UsedLevels() const { return Simple ? 1 : kListLevels; }
};

inline TAutoList* ListOf(uint32_t handle) { return HandleAs<TAutoList>(handle); }
