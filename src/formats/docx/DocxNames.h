#pragma once
// Names of the word-processing packages that the reader and the writer share:
// the element and value vocabularies, underline names, content types,
// relationship types and namespaces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/DocProperties.h"

namespace docx {

// Local names of the main namespace the reader acts on, in the order of
// their names (binary search); elNone for every other name.
enum TElement : uint8_t {
  elNone = 0,
  elAutoHyphenation, elB, elBookmarkEnd, elBookmarkStart, elBr, elCaps, elCol, elColor, elCols, elCr,
  elDefaultTabStop, elDel, elDoNotHyphenateCaps, elDocDefaults, elDrawing, elDstrike, elEmboss, elEndnotePr,
  elEndnoteRef, elEndnoteReference, elEvenAndOddHeaders, elFldChar, elFldSimple, elFooterReference,
  elFootnotePr, elFootnoteRef, elFootnoteReference, elFramePr, elHeaderReference, elHighlight, elHyperlink,
  elHyphenationZone, elI, elImprint, elInd, elIns, elInstrText, elIsLgl, elJc, elKeepLines, elKeepNext, elKerning,
  elLang, elLvl, elLvlJc, elLvlPicBulletId, elLvlRestart, elLvlText, elMirrorMargins, elMoveFrom, elMoveTo, elNoBreakHyphen,
  elNoEndnote, elNoProof, elNumFmt, elNumPr, elNumRestart, elNumStart, elNumStyleLink, elObject, elOutline,
  elOutlineLvl, elP, elPPr, elPPrChange, elPStyle, elPageBreakBefore, elPgMar, elPgNum, elPgNumType, elPgSz,
  elPict, elPos, elPosition, elPtab, elR, elRFonts, elRPr, elRPrChange, elRStyle, elSdtEndPr, elSdtPr,
  elSectPr, elSectPrChange, elShadow, elSmallCaps, elSoftHyphen, elSpacing, elStart, elStrike, elStyle,
  elSuff, elSuppressAutoHyphens, elSym, elSz, elT, elTab, elTabs, elTblGrid, elTblPr, elTcPr, elTitlePg,
  elTrPr, elType, elU, elVertAlign, elW, elWidowControl, elZoom,
  kElementCount
};
// The element of a local name (elNone when unknown).
TElement ElementOf(std::string_view local);

// Attribute values the reader tells apart; vNone for any other value.
enum TValue : uint8_t {
  vNone = 0,
  vBar, vBegin, vBeneathText, vBestFit, vBoth, vBullet, vCardinalText, vCenter, vCharacter, vChicago, vClear,
  vColumn, vContinuous, vDecimal, vDecimalZero, vDefault, vDocEnd, vDot, vEachPage, vEachSect, vEnd, vEven,
  vEvenPage, vFirst, vFullPage, vHeavy, vHyphen, vLeft, vLowerLetter, vLowerRoman, vMiddleDot, vNoneValue,
  vNothing, vNumbering, vOddPage, vOrdinal, vOrdinalText, vPage, vPageBottom, vParagraph, vRight, vSectEnd,
  vSeparate, vSpace, vStart, vSubscript, vSuperscript, vTextFit, vTextWrapping, vUnderscore, vUpperLetter,
  vUpperRoman,
  kValueCount
};
TValue ValueOf(std::u16string_view value);

// Underline styles by name (the codes of TCharFormat::Underline).
struct TUnderlineName {
  const char* Name;
  int32_t Code;
};
extern const TUnderlineName kUnderlineNames[18];
// -1 for an unknown name.
int32_t UnderlineOf(std::u16string_view name);
// The name of an underline code ("single" for codes without a name).
const char* UnderlineName(int32_t code);

// List number formats by name (the codes of TListLevel::NumberType).
struct TNumberFormatName {
  const char* Name;
  int32_t Code;
};
extern const TNumberFormatName kNumberFormatNames[11];
// -1 for an unknown name.
int32_t NumberFormatOf(std::u16string_view name);
const char* NumberFormatName(int32_t code);

// The common start of the office document content types.
// Dates of the core properties ("2024-05-01T09:30:00Z"), kept in UTC in the
// file and in local time in the document.
std::optional<TDocDate> ParseFileDate(std::string_view text);
std::string FileDate(const TDocDate& local);

inline constexpr std::string_view kOfficeType = "application/vnd.openxmlformats-officedocument.";
inline constexpr std::string_view kPackageType = "application/vnd.openxmlformats-package.";
inline constexpr std::string_view kWordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

inline constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kStrictMainNamespace = "http://purl.oclc.org/ooxml/wordprocessingml/main";
inline constexpr const char* kRelNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kPackageRelNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* kWpNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

}  // namespace docx
