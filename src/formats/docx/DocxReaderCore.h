#pragma once
// The DOCX reader's state: the package, the style and list tables read from
// it, and the stories being built.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/Driver.h"
#include "formats/docx/DocxNames.h"
#include "formats/docx/DocxPackage.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/ParBuilder.h"
#include "model/Sections.h"
#include "model/Styles.h"

namespace docx {

// The toggle marker: an on/off value switched on inside a style definition,
// turned into the opposite of the base style's value when styles are resolved.
constexpr int32_t kToggle = 129;

// One story being built: the main text, a note, a header or footer.
struct TOut {
  TOut(TDoc* doc, int story) : Builder(doc), Story(story) {}
  TParBuilder Builder;
  int Story;
  TPar* LastEnded = nullptr;  // the paragraph ended last (still owned by the builder)
};

struct TOpenField {
  TField* Field = nullptr;    // null until the instruction is complete, and for unknown types
  std::u16string Instruction;
  bool Collecting = true;     // between begin and separate
  bool InInstruction = false; // opened inside another field's instruction
  TPar* StartPar = nullptr;   // where the result began
  int32_t StartChars = 0;
};

struct TPendingBookmark {
  TField* Field;
  TOut* Out;
};

// A style as the file gives it.
struct TFileStyle {
  std::u16string Id, BasedOn, Next;
  int Type = 0;  // 0 paragraph, 1 character, 2 numbering
  bool Default = false;
  TStyle Style;
  std::vector<uint32_t> Tabs;  // own stops, clearing stops (kind 5) included
  int32_t NumId = -1, Level = -1;
  int32_t Index = -1;          // paragraph styles: index in the document's list
  TCharFormat Resolved = TCharFormat::Undefined();  // character styles, along their bases
  int State = 0;               // 1 resolving, 2 resolved
};

// What a paragraph of a style starts from.
struct TStyleBase {
  TCharFormat Char;            // base run formatting (complete)
  TParFormat Par;              // resolved paragraph formatting (delta)
  std::vector<uint32_t> Tabs;  // merged stops without clearing stops
  int32_t TabTable = -1;
};

// The state of the part and paragraph being read; a note or a header read in
// the middle of a paragraph sets it aside.
struct TFrame {
  TOut* Out = nullptr;
  std::string Part;            // member being read (relationships are resolved from it)
  std::string Prefix = "w:";   // the part's prefix of the main namespace
  bool InPar = false;
  TCharFormat ParBase;         // base run formatting of the paragraph
  std::vector<TOpenField> Fields;
  size_t FieldFloor = 0;       // fields below this are elements around what is read
  bool Note = false;           // a footnote or endnote text
  bool Header = false;         // a header or footer text
  // Text boxes anchored in the paragraph being read; they follow it.
  std::vector<const TXML*> Boxes;
};

struct TAbstractList {
  std::unique_ptr<TAutoList> List;
  std::u16string StyleLink;     // numStyleLink: the numbering style whose list it takes
  bool Linked = false;
};

struct TNumDef {
  int32_t NumId;
  int32_t AbstractId;
  const TXML* Node;
};

class TDocxReader {
 public:
  TDocxReader(TReadContext& context, TMemory package);
  ~TDocxReader();
  // False when the package holds no word-processing document.
  bool Run();

 private:
  // Names of the part being read.
  TElement El(const TXML& node) const;
  std::optional<std::u16string_view> A(const TXML& node, std::string_view local) const;
  std::string AText(const TXML& node, std::string_view local) const;
  int32_t AInt(const TXML& node, std::string_view local, int32_t fallback) const;
  TValue AValue(const TXML& node, std::string_view local) const;
  bool OnOff(const TXML& node) const;
  const TXML& Child(const TXML& node, TElement e) const;
  void EnterPart(const std::string& member, const TXML& root);

  // Document-wide parts.
  void ReadSettings();
  void ReadTheme();
  void ReadProperties();
  void ReadNumbering();
  void ReadLevel(const TXML& lvl, TListLevel& level, int ilvl);
  void ReadStyles();
  void ResolveStyles();
  void BuildLists();
  void ResolveCharStyle(TFileStyle& s, int depth);
  void ResolveParStyle(TFileStyle& s, int depth);
  const TStyleBase& StyleBase(int32_t index);

  // Properties.
  void ReadParProps(const TXML& pPr, TParFormat& f, std::vector<uint32_t>& tabs, bool inStyle,
                    int32_t* numId = nullptr, int32_t* level = nullptr);
  void ReadRunProps(const TXML& rPr, TCharFormat& f, bool inStyle, std::u16string* charStyle = nullptr);
  int32_t FontIndex(std::u16string_view name);
  int32_t ListHandle(int32_t numId) const;
  int32_t CountingList(int32_t list);
  void ReadSection(const TXML& sectPr, TSection& s);
  void ReadNoteSettings(const TXML& node, TNoteSettings& n);

