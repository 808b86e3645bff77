/*
 * Walks a group of property modifiers one at a time and returns each one's opcode together with a
 * span over its operand bytes. In the one-byte layout, the opcode byte indexes a 256-entry table
 * built at compile time that gives the operand size and a two-byte opcode, or 0 when the reader
 * has no rule for it. In the two-byte layout, the size comes from the opcode's top three bits, and
 * three variable-length opcodes are measured separately. The walker only moves forward through the
 * span, and it stops at the first modifier whose size is unknown or whose operand would run past
 * the end.
 */
#include "formats/doc/DocSprms.h"

namespace {
// These are size markers that sit in the same byte as real sizes, which in this table go no higher
// than 12: a one-byte length follows, a two-byte length follows, or the size cannot be known.
constexpr uint8_t kVar = 255, kVar2 = 254, kUnknown = 253;

struct TWord6Sprm {
  uint8_t Size;
  uint16_t Op;
};

// Word 6/95 sprms by number: operand size and the Word 97 opcode.
struct TWord6Table {
  TWord6Sprm t[256];
  constexpr void Set(int n, uint8_t size, uint16_t op = 0) { t[n] = {size, op}; }
  // Fills an inclusive range of numbers with one size and opcode 0, so the walker can step over
  // them while no rule applies to them.
  constexpr void Range(int from, int to, uint8_t size) {
    for (int n = from; n <= to; ++n) t[n] = {size, 0};
  }
  // Every entry starts out as kUnknown, so any number that is never Set or Ranged ends the walk
  // instead of being skipped with a guessed size.
  constexpr TWord6Table() : t{} {
    for (auto& e : t) e = {kUnknown, 0};
    Set(2, 2, 0x4600); Set(3, kVar); Set(4, 1); Set(5, 1, 0x2403); Set(6, 1); Set(7, 1, 0x2405);
    Set(8, 1, 0x2406); Set(9, 1, 0x2407); Set(10, 1); Set(11, 1); Set(12, kVar); Set(13, 1); Set(14, 1);
    Set(15, kVar, 0xC60D); Set(16, 2, 0x840E); Set(17, 2, 0x840F); Set(18, 2); Set(19, 2, 0x8411);
    Set(20, 4, 0x6412); Set(21, 2, 0xA413); Set(22, 2, 0xA414); Set(23, kVar, 0xC615); Set(24, 1, 0x2416);
    Set(25, 1, 0x2417); Range(26, 28, 2); Set(29, 1); Range(30, 36, 2); Set(37, 1); Range(38, 43, 2);
    Set(44, 1, 0x242A); Range(45, 49, 2); Set(50, 1); Set(51, 1, 0x2431); Set(52, 0); Set(64, kVar);
    Set(65, 1, 0x0800); Set(66, 1); Set(67, 1); Set(68, kVar, 0x6A03); Set(69, 2); Set(70, 4);
    Set(71, 1, 0x0806); Set(72, 2); Set(73, 3); Set(74, kVar, 0x6A09); Set(75, 1, 0x080A); Set(79, kVar);
    Set(80, 2, 0x4A30); Set(81, kVar); Set(82, kVar); Set(83, 0, 0x2A33); Set(85, 1, 0x0835);
    Set(86, 1, 0x0836); Set(87, 1, 0x0837); Set(88, 1, 0x0838); Set(89, 1, 0x0839); Set(90, 1, 0x083A);
    Set(91, 1, 0x083B); Set(92, 1, 0x083C); Set(93, 2, 0x4A4F); Set(94, 1, 0x2A3E); Set(95, 3);
    Set(96, 2, 0x8840); Set(97, 2, 0x486D); Set(98, 1, 0x2A42); Set(99, 2, 0x4A43); Set(100, 1);
    Set(101, 2, 0x4845); Set(102, 1); Set(103, kVar); Set(104, 1, 0x2A48); Set(105, kVar); Set(106, kVar);
    Set(107, 2, 0x484B); Set(108, kVar); Range(109, 112, 2); Set(113, kVar); Set(115, kVar); Set(116, kVar);
    Set(117, 1, 0x0855); Set(118, 1, 0x0856); Set(119, 1); Set(120, kVar); Range(121, 124, 2);
    Set(131, 1); Set(132, 1); Set(133, kVar); Set(136, 3); Set(137, 3); Set(138, 1, 0x3005); Set(139, 1);
    Set(140, 2); Set(141, 2); Set(142, 1, 0x3009); Set(143, 1, 0x300A); Set(144, 2, 0x500B);
    Set(145, 2, 0x900C); Set(146, 1); Set(147, 1, 0x300E); Set(148, 2); Set(149, 2); Set(150, 1, 0x3011);
    Set(151, 1); Set(152, 1); Set(153, 1); Set(154, 2); Set(155, 2); Set(156, 2, 0xB017);
    Set(157, 2, 0xB018); Set(158, 1, 0x3019); Set(159, 1); Set(160, 2); Set(161, 2, 0x501C);
    Set(162, 1, 0x301D); Set(163, 0); Set(164, 2, 0xB01F); Set(165, 2, 0xB020); Set(166, 2, 0xB021);
    Set(167, 2, 0xB022); Set(168, 2, 0x9023); Set(169, 2, 0x9024); Set(170, 2, 0xB025); Set(171, 2);
    Set(179, kVar); Set(181, kVar); Range(182, 184, 2); Set(185, 1); Set(186, 1); Set(187, 12);
    Set(188, kVar); Set(189, 2); Set(190, kVar2); Set(191, kVar); Set(192, 4); Set(193, 5); Set(194, 4);
    Set(195, 2); Set(196, 4); Set(197, 2); Set(198, 2); Set(199, 5); Set(200, 4); Set(207, kVar);
  }
};
constexpr TWord6Table kWord6;
}  // namespace

