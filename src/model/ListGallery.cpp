/*
 * Keeps the List Gallery as the automatic lists of a private document that each TListGallery owns,
 * filled by the installed RTF reader or by FillBuiltIn. Entries are grouped by TAutoList::Kind, so
 * Lists and Default follow the document's current list order, and a chosen default is remembered
 * by handle rather than by pointer. Add, Delete and Restore change that document only after the
 * user agrees, and Stored hands the whole document to the installed writer.
 */
#include "model/ListGallery.h"

#include <algorithm>

#include "base/Format.h"
#include "base/Prompt.h"
#include "model/AutoLists.h"
#include "model/Fonts.h"
#include "model/Tabs.h"

namespace {
// Reuses a font table entry with this name and charset and adds one only when Find reports none,
// so refilling the gallery finds the fonts it added before.
int32_t FontIndex(const char* name, int charset) {
  TFontManager& fonts = FontManager();
  const int found = fonts.Find(name, charset);
  return found >= 0 ? found : fonts.Add(name, charset);
}

// A level with the gallery's indents: the number hangs `step` twips before
// the text, which starts at `left` with a tab there.
void Indent(TListLevel& lv, int32_t left, int32_t step) {
  // With left 720 and step 360 the first line starts at 360, where the number sits, and the tab
  // stop at 720 carries the text to the body indent; Follow 0 selects that tab after the number.
  lv.ParDelta.FirstIndent = -step;
  lv.ParDelta.LeftIndent = left;
  TTabTable tabs;
  tabs.Add(left, tabLeft);
  lv.ParDelta.TabTable = TabManager().Intern(tabs);
  lv.Follow = 0;
}

// Builds level text around one placeholder unit whose value is the level index: Text(u"(", 3,
// u")") gives "(", unit 3, ")", which shows level 3's number in parentheses.
std::u16string Text(std::u16string_view before, int level, std::u16string_view after) {
  std::u16string t(before);
  t += char16_t(level);
  t += after;
  return t;
}

void Bullet(TListLevel& lv, char16_t ch, int32_t font) {
  lv.NumberType = lnBullet;
  lv.LevelText.assign(1, ch);
  lv.CharDelta.Font = font;
}

void Number(TListLevel& lv, int32_t type, std::u16string text) {
  lv.NumberType = type;
  lv.LevelText = std::move(text);
}

// Each list is owned by a unique_ptr in doc.AutoLists, so the returned reference stays valid while
// later lists are pushed.
TAutoList& NewList(TDoc& doc, bool simple) {
  auto l = std::make_unique<TAutoList>();
  l->Simple = simple ? 1 : 0;
  doc.AutoLists.push_back(std::move(l));
  return *doc.AutoLists.back();
}

// Compares addresses, so only a list object held by this document counts; an equal list held
// elsewhere does not.
bool Listed(const TDoc& doc, const TAutoList* list) {
  return std::any_of(doc.AutoLists.begin(), doc.AutoLists.end(), [&](const auto& l) { return l.get() == list; });
}
}  // namespace

TListGalleryCodec& ListGalleryCodec() {
  static TListGalleryCodec codec;
  return codec;
}

const char* ListKindName(int kind) {
  switch (kind) {
    case 0: return "bulleted";
    case 1: return "numbered";
    default: return "multilevel";
  }
}