  // Text.
  TOut& Out() { return *cur_.Out; }
  TParBuilder& B() { return cur_.Out->Builder; }
  void Walk(const TXML& node);
  void Paragraph(const TXML& p);
  void Inline(const TXML& node);
  void Run(const TXML& r);
  void RunChild(const TXML& c, const TXML* next, bool& skipNext);
  void Symbol(const TXML& c);
  void PageNumber();
  void Drawing(const TXML& c);
  void VmlPicture(const TXML& c);
  void TextBoxes(const TXML& node);
  // The picture of a VML shape (0 when none); `rel` receives its relationship.
  uint32_t VmlShape(const TXML& pict, const TRelationship** rel);
  void InsertPicture(const TRelationship* rel, int64_t cx, int64_t cy, bool lock);
  uint32_t LoadPicture(const std::string& member, int64_t cx, int64_t cy, bool lock);
  // The formatting of what comes next, written to the stream with the first content.
  void SetRunFormat(const TCharFormat& f) {
    runFormat_ = f;
    formatPending_ = true;
  }
  void Sync();
  TCharFormat RunFormat(const TXML& rPr, const TCharFormat& base);
  const TXML* Alternative(const TXML& node) const;
  void Text(std::u16string_view text);
  void Special(uint8_t code);
  void EndParagraph(const TParFormat& pf, uint32_t section = 0);
  int32_t CodePageFont(int32_t font, int codePage);

  // Fields, bookmarks, notes, headers.
  std::u16string* CollectTarget();
  bool InToc() const;
  void FieldChar(const TXML& c);
  void FinishInstruction(TOpenField& f);
  void CloseField(TOpenField& f);
  bool StartField(std::u16string_view instruction, TOpenField& f);
  void SimpleField(const TXML& node);
  void FieldAround(const TXML& node, const TOpenField& field);
  void Hyperlink(const TXML& node);
  void BookmarkStart(const TXML& node);
  void BookmarkEnd(const TXML& node);
  void CloseBookmarksOf(TOut* out);
  void EndRangeAt(TOut& out, uint32_t handle);
  TField* NewRange(uint8_t kind);
  void NoteReference(const TXML& node, bool endnote, std::u16string_view customMark);
  void HeaderReference(const TXML& node, bool footer, TSection& s);
  std::vector<std::unique_ptr<TPar>> ReadStory(const TXML& container, const std::string& part, int story,
                                               TField* range, bool note);

  TReadContext& context_;
  TDoc& doc_;
  TDocxPackage pkg_;
  std::string mainPart_;
  TFrame cur_;
  std::vector<std::unique_ptr<TOut>> outs_;
  TOut* main_ = nullptr;

  // Document defaults and theme fonts.
  TCharFormat defChar_ = TCharFormat::Undefined();
  TParFormat defPar_ = TParFormat::Undefined();
  std::vector<uint32_t> defTabs_;
  std::u16string minorFont_, majorFont_;

  // Styles.
  std::vector<TFileStyle> styles_;
  std::unordered_map<std::u16string, size_t> styleById_;
  std::vector<int32_t> styleIndex_;  // document style index -> entry of styles_
  std::vector<std::unique_ptr<TStyleBase>> bases_;  // by document style index, made on demand
  int32_t hyperlinkStyle_ = -1;  // entry of styles_ of the "Hyperlink" character style

  // Lists.
  TXMLDoc numbering_;
  std::unordered_map<int32_t, TAbstractList> abstracts_;
  std::vector<TNumDef> nums_;
  std::unordered_map<int32_t, uint32_t> lists_;  // numId -> list handle
  // Numbers of one definition count on together: a paragraph's list is the
  // one its definition last (re)started with.
  std::unordered_map<uint32_t, int32_t> groupOf_;    // list -> its definition
  std::unordered_set<uint32_t> restarts_;            // lists that restart the count when first used
  std::unordered_map<int32_t, uint32_t> counting_;   // definition -> list counting now
  std::unordered_map<int32_t, uint32_t> picBullets_; // bullet picture id -> picture

  // Text state.
  std::unordered_map<std::u16string, int32_t> fonts_;
  std::unordered_map<uint64_t, int32_t> pageFonts_;  // font, code page -> font of that page
  std::vector<TPendingBookmark> bookmarks_;
  std::unordered_map<std::u16string, TPendingBookmark> bookmarkIds_;
  std::unordered_set<std::string> bookmarkNames_;  // lower case
  std::unordered_map<std::string, uint32_t> headerParts_;  // part -> range of its text
  TXMLDoc footnotes_, endnotes_;
  std::string footnotesPart_, endnotesPart_;
  std::unordered_map<std::u16string, const TXML*> footnoteById_, endnoteById_;
  TCharFormat runFormat_;
  bool formatPending_ = false;
  int page_ = 1252;  // code page of the font in force in the stream
  std::string bytes_;
};

}  // namespace docx
