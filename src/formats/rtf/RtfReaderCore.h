#pragma once
// The RTF reader's machinery: the tokenizer over the shared read buffer, the
// group stack, and the destinations that the groups fill.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/Driver.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfObjects.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/ParBuilder.h"
#include "model/Sections.h"
#include "model/Styles.h"

namespace rtfread {

// Words the reader acts on that the keyword table does not list: binary
// data, the default font, and nested table cells (read as cells, so the
// fallback text for readers without nested tables is skipped).
enum : int { kwxBin = kRtfKeywordCount, kwxDeff, kwxNestcell, kwxNestrow, kwxNonesttables };

// What a group does with its text and words.
enum TDest : uint8_t {
  dBody,           // text into the current story
  dIgnore,         // text dropped
  dCollect,        // text collected for the word that opened the group
  dFontTable,
  dFontEntry,
  dColorTable,
  dStyleSheet,
  dStyleEntry,
  dKeycode,
  dInfo,
  dInfoDate,
  dField,
  dPict,
  dPicProp,
  dShapeProp,
  dShapeInst,      // a shape's properties: only its text is read
  dDrawObject,     // an old drawing object: only its text box is read
  dHexData,        // object data or JPEG data beside a metafile
  dObject,
  dObjResult,
  dListTable,
  dList,
  dListLevel,
  dListPicture,
  dOverrideTable,
  dOverride,
  dLfoLevel,
  dPn,
};

// One story being built: the main text, a note, a header or footer.
struct TOut {
  TOut(TDoc* doc, const TCharFormat& start, int story) : Builder(doc, start), Story(story) {}
  TParBuilder Builder;
  int Story;
};

struct TState {
  TCharFormat Char;
  TParFormat Par;
  TOut* Out = nullptr;
  int32_t Uc = 1;
  int32_t Data = 0;        // the destination's own value
  int16_t Word = kwNone;   // the word that opened the destination
  uint8_t Dest = dBody;
  bool Opens = false;      // this group opened its destination
  bool Deleted = false;
  bool UprPending = false; // the next group is the 8-bit half of \upr
  bool Toc = false;        // inside the result of a table of contents
};

struct TWord {
  int Kw = kwNone;
  bool HasParam = false;
  int32_t Param = 0;
};

struct TFontNumber {
  int32_t Number;
  int32_t Index;  // registry index
};

struct TFileStyle {
  int32_t Number = 0;
  bool IsChar = false;
  bool IsSection = false;
  int32_t Base = 222;
  int32_t Next = -1;
  int32_t ListOverride = -1;  // \ls number, resolved once the list table is read
  std::unique_ptr<TStyle> Style;
};

struct TStyleNumber {
  int32_t Number;
  int32_t Index;
  bool IsChar;
};

struct TOpenField {
  TOut* Out = nullptr;
  TField* Field = nullptr;   // null for an unknown type (the result stays text)
  TPar* StartPar = nullptr;  // the paragraph holding the start mark
  int32_t StartChars = 0;    // its character count when the result began
  bool Instruction = false;
  std::u16string Code;
  int32_t CodeFont = -1;     // registry font in force in the instruction
};

struct TOpenNote {
  TOut* Out = nullptr;  // the note's own story
  TField* Ref = nullptr;
  TField* Text = nullptr;
  bool Endnote = false;
};

struct TPendingBookmark {
  TField* Field;
  TOut* Out;
};

struct TOverride {
  int32_t ListId = 0;
  int32_t Number = 0;
  bool StartAt = false;
  int LevelCount = 0;
  std::array<TListLevel, kListLevels> Levels;
  std::array<uint8_t, kListLevels> Given{};  // 1 start number, 2 whole level
};

struct TOldNumbering {
  int32_t Font = -1;
  int32_t Level = 0;
  bool Bullet = false;
  int32_t Start = 1;
  std::u16string Before, After;
};

class TRtfReader {
 public:
  TRtfReader(TReadContext& context, TReadFrame& frame);
  ~TRtfReader();
  void Run();

 private:
  // Input.
  bool Fill();
  bool AtWordStart();
  void ReadWord(TWord& w);
  void SkipGroup();
  void SkipBytes(int64_t n);
  void SkipFallback(int32_t count);
  int ReadHexByte();

  // Groups.
  void OpenGroup();
  void CloseGroup();
  int DestinationFor(const TWord& w, bool ignorable);
  bool EnterDest(const TWord& w, int dest);
  void LeaveDest();

  // Text.
  void Text();
  void BodyText();
  void HexText();
  void Bytes(const uint8_t* p, size_t n);
  void BodyBytes(const uint8_t* p, size_t n);
  void CollectBytes(const uint8_t* p, size_t n);
  void NameBytes(const uint8_t* p, size_t n);
  void HexData();
  void Unicode(int32_t value);
  void Special(uint8_t code, char16_t collected);
  void SyncFormat();
  int Page();
  bool SingleBytePage();
  // The document's code page (\mac, \pc, \pca) where the font's character set
  // (`charset`, or the current font's) names none of its own; 0 when the font's page holds.
  int DocumentPage(int charset = -1);

