/*
 * Runs an editing action by number as one undoable operation, and handles the typing and delete
 * commands built on top of it. PerformOperation refuses to start while another operation is
 * running. It opens a critical action and pushes a fresh TOperation whose kind comes from
 * ActionOperationKind. It then calls RunAction, which reads typed arguments with Need, Maybe and
 * IntOr and passes them to the action helpers. On success the operation runs the post actions and
 * goes into the history unless it changed nothing. Fields created during the action then get their
 * results in a follow-up acUpdateFields operation, which is chained to the command's entry.
 */
#include "editing/Perform.h"

#include <algorithm>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/CurrentFormat.h"
#include "editing/EditHooks.h"
#include "editing/EditOptions.h"
#include "editing/CaseActions.h"
#include "editing/Editor.h"
#include "editing/ParagraphActions.h"
#include "editing/FieldActions.h"
#include "editing/FieldOps.h"
#include "editing/DragActions.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/ListActions.h"
#include "editing/PictureActions.h"
#include "editing/PostActions.h"
#include "editing/SectionActions.h"
#include "editing/SectionOps.h"
#include "editing/StyleActions.h"
#include "editing/TocActions.h"
#include "editing/Words.h"
#include "model/FieldResults.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {
[[noreturn]] void BadArgument(int action, int index) {
  // Every argument error is reported as a TError that names the argument index and the action.
  throw TError(Format("Missing or wrong argument %d of action %d - TDoc.PerformOperation", index, action));
}

// Returns the argument only when it exists and holds type T. An index past Count, or a different
// alternative in the variant, throws through BadArgument.
template <class T>
T Need(const TActionArgs& args, int action, int index) {
  if (index >= args.Count) BadArgument(action, index);
  if (const T* v = std::get_if<T>(&args.Items[size_t(index)])) return *v;
  BadArgument(action, index);
}

// Unlike Need, a missing argument or an argument of the wrong type gives nullptr instead of
// throwing.
template <class T>
const T* Maybe(const TActionArgs& args, int index) {
  if (index >= args.Count) return nullptr;
  return std::get_if<T>(&args.Items[size_t(index)]);
}

// An argument that is missing or is not an int32_t gives `fallback`.
int32_t IntOr(const TActionArgs& args, int index, int32_t fallback) {
  const int32_t* v = Maybe<int32_t>(args, index);
  return v ? *v : fallback;
}

// Action 40's argument for the fields the action before made.
constexpr int32_t kFollowUpFields = -1;

[[noreturn]] void NotAvailable(int action, const TActionArgs& args) {
  // TNotAvailable is a separate exception type from TError, and its message carries the operation
  // name that ActionOperationKind gives for these arguments.
  throw TNotAvailable(Format("The \"%s\" action (%d) is not available yet - TDoc.PerformOperation",
                             std::string(OperationName(ActionOperationKind(action, args))), action));
}

// Moves the fragment out of the caller's object, so the caller's fragment is left moved-from. A
// null pointer counts as a bad argument.
TFragment TakeFragment(const TActionArgs& args, int action, int index) {
  TFragment* f = Need<TFragment*>(args, action, index);
  if (!f) BadArgument(action, index);
  return std::move(*f);
}

// After Enter: the next style for a new empty paragraph, and an empty list
// item ends the list.
void AfterEnter(TDoc& doc) {
  // After Enter the caret stands in the new paragraph. Index 0 has no paragraph before it, so
  // there is nothing to do.
  const int32_t par = doc.Caret.Par;
  if (par <= 0 || par >= doc.ParCount()) return;
  TPar& now = *doc.Par(par);
  // A CharCount of 1 means the new paragraph holds only its mark. A next style is applied only
  // when it exists and differs from the current style.
  if (now.CharCount() == 1) {
    if (const TStyle* style = doc.StyleList->Style(now.Format.Style))
      if (style->NextStyle >= 0 && style->NextStyle != now.Format.Style && doc.StyleList->Style(style->NextStyle))
        ApplyStyleToParagraphs(doc, style->NextStyle, par, par);
  }
  const TPar& before = *doc.Par(par - 1);
  // When the paragraph left behind is an empty list item, the list format is removed from it and
  // from the new paragraph. The change range covers both of them, from (par-1, 0) to (par, 1).
  if (before.CharCount() == 1 && before.Format.AutoList != 0) {
    TParFormat change = TParFormat::Undefined();
    change.AutoList = 0;
    change.ListLevel = 0;
    ApplyParChange(doc, TRange(TPosition(par - 1, 0), TPosition(par, 1)), change);
  }
}

