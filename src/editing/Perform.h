#pragma once
// The document's perform-operation entry: every change of content or
// formatting opens one undoable operation, runs one action and lets the
// document lay out and repaint what changed.
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "editing/Fragment.h"
#include "model/Document.h"

enum TAction : int {
  acPageSettings = 0, acFormatParagraph = 1, acFontFormat = 2, acStepFont = 3, acFormatBrush = 4,
  acShrinkPageCount = 5, acFormatTabs = 6, acResetToStyle = 7, acStepIndent = 8, acApplyStyle = 9,
  acChangeStyleSheet = 10, acUpdateStyle = 11, acInsertFragment = 12, acInsertText = 13, acPasteClip = 14,
  acDeleteText = 15, acReplaceRange = 16, acDragDrop = 17, acDuplicate = 18, acJoinParagraphs = 19,
  acSplitParagraphs = 20, acSortParagraphs = 21, acMoveParagraphs = 22, acFormatPicture = 23,
  acConvertCase = 24, acDefaultLanguage = 25, acClickAndType = 26, acAutoCorrect = 27, acAutoCorrect2 = 28,
  acFormatSections = 29, acAddBookmark = 30, acRemoveBookmark = 31, acRangeChange = 32,
  acHyperlink = 33, acDeactivateHyperlinks = 34, acHyperlink2 = 35, acHyperlink3 = 36,
  acTableOfContents = 37, acRemoveFields = 38, acInsertField = 39, acUpdateFields = 40,
  acRemoveFields2 = 41, acChangeSectionBreak = 42, acSameAsPrevious = 43, acFormatSections2 = 44,
  acInsertSymbol = 45, acPageNumbers = 46, acEnvelope = 47, acHyphenation = 48, acUpdateFields2 = 49,
  acLists = 50, acRemoveLists = 51, acDeleteList = 52, acNewList = 53, acNumbersToText = 54, acReduceColors = 55,
  acGrowListNumbers = 56, acChangeList = 57, acNotes = 58, acNotes2 = 59, acSteps = 60,
  kActionCount = 61
};

class TStyleList;
class TAutoList;
struct TFormatStyleListInfo;
struct TPageBlock;
struct TSectionSettings;
struct TNoteSettings;
struct TPageNumberOptions;
struct THyperlinkCode;
struct TTocOptions;

// The steps of an action its caller composes (find and replace): run inside
// the operation, they make their changes through the editing primitives.
class TActionSteps {
 public:
  virtual ~TActionSteps() = default;
  virtual void Run(TDoc& doc) = 0;
};

// One argument of an action.
using TActionArg = std::variant<std::monostate, int32_t, TPosition, TRange, const TCharFormat*, const TParFormat*,
                                TFragment*, std::string_view, std::u16string_view, TStyleList*,
                                const TFormatStyleListInfo*, const TPageBlock*, const TSectionSettings*,
                                const TNoteSettings*, const TPageNumberOptions*, const THyperlinkCode*,
                                const TTocOptions*, const TAutoList*, TActionSteps*>;

// Up to five arguments; their meaning depends on the action (texts are UTF-8):
//   0  page settings        block (TPageBlock*, kUndefined values not given), [range: its sections]
//   1  format paragraph     change (TParFormat*), [range]
//   2  font format          change (TCharFormat*), [range], [option bits], [1: from the language menu]
//   3  step font            attribute (1 size, 19 spacing, 20 position), delta
//   6  format tabs          default tab width, tab table index (kUndefined: unchanged)
//   7  reset to style       0 character format, 1 paragraph format
//   8  step (lists)         6 one level up, 7 one level down
//   9  apply style          style index
//   10 style sheet          new sheet (TStyleList*, taken over), change info, [style to apply]
//   11 update style         [style index; -1 or none: the selection's style]
//   12 text input           fragment (TFragment*, taken over), [option bits], [the operation's name (a
//                           kind; -1 as the table says)], [1: in place of every range of the selection]
//   13 text input           text (8-bit string_view or UTF-16 u16string_view), [option bits]
//   15 delete text          [range], [option bits]
//   16 text input           range, fragment (TFragment*, taken over), [option bits]
//   17 drag and drop       source range, drop position, [1: copy], [option bits]
//   18 duplicate            position
//   19 join paragraphs
//   21 sort paragraphs      [1: decreasing]
//   22 move paragraphs      -1 up, +1 down
//   24 convert case         kind (0-6), [range; none: the selection], [option bits], [parameter],
//                           [layout pair] (see ConvertCaseAction)
//   25 default language     language
//   29 format sections      settings (TSectionSettings*), [range: its sections]
//   30 add bookmark         name, [range]
//   31 remove bookmark      name
//   32 range change         range object, property letter, text
//   33 insert hyperlink     code (THyperlinkCode*), [text to display]
//   34 deactivate hyperlinks
//   35 edit hyperlink       code (THyperlinkCode*): the hyperlink at the caret
//   36 edit hyperlinks      code (THyperlinkCode*): every hyperlink of the selection
//   37 table of contents    options (TTocOptions*)
//   38 remove fields        [range]
//   39 insert field         instruction
//   40 update fields        [range, or a field's handle]
//   41 remove fields        [range]
//   42 section break        paragraph ending the section, break kind
//   43 same as previous     section index, [slot mask]
//   44 format sections      settings (TSectionSettings*): every section
//   45 insert symbol        character (UTF-16 unit), font, [code page of the keyboard layout it was typed on]
//   46 page numbers         format, start (-1 continues); or options (TPageNumberOptions*), stage 1 or 2
//   49 update fields        every field of the document
//   50 apply list           list (handle of a list of the document)
//   51 remove lists
//   52 delete list          list
//   53 new list             definition (TAutoList*)
//   54 numbers to text      list
//   56 list number size     1 grow, 0 shrink
//   57 change list          list, definition (TAutoList*)
//   58 insert note          1 endnote / 0 footnote, [custom mark]
//   59 notes                mode (see ConvertNotesAction); or footnote settings (TNoteSettings*, null: as
//                           they are), endnote settings, [1: every section]
//   60 steps                steps (TActionSteps*), the operation's name (a kind)
struct TActionArgs {
  std::array<TActionArg, 5> Items;
  int Count = 0;

  TActionArgs() = default;
  template <class... A>
  explicit TActionArgs(A... args) : Items{TActionArg(args)...}, Count(int(sizeof...(A))) {
    static_assert(sizeof...(A) <= 5);
  }
};

void PerformOperation(TDoc& doc, int action, const TActionArgs& args = TActionArgs());

// The document window's typing: one character (32 or more) from the keyboard.
void TypeCharacter(TDoc& doc, char16_t ch);

// Option bits of the delete command: smart deletion unless every range lies
// in one paragraph and holds word delimiters only.
uint32_t DeleteCommandOptions(TDoc& doc);

// The operation name recorded for an action (with its arguments).
int ActionOperationKind(int action, const TActionArgs& args);

// Inside an action: the operation takes this name instead (an operation kind).
void SetOperationNameOverride(TDoc& doc, int kind);
// Inside an action: repaint the whole window afterwards.
void RequestFullRepaint(TDoc& doc);
