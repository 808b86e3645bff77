#pragma once
// The file information block at the start of "WordDocument", in the Word 97
// layout and the older Word 6/95 layout.
#include <cstdint>
#include <span>
#include <vector>

// Indexes of the offset/length pairs both layouts share.
enum TFibPair : int {
  fpStshf = 1, fpPlcffndRef = 2, fpPlcffndTxt = 3, fpPlcfandRef = 4, fpPlcfandTxt = 5, fpPlcfSed = 6,
  fpPlcfHdd = 11, fpPlcfBteChpx = 12, fpPlcfBtePapx = 13, fpSttbfFfn = 15, fpPlcfFldMom = 16,
  fpPlcfFldHdr = 17, fpPlcfFldFtn = 18, fpPlcfFldAtn = 19, fpSttbfBkmk = 21, fpPlcfBkf = 22, fpPlcfBkl = 23,
  fpDop = 31, fpSttbfAssoc = 32, fpClx = 33, fpPlcfendRef = 46, fpPlcfendTxt = 47, fpPlcfFldEdn = 48,
  fpDggInfo = 50, fpPlfLst = 73, fpPlfLfo = 74,
};

// Stories in the order of their character positions.
enum TDocStory : int { dsMain, dsFootnote, dsHeader, dsMacro, dsAnnotation, dsEndnote, dsTextBox, dsHeaderTextBox,
                       dsCount };

struct TDocFib {
  uint16_t Ident = 0, Version = 0;  // wIdent, nFib
  bool Word6 = false;               // the Word 6/95 layout
  bool Complex = false, Encrypted = false, Table1 = false, ExtChar = false;
  uint16_t Charset = 0;  // Word 6/95: the text's character set (256: Macintosh)
  uint16_t Lid = 0;
  uint32_t FcMin = 0, FcMac = 0;
  int32_t Ccp[dsCount] = {};
  struct TPair {
    uint32_t Fc = 0, Lcb = 0;
  };
  std::vector<TPair> Pairs;

  TPair Pair(int index) const { return index < int(Pairs.size()) ? Pairs[index] : TPair{}; }
  // The first character position of a story.
  int64_t StoryStart(int story) const;
};

// True when the stream starts with a Word document's FIB (either layout).
bool IsWordFib(std::span<const uint8_t> stream);
// Reads the FIB; TDataError when the stream is too short.
TDocFib ReadFib(std::span<const uint8_t> stream);