template <class Ch>
bool IsEnter(std::basic_string_view<Ch> t) {
  // Recognises a lone CR, a lone LF or a CR LF pair.
  return (t.size() == 1 && (t[0] == Ch(13) || t[0] == Ch(10))) ||
         (t.size() == 2 && t[0] == Ch(13) && t[1] == Ch(10));
}

void DeleteText(TDoc& doc, const TActionArgs& args) {
  const uint32_t options = uint32_t(IntOr(args, 1, 0));
  // An explicit range is deleted directly, without the footnote and endnote check below.
  if (const TRange* r = Maybe<TRange>(args, 0)) {
    DeleteRange(doc, r->Start, r->End, options);
    return;
  }
  for (int i = 0; i < doc.Selection.Count(); ++i) {
    const TRange& r = doc.Selection.Range(i);
    // The end paragraph index is clamped, because a range end may lie one past the last paragraph.
    int s1 = doc.Story(r.Start.Par), s2 = doc.Story(std::min(r.End.Par, doc.ParCount() - 1));
    bool notes = s1 == stFootnotes || s1 == stEndnotes || s2 == stFootnotes || s2 == stEndnotes;
    // One offending range stops the whole deletion before anything has changed.
    if (notes && IncludesLastNoteMark(doc, r)) {
      ShowMessage("Sorry, but deleting the last paragraph mark of a footnote/endnote is not allowed.\rTo remove a whole footnote/endnote, you must delete the corresponding footnote/endnote reference mark in the document main text. The note itself will be removed automatically.");
      return;
    }
  }
  DeleteSelection(doc, options);
}

void FormatTabs(TDoc& doc, const TActionArgs& args) {
  const int32_t width = IntOr(args, 0, kUndefined), table = IntOr(args, 1, kUndefined);
  // A width that was not passed stays kUndefined. An explicit width must be above zero.
  if (width != kUndefined && width <= 0) throw TError("Default tab width must be positive - TDoc.PerformOperation");
  // An unchanged width with no table argument gives nothing to record.
  if ((width == kUndefined || width == doc.DefaultTabWidth) && table == kUndefined) return;
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  auto op = std::make_unique<TFormatTabsOperation>(doc, width, table, sel);
  // The operation is applied first and recorded afterwards. The same pattern is used in RunAction
  // for the default language, section breaks and field properties.
  op->Redo();
  AddSubOperation(doc, std::move(op));
}

// One character in a given font; a private-use character also gets a SYMBOL
// field naming it and its font. Typing goes on in the format of before.
TFragment SymbolFragment(TDoc& doc, char16_t ch, int32_t font, int keyboardPage) {
  TFontManager& fonts = FontManager();
  int page = 0, byte = -1;
  // A single-byte keyboard code page is tried first. A result below 0x20 also covers a failed
  // encoding, which returns a negative value.
  if (keyboardPage > 0 && codepage::IsSingleByte(keyboardPage)) {
    byte = codepage::Encode(keyboardPage, ch);
    page = keyboardPage;
  }
  if (byte < 0x20) {
    // Surrogate halves get no code page. Any other character looks for a page, starting from the
    // one that matches the font's charset.
    page = (ch >= 0xD800 && ch <= 0xDFFF) ? 0 : codepage::FindPageFor(ch, codepage::DecodingPage(fonts.Charset(font)));
    byte = page ? codepage::Encode(page, ch) : -1;
  }
  const int charset = page ? codepage::ToCharset(page) : -1;
  TCharFormat format = doc.CurrentFormat;
  // A symbol-charset font is kept as it is. Any other font switches to its variant in the charset
  // of the chosen page.
  format.Font = charset >= 0 && fonts.Charset(font) != kSymbolCharset ? FontInCharset(font, charset) : font;
  TFragment f;
  // Every character attribute is written out in full, so the inserted character does not pick up
  // the format around the insertion point.
  for (int a = 0; a < kCharAttrCount; ++a) AppendTag(f.Stream, uint8_t(a), uint32_t(format[a]));
  // The range E000 to F8FF is the Unicode Private Use Area. Its characters are wrapped in field
  // range tags, and the field text gives the code in decimal.
  const bool privateUse = ch >= 0xE000 && ch <= 0xF8FF;
  uint32_t field = 0;
  if (privateUse) {
    auto symbol = std::make_unique<TField>();
    symbol->Kind = rkField;
    symbol->FieldType = ftSymbol;
    symbol->Text = Format("SYMBOL %d \\f \"%s\"", int(ch), fonts.Name(font));
    field = symbol->Handle();
    f.Objects.push_back(std::move(symbol));
    AppendTag(f.Stream, tkRangeStart, field);
  }
  // A character that encoded to a single byte of at least 0x20 is stored as that byte. Every other
  // character is stored as a Unicode tag.
  if (byte >= 0x20)
    f.Stream.Append8(uint8_t(byte));
  else
    AppendTag(f.Stream, tkUnicode, ch);
  if (privateUse) AppendTag(f.Stream, tkRangeEnd, field);
  return f;
}

