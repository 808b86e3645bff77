#pragma once
// The DOC reader's state: the streams, the FIB, the piece table, the
// property runs, fonts and styles, and the story being built.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/Memory.h"
#include "formats/Driver.h"
#include "formats/doc/CompoundFile.h"
#include "formats/doc/DocFib.h"
#include "formats/doc/DocSprms.h"
#include "model/Formats.h"

class TByteReader;
class TSection;
class TParBuilder;
struct TListLevel;

namespace doc {

// A run of text in "WordDocument".
struct TPiece {
  int64_t Cp = 0, CpEnd = 0;
  uint64_t Offset = 0;  // byte offset of the first character
  bool Wide = false;    // 16-bit characters
  uint16_t Prm = 0;
};

// A run of properties by file offset.
struct TFcRun {
  uint32_t Fc = 0, FcEnd = 0;
  std::span<const uint8_t> Grpprl;
  uint16_t Istd = 0;
};

// What a character run carries besides its format.
struct TRunFlags {
  bool Special = false, Deleted = false, Ole = false, Object = false, Data = false;
  bool HasPicture = false;
  uint32_t PicLocation = 0;
  int32_t SymbolFont = -1;  // file font index of a symbol run
  char16_t SymbolChar = 0;
};

struct TDocStyle {
  bool Defined = false;
  int Kind = 1;  // 1 paragraph, 2 character
  int Base = 0x0FFF, Next = 0;
  std::string Name;
  std::span<const uint8_t> ParSprms, CharSprms;
  int State = 0;  // 0 unresolved, 1 resolving, 2 resolved
  TCharFormat Char;
  TParFormat Par;
};

class TDocReader {
 public:
  TDocReader(TReadContext& context, std::span<const uint8_t> file);
  void Read();

  // Sprm rules (public for the style sheet and the tests' reach).
  void ApplyChar(TCharFormat& f, const TCharFormat& style, const TSprm& s, TRunFlags* flags) const;
  void ApplyPar(TParFormat& f, const TSprm& s) const;

 private:
  void ReadFonts();
  void ReadStyles();
  void ResolveStyle(int istd);
  void ReadLists();
  void ReadLevel(TByteReader& r, TListLevel& level) const;
  void ReadPieces();
  void ReadRuns(int pair, bool paragraphs, std::vector<TFcRun>& out);
  void ReadSections();
  void ReadSectionProperties(size_t index, TSection& s) const;
  void ReadStory(int64_t cpStart, int64_t cpEnd, TParBuilder& b, bool main);

  std::span<const uint8_t> TableBytes(int pair) const;
  const TPiece* PieceAt(int64_t cp) const;
  uint64_t FcOf(const TPiece& p, int64_t cp) const { return p.Offset + uint64_t(cp - p.Cp) * (p.Wide ? 2 : 1); }
  const TFcRun* RunAt(const std::vector<TFcRun>& runs, uint64_t fc) const;
  int32_t FontIndex(int ftc) const;
  int CodePageOfFont(int32_t font) const;
  // The character and paragraph format of the paragraph whose mark is at `cpMark`.
  void ParagraphAt(int64_t cpMark, TParFormat& par, TCharFormat& styleChar, int& istd) const;
  void ApplyPrm(uint16_t prm, TCharFormat* chr, const TCharFormat& style, TParFormat* par, TRunFlags* flags) const;

  TReadContext& context_;
  TCompoundFile cf_;
  TMemory word_, table_, data_;
  TDocFib fib_;
  std::vector<TPiece> pieces_;
  std::vector<std::span<const uint8_t>> prcs_;
  std::u16string units_;  // the text by character position (8-bit pieces as their bytes)
  std::vector<TFcRun> chpx_, papx_;
  std::vector<int32_t> fonts_;
  std::vector<TDocStyle> styles_;
  std::vector<int64_t> sectionEnds_;
  std::vector<uint32_t> sepxAt_;  // offset of each section's exception in "WordDocument"
  std::vector<uint32_t> listOfLfo_;  // list override number -> list handle
  int32_t defaultFont_ = 0;
  int macCodePage_ = 0;  // Word 6/95 text from a Macintosh
};

}  // namespace doc