void TListGallery::FillBuiltIn(TDoc& doc) {
  // Clearing first leaves exactly these 19 lists in this order; Lists returns them in this order
  // and Default falls back to the first of each kind.
  doc.AutoLists.clear();
  const int32_t symbol = FontIndex("Symbol", 2);
  const int32_t wingdings = FontIndex("Wingdings", 2);
  const int32_t courier = FontIndex("Courier New", 0);
  // Seven bullets.
  const struct {
    char16_t Ch;
    int32_t Font;
  } bullets[] = {{0xF0B7, symbol},    {u'o', courier},     {0xF0A7, wingdings}, {0xF076, wingdings},
                 {0xF0D8, wingdings}, {0xF0FC, wingdings}, {0xF0A8, symbol}};
  for (const auto& b : bullets) {
    TAutoList& l = NewList(doc, true);
    Bullet(l.Levels[0], b.Ch, b.Font);
    Indent(l.Levels[0], 720, 360);
  }
  // Seven numbers: 1. 1) I. A. a) a. i.
  const struct {
    int32_t Type;
    char16_t After;
  } numbers[] = {{lnDecimal, u'.'},     {lnDecimal, u')'},     {lnUpperRoman, u'.'}, {lnUpperLetter, u'.'},
                 {lnLowerLetter, u')'}, {lnLowerLetter, u'.'}, {lnLowerRoman, u'.'}};
  for (const auto& n : numbers) {
    TAutoList& l = NewList(doc, true);
    // The text is placeholder 0 followed by the punctuation: lnDecimal with ')' shows "1)".
    Number(l.Levels[0], n.Type, Text(u"", 0, std::u16string(1, n.After)));
    Indent(l.Levels[0], 720, 360);
  }
  // Five outlines.
  {  // 1) a) i) (1) (a) (i) 1. a. i.
    TAutoList& l = NewList(doc, false);
    const int32_t types[] = {lnDecimal, lnLowerLetter, lnLowerRoman, lnDecimal, lnLowerLetter,
                             lnLowerRoman, lnDecimal, lnLowerLetter, lnLowerRoman};
    for (int k = 0; k < kListLevels; ++k) {
      // Levels 3 to 5 get an opening parenthesis; levels 0 to 5 close with ')' and levels 6 to 8
      // with '.', and each level indents a further 360 twips.
      const bool paren = k >= 3 && k < 6;
      Number(l.Levels[size_t(k)], types[k], Text(paren ? u"(" : u"", k, k < 6 ? u")" : u"."));
      Indent(l.Levels[size_t(k)], 360 * (k + 1), 360);
    }
  }
  {  // 1. 1.1. 1.1.1.
    TAutoList& l = NewList(doc, false);
    for (int k = 0; k < kListLevels; ++k) {
      std::u16string t;
      // Level k lists the placeholders of levels 0 through k, each followed by a dot, so level 2
      // shows "1.1.1.". The text indent is 432 + 504k + 360 with a hang of 432 + 72k: level 0 puts
      // its number at 360 and text at 792, level 1 its number at 792 and text at 1296.
      for (int j = 0; j <= k; ++j) {
        t += char16_t(j);
        t += u'.';
      }
      Number(l.Levels[size_t(k)], lnDecimal, t);
      Indent(l.Levels[size_t(k)], 432 + 504 * k + 360, 432 + 72 * k);
    }
  }
  {  // bullets on every level
    TAutoList& l = NewList(doc, false);
    for (int k = 0; k < kListLevels; ++k) {
      // Levels cycle through the first three bullets: levels 0, 3 and 6 use bullets[0], levels 1,
      // 4 and 7 use bullets[1], the rest bullets[2].
      const auto& b = bullets[k % 3 == 0 ? 0 : k % 3 == 1 ? 1 : 2];
      Bullet(l.Levels[size_t(k)], b.Ch, b.Font);
      Indent(l.Levels[size_t(k)], 360 * (k + 1), 360);
    }
  }
  {  // legal: Article I., Section I.01, (a), (i) ...
    TAutoList& l = NewList(doc, false);
    Number(l.Levels[0], lnUpperRoman, Text(u"Article ", 0, u"."));
    // The explicit length of 11 keeps the embedded placeholder units: "Section " (8 units),
    // placeholder 0, '.', placeholder 1.
    Number(l.Levels[1], lnDecimalZero, std::u16string(u"Section \0.\1", 11));
    const int32_t types[] = {lnLowerLetter, lnLowerRoman, lnDecimal, lnLowerLetter, lnLowerRoman, lnLowerLetter,
                             lnLowerRoman};
    for (int k = 2; k < kListLevels; ++k)
      Number(l.Levels[size_t(k)], types[k - 2], Text(k < 4 ? u"(" : u"", k, k < 4 ? u")" : u"."));
    // Levels 0 and 1 hang 1440 twips from a 1440 indent, so their numbers start at the margin;
    // deeper levels use left 720k with a 360 hang.
    for (int k = 0; k < kListLevels; ++k) Indent(l.Levels[size_t(k)], k < 2 ? 1440 : 720 * k, k < 2 ? 1440 : 360);
  }
  {  // I. A. 1. a) (1) (a) (i) (a) (i)
    TAutoList& l = NewList(doc, false);
    const int32_t types[] = {lnUpperRoman, lnUpperLetter, lnDecimal, lnLowerLetter, lnDecimal,
                             lnLowerLetter, lnLowerRoman, lnLowerLetter, lnLowerRoman};
    for (int k = 0; k < kListLevels; ++k) {
      // Parentheses enclose the numbers from level 4 on; level 3 only closes with ')', and levels
      // 0 to 2 end with '.'.
      const bool paren = k >= 4;
      Number(l.Levels[size_t(k)], types[k], Text(paren ? u"(" : u"", k, k == 3 || paren ? u")" : u"."));
      Indent(l.Levels[size_t(k)], 720 * (k + 1), 360);
    }
  }
}