void InsertSymbol(TDoc& doc, const TActionArgs& args) {
  const int32_t code = Need<int32_t>(args, acInsertSymbol, 0);
  const int32_t font = Need<int32_t>(args, acInsertSymbol, 1);
  // Control codes are rejected, and so is anything outside one UTF-16 unit.
  if (code < 32 || code > 0xFFFF) BadArgument(acInsertSymbol, 0);
  if (font < 0 || font >= FontManager().Count()) BadArgument(acInsertSymbol, 1);
  const int keyboard = IntOr(args, 2, 0);
  const TCharFormat before = doc.CurrentFormat;
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  // Goes through the ranges from last to first, so replacing one range does not move the positions
  // of the ranges still to be replaced. A fresh fragment is built for each range.
  if (sel.Count() > 1 && EditOptions().ReplaceSel) {
    for (int i = sel.Count() - 1; i >= 0; --i)
      ReplaceRange(doc, sel.Range(i).Start, sel.Range(i).End, SymbolFragment(doc, char16_t(code), font, keyboard), 0);
  } else {
    InsertTextAtCaret(doc, SymbolFragment(doc, char16_t(code), font, keyboard), 0);
  }
  // Restores the typing format that was saved before the insertion and ties it to the new caret
  // position.
  doc.CurrentFormat = before;
  doc.CurrentFormatPos = doc.Caret;
}