bool TSprmWalker::Next(TSprm& sprm) {
  const size_t n = data_.size();
  size_t size;
  if (word6_) {
    if (pos_ >= n) return false;
    // The opcode byte is consumed and Op is set before the size check, so a sprm that fails still
    // leaves its mapped opcode in `sprm`.
    const TWord6Sprm& e = kWord6.t[data_[pos_++]];
    sprm.Op = e.Op;
    // With no known size the rest of the group cannot be aligned, so the walk ends here.
    if (e.Size == kUnknown) return false;
    if (e.Size == kVar) {
      if (pos_ >= n) return false;
      size = data_[pos_++];
    } else if (e.Size == kVar2) {
      if (pos_ + 2 > n) return false;
      // A 16-bit little-endian length; these two bytes are not part of the operand.
      size = data_[pos_] | data_[pos_ + 1] << 8;
      pos_ += 2;
    } else {
      size = e.Size;
    }
  } else {
    if (pos_ + 2 > n) return false;
    uint16_t op = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    sprm.Op = op;
    // The class comes from the top three bits: 0x4A43 >> 13 is 2, which gives 2 bytes, and 0x6412
    // >> 13 is 3, which gives 4 bytes. Class 6 (case 6 falls to default) carries its own length.
    switch (op >> 13) {
      case 0: case 1: size = 1; break;
      case 2: case 4: case 5: size = 2; break;
      case 3: size = 4; break;
      case 7: size = 3; break;
      default:  // variable
        if (op == 0xD608 || op == 0xD606) {
          // Table definitions: a 16-bit length that counts itself minus one.
          if (pos_ + 2 > n) return false;
          size = size_t(data_[pos_] | data_[pos_ + 1] << 8);
          // For example, a stored 10 gives a 9-byte operand, and a stored 0 stays 0 rather than
          // wrapping around.
          size = size ? size - 1 : 0;
          pos_ += 2;
        } else if (op == 0xC615 && pos_ < n && data_[pos_] == 255) {
          // Tab changes too long for the length byte: the deleted and added counts give it.
          size_t p = pos_ + 1;
          if (p >= n) return false;
          size_t del = data_[p];
          p += 1 + del * 4;
          if (p >= n) return false;
          size_t add = data_[p];
          // The operand is the deleted count, 4 bytes per deleted stop, the added count, then 3
          // bytes per added stop: 2 deleted and 1 added gives 1 + 8 + 1 + 3 = 13. Stepping past
          // the 255 length byte makes the operand start at the deleted count.
          size = 1 + del * 4 + 1 + add * 3;
          pos_ += 1;
        } else {
          if (pos_ >= n) return false;
          size = data_[pos_++];
        }
    }
  }
  // Every branch above leaves pos_ at or below n, so n - pos_ cannot wrap. An operand that would
  // run past the end stops the walk.
  if (size > n - pos_) return false;
  sprm.Arg = data_.subspan(pos_, size);
  pos_ += size;
  return true;
}
