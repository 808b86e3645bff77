#pragma once
// The ODT reader's state: the parsed parts, the styles and lists read from
// them, and the stories being built.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/Driver.h"
#include "formats/xml/XmlTree.h"
#include "formats/zip/UnpackedZip.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/ParBuilder.h"
#include "model/Sections.h"

namespace odt {

enum TFamily { fmParagraph, fmText, fmTable, fmSection, fmOther };

struct TOdtStyle {
  std::u16string Name, Display, Parent, Next, ListStyle, MasterPage;
  int Family = fmOther;
  bool Common = false;              // from office:styles: a style of the document
  TCharFormat Char = TCharFormat::Undefined();  // Size < 0: percent of the parent's
  TParFormat Par = TParFormat::Undefined();
  std::vector<uint32_t> Tabs;
  bool HasTabs = false;
  int32_t OutlineLevel = -1;
  bool BreakBefore = false;         // tables
  const TXML* Node = nullptr;
  int32_t Index = -1;               // common paragraph styles: index in the document's list
  int State = 0;                    // 1 resolving, 2 resolved
  TCharFormat ResolvedChar;
  TParFormat ResolvedPar;
  std::vector<uint32_t> ResolvedTabs;
  std::u16string ResolvedList, ResolvedMaster;
  int32_t CommonIndex = 0;          // the nearest common paragraph style
};

// One story being built: the main text, a note, a header or footer.
struct TOut {
  TOut(TDoc* doc, int story) : Builder(doc), Story(story) {}
  TParBuilder Builder;
  int Story;
  std::optional<TParFormat> PendingEnd;  // the paragraph read last, ended when the next begins
  uint32_t PendingSection = 0;
};

struct TListNesting {
  std::u16string Style;   // list style in force
  uint32_t Handle = 0;    // the list counting at this nesting (outermost only)
  bool Header = false;
  bool FirstPar = true;   // the item's first paragraph carries the number
  int32_t StartValue = -1;
};

class TOdtReader {
 public:
  TOdtReader(TReadContext& context, TMemory package);
  // False when the package holds no text document.
  bool Run();

 private:
  TXMLDoc Parse(std::string_view member);
  // Settings, meta.
  void ReadSettings(const TXML& root);
  void ReadMeta(const TXML& node);
  // Styles.
  void ReadFontFaces(const TXML& decls);
  void ReadStyles(const TXML& container, bool common, bool automatic);
  void ReadStyle(const TXML& node, bool common, bool automatic, bool isDefault);
  void ReadTextProps(const TXML& props, TCharFormat& f);
  void ReadParProps(const TXML& props, TOdtStyle& s);
  void ReadListStyle(const TXML& node, bool outline);
  void ReadNotesConfig(const TXML& node);
  void BuildStyleSheet();
  TOdtStyle* FindStyle(std::u16string_view name, int family);
  void Resolve(TOdtStyle& s, int depth);
  const TXML* DateStyle(std::u16string_view name) const;
  std::u16string DatePicture(std::u16string_view styleName) const;
  // Pages.
  void ApplyMasterPage(std::u16string_view name, TSection& s);
  void ReadColumns(const TXML& props, TSectionLayout& layout);

  // Text.
  TOut& Out() { return *out_; }
  TParBuilder& B() { return out_->Builder; }
  void Walk(const TXML& node);
  void Children(const TXML& node) {
    for (const TXML& c : node.Children()) Walk(c);
  }
  void Paragraph(const TXML& p, bool heading);
  void Inline(const TXML& node);
  void Text(std::u16string_view text);
  void Wide(std::u16string_view text);
  void CloseBookmarks(TOut* out);
  void FlushEnd(uint32_t section = 0);
  void SetRun(const TCharFormat& f);
  void List(const TXML& node);
  void ListItem(const TXML& node, bool header);
  uint32_t ListHandle(int level);
  void Note(const TXML& node);
  void Frame(const TXML& node);
  void Section(const TXML& node);
  void Hyperlink(const TXML& node);
  void Bookmark(const TXML& node, int kind);
  void Field(const TXML& node, std::u16string_view instruction);
  void Toc(const TXML& node);
  TField* NewRange(uint8_t kind);
  std::vector<std::unique_ptr<TPar>> ReadStory(const TXML& container, int story, TField* range, bool note);
  void HeaderFooter(const TXML& node, TSection& s, int slot);

  TReadContext& context_;
  TDoc& doc_;
  TUnpackedZip zip_;
  TXMLDoc content_, styles_, meta_, settings_;

  std::unordered_map<std::u16string, std::u16string> fontFaces_;  // face name -> family
  std::vector<std::unique_ptr<TOdtStyle>> styleStore_;
  std::unordered_map<std::u16string, TOdtStyle*> common_[fmOther + 1], auto_[fmOther + 1];
  TOdtStyle defaultPar_;
  std::unordered_map<std::u16string, std::unique_ptr<TAutoList>> listStyles_;
  std::unordered_map<std::u16string, uint32_t> lastList_;   // list style -> the list counting
  std::unordered_map<std::u16string, uint32_t> listIds_;    // xml:id -> list
  bool tabsRelative_ = false;
  bool readingStylesFile_ = false;

  std::vector<std::unique_ptr<TOut>> outs_;
  TOut* out_ = nullptr;
  TOut* main_ = nullptr;
  TCharFormat run_;              // formatting of the text being read
  std::vector<TListNesting> lists_;
  bool inSection_ = false;
  bool inHeader_ = false;
  bool inNote_ = false;
  int parDepth_ = 0;
  std::u16string pendingMaster_;
  std::u16string currentMaster_;
  int lastPageFormat_ = 0;
  std::unordered_map<std::u16string, TField*> bookmarks_;
  struct TOpenBookmark {
    TField* Field;
    TOut* Out;
  };
  std::vector<TOpenBookmark> openBookmarks_;
  bool lastSpace_ = true;  // the text read last ends in a blank
};

}  // namespace odt