void RunAction(TDoc& doc, int action, const TActionArgs& args) {
  switch (action) {
    case acFormatParagraph: {
      // Argument 1 is an optional range, and the selection is used when it is missing.
      const TParFormat* change = Need<const TParFormat*>(args, action, 0);
      if (!change) BadArgument(action, 0);
      ApplyParChangeToSelection(doc, *change, Maybe<TRange>(args, 1));
      return;
    }
    case acFontFormat: {
      const TCharFormat* change = Need<const TCharFormat*>(args, action, 0);
      if (!change) BadArgument(action, 0);
      ApplyCharChangeToSelection(doc, *change, Maybe<TRange>(args, 1), uint32_t(IntOr(args, 2, 0)),
                                 IntOr(args, 3, 0) != 0);
      // A nonzero argument 3 renames the operation to "Change language".
      if (IntOr(args, 3, 0) != 0) SetOperationNameOverride(doc, okChangeLanguage);
      return;
    }
    case acFormatTabs: FormatTabs(doc, args); return;
    case acResetToStyle: ResetToStyleAction(doc, Need<int32_t>(args, action, 0) != 0); return;
    case acApplyStyle: ApplyStyleAction(doc, Need<int32_t>(args, action, 0)); return;
    case acChangeStyleSheet:
      ChangeStyleSheetAction(doc, Need<TStyleList*>(args, action, 0), Need<const TFormatStyleListInfo*>(args, action, 1),
                             IntOr(args, 2, -1));
      return;
    case acUpdateStyle: UpdateStyleAction(doc, IntOr(args, 0, -1)); return;
    case acInsertFragment: {
      const int32_t kind = IntOr(args, 2, -1);
      // Argument 2 optionally renames the operation. It is ignored unless it is a valid operation
      // kind.
      if (kind >= 0 && kind < kOperationKindCount) SetOperationNameOverride(doc, kind);
      // A nonzero argument 3 inserts the fragment into every selected range instead of at the
      // caret.
      if (IntOr(args, 3, 0))
        InsertIntoEveryRange(doc, TakeFragment(args, action, 0), uint32_t(IntOr(args, 1, 0)));
      else
        InsertTextAtCaret(doc, TakeFragment(args, action, 0), uint32_t(IntOr(args, 1, 0)));
      return;
    }
    case acInsertText: {
      const uint32_t options = uint32_t(IntOr(args, 1, 0));
      // Argument 0 can be narrow text or UTF-16 text. A single Enter also triggers the next-style
      // and end-of-list handling.
      if (const auto* text = Maybe<std::string_view>(args, 0)) {
        InsertPlainText(doc, *text, options);
        if (IsEnter(*text)) AfterEnter(doc);
      } else if (const auto* wide = Maybe<std::u16string_view>(args, 0)) {
        InsertPlainText(doc, *wide, options);
        if (IsEnter(*wide)) AfterEnter(doc);
      } else {
        BadArgument(action, 0);
      }
      return;
    }
    case acDeleteText: DeleteText(doc, args); return;
    case acAutoCorrect:
      // The action is available only when its hook has been installed.
      if (!EditHooks().AutoCorrect) NotAvailable(action, args);
      EditHooks().AutoCorrect(doc, args);
      return;
    case acSteps: {
      TActionSteps* steps = Need<TActionSteps*>(args, action, 0);
      if (!steps) BadArgument(action, 0);
      steps->Run(doc);
      return;
    }
    case acReplaceRange: {
      const TRange r = Need<TRange>(args, action, 0);
      ReplaceRange(doc, r.Start, r.End, TakeFragment(args, action, 1), uint32_t(IntOr(args, 2, 0)));
      return;
    }
    case acDefaultLanguage: {
      const int32_t language = Need<int32_t>(args, action, 0);
      // An unchanged language records nothing.
      if (language == doc.DefaultLanguage) return;
      auto op = std::make_unique<TChangeDefLangOperation>(doc, language);
      op->Redo();
      AddSubOperation(doc, std::move(op));
      return;
    }
    case acChangeSectionBreak: {
      const int32_t par = Need<int32_t>(args, action, 0);
      // Out-of-range kinds are clamped to the interval from bkContinuous to bkOddPage instead of
      // being rejected.
      const int32_t kind = std::clamp(Need<int32_t>(args, action, 1), int32_t(bkContinuous), int32_t(bkOddPage));
      if (par < 0 || par >= doc.ParCount() || doc.Par(par)->EndChar() != ccSectionBreak)
        throw TError("No section break at the paragraph - TDoc.PerformOperation");
      auto op = std::make_unique<TChangeSectBreakOperation>(doc, par, kind);
      op->Redo();
      // An unchanged kind records nothing.
      if (op->Kind != kind) AddSubOperation(doc, std::move(op));
      return;
    }
    case acInsertSymbol: InsertSymbol(doc, args); return;
    case acPageSettings: {
      const TPageBlock* block = Need<const TPageBlock*>(args, action, 0);
      if (!block) BadArgument(action, 0);
      const TRange* r = Maybe<TRange>(args, 1);
      ChangePageSettingsAction(doc, *block, r ? SectionsOfRange(doc, *r) : SelectedSections(doc));
      return;
    }
    case acFormatSections:
    case acFormatSections2: {
      const TSectionSettings* settings = Need<const TSectionSettings*>(args, action, 0);
      if (!settings) BadArgument(action, 0);
      std::vector<int32_t> sections;
      // The second variant formats every section. The first formats the sections of an optional
      // range, or the selected sections when no range is given.
      if (action == acFormatSections2) {
        for (size_t i = 0; i < doc.Sections.size(); ++i) sections.push_back(int32_t(i));
      } else if (const TRange* r = Maybe<TRange>(args, 1)) {
        sections = SectionsOfRange(doc, *r);
      } else {
        sections = SelectedSections(doc);
      }
      FormatSectionsAction(doc, *settings, sections);
      return;
    }
    case acAddBookmark:
      AddBookmarkAction(doc, Need<std::string_view>(args, action, 0), Maybe<TRange>(args, 1));
      return;
    case acRemoveBookmark: RemoveBookmarkAction(doc, Need<std::string_view>(args, action, 0)); return;
    case acRangeChange: {
      const int32_t field = Need<int32_t>(args, action, 0);
      const int32_t letter = Need<int32_t>(args, action, 1);
      const std::string_view text = Need<std::string_view>(args, action, 2);
      TField* f = FieldOf(uint32_t(field));
      // The handle must belong to a field that is listed in this document's Ranges.
      if (!f || std::find_if(doc.Ranges.begin(), doc.Ranges.end(), [&](const auto& r) { return r.get() == f; }) ==
                    doc.Ranges.end())
        BadArgument(action, 0);
      // An unchanged property records nothing.
      if (FieldProperty(*f, char(letter)) == text) return;
      auto op = std::make_unique<TChangeFieldPropsOperation>(doc, uint32_t(field), char(letter), std::string(text));
      op->Redo();
      AddSubOperation(doc, std::move(op));
      return;
    }
    case acHyperlink: {
      const THyperlinkCode* code = Need<const THyperlinkCode*>(args, action, 0);
      if (!code) BadArgument(action, 0);
      const std::string_view* shown = Maybe<std::string_view>(args, 1);
      InsertHyperlinkAction(doc, *code, shown ? *shown : std::string_view());
      return;
    }
    case acDeactivateHyperlinks: DeactivateHyperlinksAction(doc); return;
    case acHyperlink2:
    case acHyperlink3: {
      const THyperlinkCode* code = Need<const THyperlinkCode*>(args, action, 0);
      if (!code) BadArgument(action, 0);
      EditHyperlinksAction(doc, *code, action == acHyperlink3);
      return;
    }
    case acTableOfContents: {
      const TTocOptions* options = Need<const TTocOptions*>(args, action, 0);
      if (!options) BadArgument(action, 0);
      TableOfContentsAction(doc, *options);
      return;
    }
    case acRemoveFields:
    case acRemoveFields2: RemoveFieldsAction(doc, Maybe<TRange>(args, 0)); return;
    case acInsertField: InsertFieldAction(doc, Need<std::string_view>(args, action, 0)); return;
    case acUpdateFields: {
      const int32_t* field = Maybe<int32_t>(args, 0);
      // This branch runs for the follow-up operation that PerformOperation starts. A field that no
      // longer exists is skipped.
      if (field && *field == kFollowUpFields) {
        for (uint32_t made : HistoryOf(doc).FollowUpFields)
          if (FieldOf(made)) UpdateFields(doc, nullptr, made);
        // The caret standing at a field just inserted goes behind its result.
        TFieldSpan s;
        if (HistoryOf(doc).FollowUpFields.size() == 1 && FindFieldSpan(doc, HistoryOf(doc).FollowUpFields[0], s) &&
            s.Start.Par == doc.Caret.Par && s.Start.Char == doc.Caret.Char)
          SetPostCaret(doc, s.End);
        return;
      }
      UpdateFieldsAction(doc, Maybe<TRange>(args, 0), field ? uint32_t(*field) : 0);
      return;
    }
    // Updates fields without a range.
    case acUpdateFields2: UpdateFields(doc, nullptr); return;
    case acSameAsPrevious:
      // By default the mask has a bit for every header and footer slot. For example, with 3 slots
      // it is (1 << 3) - 1 = 7.
      SameAsPreviousAction(doc, Need<int32_t>(args, action, 0), uint32_t(IntOr(args, 1, (1 << kHeaderFooterSlots) - 1)));
      return;
    case acPageNumbers:
      // A page-number options pointer in argument 0 selects the insertion stage. Otherwise
      // arguments 0 and 1 are integers for the number format.
      if (const auto* options = Maybe<const TPageNumberOptions*>(args, 0)) {
        if (!*options) BadArgument(action, 0);
        InsertPageNumbersStage(doc, **options, Need<int32_t>(args, action, 1));
      } else {
        PageNumberFormatAction(doc, Need<int32_t>(args, action, 0), Need<int32_t>(args, action, 1));
      }
      return;
    case acNotes: {
      const std::string_view* mark = Maybe<std::string_view>(args, 1);
      InsertNoteAction(doc, Need<int32_t>(args, action, 0) != 0, mark ? *mark : std::string_view());
      return;
    }
    case acNotes2:
      if (const auto* footnotes = Maybe<const TNoteSettings*>(args, 0)) {
        const TNoteSettings* endnotes = Need<const TNoteSettings*>(args, action, 1);
        std::vector<int32_t> sections = SelectedSections(doc);
        // A nonzero argument 2 applies the note settings to every section instead of the selected
        // ones.
        if (IntOr(args, 2, 0)) {
          sections.clear();
          for (size_t i = 0; i < doc.Sections.size(); ++i) sections.push_back(int32_t(i));
        }
        FormatNotesAction(doc, *footnotes, endnotes, sections);
      } else {
        ConvertNotesAction(doc, Need<int32_t>(args, action, 0));
      }
      return;
    case acStepIndent: {
      const int32_t kind = Need<int32_t>(args, action, 0);
      // Only kinds 6 and 7 are handled, and kind 6 is passed to ListLevelAction as true.
      if (kind != 6 && kind != 7) NotAvailable(action, args);
      ListLevelAction(doc, kind == 6);
      return;
    }
    case acLists: ApplyListAction(doc, uint32_t(Need<int32_t>(args, action, 0))); return;
    case acRemoveLists: RemoveListsAction(doc); return;
    case acDeleteList: DeleteListAction(doc, uint32_t(Need<int32_t>(args, action, 0))); return;
    case acNewList: {
      const TAutoList* definition = Need<const TAutoList*>(args, action, 0);
      if (!definition) BadArgument(action, 0);
      NewListAction(doc, *definition);
      return;
    }
    case acNumbersToText: NumbersToTextAction(doc, uint32_t(Need<int32_t>(args, action, 0))); return;
    case acGrowListNumbers: GrowListNumbersAction(doc, Need<int32_t>(args, action, 0) != 0); return;
    case acChangeList: {
      const TAutoList* definition = Need<const TAutoList*>(args, action, 1);
      if (!definition) BadArgument(action, 1);
      ChangeListAction(doc, uint32_t(Need<int32_t>(args, action, 0)), *definition);
      return;
    }
    case acStepFont: StepFontAction(doc, Need<int32_t>(args, action, 0), Need<int32_t>(args, action, 1)); return;
    case acJoinParagraphs: JoinParagraphsAction(doc); return;
    case acSortParagraphs: SortParagraphsAction(doc, IntOr(args, 0, 0) != 0); return;
    case acMoveParagraphs: MoveParagraphsAction(doc, Need<int32_t>(args, action, 0)); return;
    case acDragDrop:
      DragDropAction(doc, Need<TRange>(args, action, 0), Need<TPosition>(args, action, 1), IntOr(args, 2, 0) != 0,
                     uint32_t(IntOr(args, 3, 0)));
      return;
    case acDuplicate: DuplicateAction(doc, Need<TPosition>(args, action, 0)); return;
    case acSplitParagraphs:
      if (!EditHooks().LineStarts) NotAvailable(action, args);
      SplitParagraphsAction(doc, EditHooks().LineStarts);
      return;
    case acConvertCase: {
      const int32_t kind = Need<int32_t>(args, action, 0);
      if (kind == 7) NotAvailable(action, args);
      // Argument 2 is not read here.
      ConvertCaseAction(doc, kind, Maybe<TRange>(args, 1), IntOr(args, 3, 0), IntOr(args, 4, 0));
      return;
    }
    default: NotAvailable(action, args);
  }
}
}  // namespace