  // Words.
  void Word(const TWord& w);
  void CharWord(const TWord& w);
  void ParWord(const TWord& w);
  void SectionWord(const TWord& w);
  void SetChar(int attr, int32_t value);
  void SetPar(int attr, int32_t value);
  void Plain();
  void Pard();
  void AddTab(int32_t pos, int kind);
  int32_t InternTabs(std::vector<uint32_t>& stops);
  void EndParagraph(bool sectionBreak);
  TSection& Section() { return *doc_.Sections.back(); }
  void SectionDefaults();

  // Destinations.
  void FinishFontEntry();
  void FinishColorEntry();
  void FinishFontTable();
  void FinishStyleEntry();
  void FinishStyleSheet();
  void FinishCollect();
  void FinishDate();
  void FinishInstruction(const std::u16string& text);
  void FinishField();
  bool StartNote();
  void FinishNote();
  bool StartHeader(int kw);
  void FinishHeader();
  void FinishPicture();
  void FinishObject();
  void FinishLevel();
  void FinishList();
  void FinishOverride();
  void FinishOldNumbering();
  void Bookmark(bool start, const std::u16string& name);
  void CloseBookmarksOf(TOut* out);
  std::vector<std::unique_ptr<TPar>> TakeStory(TOut* out, TField* range);
  TField* NewRange(uint8_t kind);
  int32_t FontIndex(int32_t number) const;
  int32_t ColorOf(int32_t index) const;
  int32_t RegisterFont(const std::string& name, int charset);
  int32_t OtherCharset(int32_t font, int charset);
  std::string Utf8(const std::u16string& s) const;
  // The list index of a file style number (-1 when the file has none).
  int32_t FindStyle(int32_t number, bool isChar) const;
  // The same with the default for text: "Normal", or no character style.
  int32_t StyleIndex(int32_t number, bool isChar) const;
  bool InHeaderOrNote() const { return cur_.Out && cur_.Out->Story != stMain; }

  TReadContext& context_;
  TReadFrame& frame_;
  TDoc& doc_;
  const uint8_t* buf_ = nullptr;
  size_t pos_ = 0, lim_ = 0;
  bool ended_ = false;

  TState cur_;
  std::vector<TState> stack_;
  std::vector<std::unique_ptr<TOut>> outs_;
  TOut* main_ = nullptr;
  bool charDirty_ = true;
  int curKw_ = kwNone;
  int pageFont_ = -1, page_ = 1252;
  bool singleByte_ = true;

  // Document state.
  TCharFormat defaultChar_;
  int32_t docLanguage_;
  bool docWidow_ = false;
  int docPage_ = 0;  // \mac, \pc, \pca; 0 for \ansi
  bool shapeText_ = false;  // the shape being read had text: its result repeats it
  int32_t deffNumber_ = -1;
  int32_t generatorVersion_ = 0;
  std::vector<uint32_t> tabs_;
  int tabKind_ = 0, tabLeader_ = 0;
  bool skipNextTab_ = false;
  uint8_t ownSlots_ = 0;   // header/footer slots the current section set itself
  int32_t colNo_ = 0;
  int32_t pgnStart_ = 1;
  int infoDepth_ = 0;

  // Tables.
  std::vector<TFontNumber> fonts_;
  int32_t entryNumber_ = -1, entryCharset_ = 0;
  std::u16string nameText_;  // name of the font or style entry being read
  bool nameDone_ = false;    // its ";" was seen
  std::vector<int32_t> colors_;
  int32_t red_ = -1, green_ = -1, blue_ = -1;
  std::vector<TFileStyle> styles_;
  std::vector<TStyleNumber> styleMap_;  // file style number -> list index
  std::vector<std::pair<int32_t, int32_t>> styleLists_;  // style list index -> the \ls number it names
  int32_t firstFont_ = -1;
  int32_t hyperlinkStyle_ = -1;  // list index of the "Hyperlink" character style
  TFileStyle style_;
  int32_t keyMods_ = 0, keyCode_ = 0;

  // Collected text, one entry per open collecting group.
  std::vector<std::u16string> collect_;
  TDocDate date_;

  std::vector<TOpenField> fields_;
  std::unordered_map<std::string, int> fieldTypes_;  // first word of an instruction -> type
  std::vector<TOpenNote> notes_;
  std::unordered_map<std::string, TPendingBookmark> bookmarks_;  // open ones, by lower-case name
  bool pendingEndnote_ = false;
  std::unordered_set<std::string> bookmarkNames_;  // lower case
  std::vector<TField*> headerRanges_;
  TField* headerRange_ = nullptr;

  bool inPict_ = false;
  TRtfPicture pict_;
  int pictTarget_ = 0;  // 0 text, 1 list picture, 2 object presentation
  std::string shapeName_, shapeValue_;
  int hexHigh_ = -1;
  bool inObject_ = false;
  TRtfObject obj_;
  std::vector<uint32_t> listPictures_;

  std::vector<std::unique_ptr<TAutoList>> listDefs_;
  TAutoList* list_ = nullptr;
  int levelCount_ = 0;
  TListLevel* level_ = nullptr;
  std::vector<uint32_t> levelTabs_;
  TOverride ovr_;
  std::unordered_map<int32_t, size_t> defById_;          // \listid -> list-table entry (the last)
  std::unordered_map<size_t, TAutoList*> fromDef_;       // list-table entry -> document list
  std::unordered_map<int32_t, uint32_t> overrides_;      // \ls number -> list handle (the last)
  TOldNumbering pn_;
  std::vector<TAutoList*> pnLists_;
};

}  // namespace rtfread