TListGallery::TListGallery(std::string_view stored) : doc_(std::make_unique<TDoc>(true)) {
  bool read = false;
  // An empty setting, a missing reader, a reader that fails or throws a std::exception, or one
  // that yields no lists all leave read false, and the built-in gallery is used instead.
  if (!stored.empty() && ListGalleryCodec().Read) {
    try {
      read = ListGalleryCodec().Read(*doc_, stored) && !doc_->AutoLists.empty();
    } catch (const std::exception&) {
      read = false;
    }
  }
  if (!read) FillBuiltIn(*doc_);
}

std::vector<TAutoList*> TListGallery::Lists(int kind) const {
  std::vector<TAutoList*> out;
  for (const auto& l : doc_->AutoLists)
    if (l && l->Kind() == kind) out.push_back(l.get());
  return out;
}

TAutoList* TListGallery::Default(int kind) const {
  // Kinds outside 0..2 have no slot in defaults_. When no entry of the kind carries the remembered
  // handle, the first entry of the kind is returned, or null when there is none.
  if (kind < 0 || kind > 2) return nullptr;
  for (TAutoList* l : Lists(kind))
    if (l->Handle() == defaults_[size_t(kind)]) return l;
  const std::vector<TAutoList*> all = Lists(kind);
  return all.empty() ? nullptr : all.front();
}

void TListGallery::SetDefault(const TAutoList* list) {
  if (!list || !Listed(*doc_, list)) return;
  defaults_[size_t(list->Kind())] = list->Handle();
}

TAutoList* TListGallery::Add(const TAutoList& list) {
  for (const auto& l : doc_->AutoLists)
    if (l && EqualLists(*l, list, true)) {
      if (Ask("The List Gallery already contains a list with identical formatting. Adding this list would create a "
              "duplicate entry in the List Gallery. Do you still want to add this list to the List Gallery?",
              TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
        return nullptr;
      break;
    }
  auto copy = std::make_unique<TAutoList>();
  CopyListContents(*copy, list, doc_.get());
  copy->Name = list.Name;
  doc_->AutoLists.push_back(std::move(copy));
  return doc_->AutoLists.back().get();
}

bool TListGallery::Delete(const TAutoList* list) {
  if (!list || !Listed(*doc_, list)) return false;
  const int kind = list->Kind();
  // Default is asked rather than defaults_, so the first entry of a kind is also protected when no
  // default was chosen.
  if (Default(kind) == list) {
    ShowMessage(Format("The selected list cannot be deleted because it is the default %s list in the List Gallery.",
                       ListKindName(kind)),
                TPromptIcon::Warning);
    return false;
  }
  if (Ask("Are you sure that you want to delete the selected list from the List Gallery?", TPromptButtons::YesNo,
          TPromptAnswer::No) != TPromptAnswer::Yes)
    return false;
  auto it = std::find_if(doc_->AutoLists.begin(), doc_->AutoLists.end(), [&](const auto& l) { return l.get() == list; });
  // Listed above confirmed the entry is present; erasing destroys the list, so the caller's
  // pointer must not be used afterwards.
  doc_->AutoLists.erase(it);
  return true;
}

bool TListGallery::Restore() {
  if (Ask("Are you sure that you want to restore the default List Gallery?", TPromptButtons::YesNo,
          TPromptAnswer::No) != TPromptAnswer::Yes)
    return false;
  FillBuiltIn(*doc_);
  // The old lists and their handles are gone, so the remembered defaults return to their initial
  // values.
  defaults_ = {0, 0, 0};
  return true;
}

std::string TListGallery::Stored() {
  return ListGalleryCodec().Write ? ListGalleryCodec().Write(*doc_) : std::string();
}