int ActionOperationKind(int action, const TActionArgs& args) {
  // The entry for an action is that action's operation kind, indexed by action number. The switch
  // below overrides the entry for four actions whose kind depends on their arguments.
  static constexpr uint8_t kKinds[kActionCount] = {
      okChangePageSettings, okFormatParagraph, okFontFormat, okFontFormat, okFormatBrush, okShrinkPageCount,
      okFormatTabs, okFontFormat, okFormatParagraph, okApplyStyle, okFormatStyleList, okUpdateStyle,
      okTextInput, okTextInput, okPaste, okDeleteText, okTextInput, okDragDrop, okDuplicateText,
      okJoinParagraphs, okSplitParagraphs, okSortParagraphs, okMoveParagraphs, okFormatPicture,
      okUpperCase, okChangeDefaultLanguage, okClickAndType, okAutoCorrect, okAutoCorrect, okFormatSections,
      okFormatBookmarks, okFormatBookmarks, okOperation, okFormatHyperlinks, okDeactivateHyperlinks,
      okFormatHyperlinks, okFormatHyperlinks, okTableOfContents, okRemoveFields, okInsertField,
      okUpdateFields, okRemoveFields, okChangeSectionBreak, okSameAsPrevious, okFormatSections,
      okInsertSymbol, okPageNumbers, okEnvelope, okHyphenation, okUpdateFields, okLists, okLists, okLists,
      okLists, okLists, okFormatPicture, okLists, okLists, okNotes, okNotes, okOperation};
  if (action < 0 || action >= kActionCount) return okOperation;
  switch (action) {
    // A steps action takes its kind from argument 1.
    case acSteps: return IntOr(args, 1, okOperation);
    case acResetToStyle: return IntOr(args, 0, 0) ? okFormatParagraph : okFontFormat;
    // Step kinds 6 and 7 are list operations.
    case acStepIndent: return IntOr(args, 0, 0) >= 6 ? okLists : okFormatParagraph;
    case acConvertCase: {
      static constexpr uint8_t kCase[] = {okConvertLayout, okUpperCase, okLowerCase, okInvertCase,
                                          okSentenceCase, okHeadingCase, okChangeCharset, okCalculate};
      // A kind outside kCase, or a missing one, falls back to okUpperCase.
      int32_t k = IntOr(args, 0, 1);
      return k >= 0 && k < int32_t(std::size(kCase)) ? int(kCase[k]) : int(okUpperCase);
    }
    default: return kKinds[action];
  }
}

void SetOperationNameOverride(TDoc& doc, int kind) { HistoryOf(doc).NameOverride = kind; }
void RequestFullRepaint(TDoc& doc) { HistoryOf(doc).FullRepaint = true; }

void PerformOperation(TDoc& doc, int action, const TActionArgs& args) {
  if (action < 0 || action >= kActionCount) throw TError(Format("Unknown action %d - TDoc.PerformOperation", action));
  TUndoHistory& history = HistoryOf(doc);
  // A non-null Current() means an operation is still open. A call made from inside an action is
  // therefore refused.
  if (history.Current()) throw TError("An operation is already being performed - TDoc.PerformOperation");
  doc.StartCriticalAction();
  // Clears the state that the previous action left for the action that follows.
  history.NameOverride = -1;
  history.FullRepaint = false;
  history.NewFields.clear();
  TDocPostActions& post = PostActionsOf(doc);
  post.Reset(doc);
  RefreshCurrentFormat(doc);
  // The kind is set from the action at once, so a failure message and the history entry carry the
  // action's name.
  auto created = std::make_unique<TOperation>(doc, okOperation);
  created->Kind = uint8_t(ActionOperationKind(action, args));
  history.Push(std::move(created));
  try {
    RunAction(doc, action, args);
  } catch (...) {
    // The operation goes. When it had changed something the critical action
    // stays open, so the error handler treats the document as damaged; an
    // action that failed before changing anything (not available, a wrong
    // argument, a cancelled question) leaves the document as it was.
    std::unique_ptr<TOperation> failed = history.Pop();
    // Post actions that the failed action had queued are dropped.
    post.Reset(doc);
    if (failed && failed->Empty()) doc.FinishCriticalAction();
    throw;
  }
  std::unique_ptr<TOperation> op = history.Pop();
  TDocView* view = post.View;
  // A full repaint also throws away cached page pictures.
  if (history.FullRepaint) {
    post.Current.Refresh = true;
    if (view) view->ClearPagePictures();
  }
  // An operation that changed nothing is dropped with its post actions, and it leaves no history
  // entry.
  if (op->Empty()) {
    op.reset();
    post.Reset(doc);
  } else {
    // When a header or footer is being edited, the operation takes the field results. The call
    // passes false.
    if (doc.HeaderFooterEditing >= 0) op->TakeFieldResults(false);
    const bool noScroll = action == acPageSettings || action == acShrinkPageCount || action == acUpdateStyle;
    // These actions must not scroll the view. The flag is popped again on both the normal and the
    // error path.
    if (noScroll) doc.PushSetFlag(dfNoScroll);
    try {
      RunPostActions(doc);
      // An override set during the action replaces the kind only at this point, just before the
      // operation is recorded.
      if (history.NameOverride >= 0) op->Kind = uint8_t(history.NameOverride);
      // A hidden document keeps no history.
      if (!doc.Hidden()) history.Add(std::move(op));
    } catch (...) {
      if (noScroll) doc.PopFlags(1);
      throw;
    }
    if (noScroll) doc.PopFlags(1);
    op.reset();
  }
  doc.FinishCriticalAction();
  history.NameOverride = -1;
  history.FullRepaint = false;
  // The vector is moved out, and `NewFields` is then cleared so it is certainly empty for the next
  // action.
  std::vector<uint32_t> made = std::move(history.NewFields);
  history.NewFields.clear();
  // New fields get their results in a follow-up step undone with the command.
  if (!made.empty() && !doc.Hidden() && action != acUpdateFields && history.LastSerial() != 0) {
    const int32_t last = history.LastSerial();
    history.FollowUpFields = std::move(made);
    try {
      // The outer operation has already been popped, so this nested call passes the
      // already-running check.
      PerformOperation(doc, acUpdateFields, TActionArgs(int32_t(kFollowUpFields)));
    } catch (...) {
      history.FollowUpFields.clear();
      throw;
    }
    history.FollowUpFields.clear();
    // The follow-up is chained only when it actually added a history entry.
    if (history.LastSerial() != last && history.Last()) history.Last()->Chained = true;
  }
  if (view) view->RefreshCommands();
}

void TypeCharacter(TDoc& doc, char16_t ch) {
  // Control characters other than tab and CR are ignored.
  if (ch < 32 && ch != 9 && ch != 13) return;
  TUndoHistory& h = HistoryOf(doc);
  const int32_t before = h.LastSerial();
  std::u16string_view text(&ch, 1);
  PerformOperation(doc, acInsertText, TActionArgs(text, int32_t(eoUtf16)));
  // The history entry is marked only when the character produced a new one. The AfterTyping hook
  // runs in either case.
  if (h.LastSerial() != before && h.Last()) {
    TOperation& op = *h.Last();
    op.SpaceTyped = ch == ' ';
    op.LetterTyped = ch != ' ';
    op.GroupKey = 0;
  }
  if (EditHooks().AfterTyping) EditHooks().AfterTyping(doc, ch);
}

uint32_t DeleteCommandOptions(TDoc& doc) {
  // With the WiseCutPaste option off, deletion never asks for smart delete.
  if (!EditOptions().WiseCutPaste) return 0;
  bool delimitersOnly = true;
  for (int i = 0; i < doc.Selection.Count() && delimitersOnly; ++i) {
    const TRange& r = doc.Selection.Range(i);
    // A range that crosses paragraphs always asks for smart delete.
    if (r.Start.Par != r.End.Par) {
      delimitersOnly = false;
      break;
    }
    TParText t(doc, r.Start.Par);
    for (int32_t c = r.Start.Char; c < r.End.Char && c < t.Count(); ++c)
      if (!t.Delim(c)) delimitersOnly = false;
  }
  // Smart delete is left off only when every selected character is a delimiter. An empty selection
  // also gives 0.
  return delimitersOnly ? 0u : uint32_t(eoSmartDelete);
}
