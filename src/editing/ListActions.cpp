/*
 * Carries out the list commands on a document: putting paragraphs into a list, taking them out,
 * deleting, creating and redefining lists, turning numbers into text, resizing numbers, moving
 * levels, and joining newly inserted lists into equal neighbouring ones. Most commands start from
 * the selected paragraphs and group consecutive paragraphs that share a style (and a level or a
 * list) into runs. Each run gets one undefined-except-for-changes TParFormat through
 * ApplyParChange. New list members take the indents that the list's existing paragraphs share at a
 * level, or else the level's ParDelta. When a list is carried by a style, commands either stop
 * after asking the user or edit a cloned style sheet through a sub-operation before clearing
 * paragraphs.
 */
#include "editing/ListActions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/EditHooks.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/ListOps.h"
#include "editing/PostActions.h"
#include "editing/StyleActions.h"
#include "model/AutoLists.h"
#include "model/Fonts.h"
#include "model/Objects.h"
#include "model/StyleResolve.h"
#include "model/Styles.h"
#include "model/TextCase.h"

namespace {
struct TRun {
  int32_t First, Last;
};

// The paragraphs the selection touches, in order, each once.
std::vector<int32_t> SelectedParagraphs(const TDoc& doc) {
  // The selection is copied before it is normalized, so doc.Selection itself is not changed. The
  // set sorts the indexes and drops duplicates, and indexes below 0 or past the last paragraph are
  // skipped.
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  std::set<int32_t> out;
  for (int i = 0; i < sel.Count(); ++i) {
    auto [first, last] = ParagraphsOf(sel.Range(i));
    for (int32_t pi = std::max(first, 0); pi <= last && pi < doc.ParCount(); ++pi) out.insert(pi);
  }
  return {out.begin(), out.end()};
}

void SetParagraphs(TDoc& doc, int32_t first, int32_t last, const TParFormat& change) {
  // The range runs from the start of `first` to CharCount of `last`, so the last paragraph's mark
  // is included.
  ApplyParChange(doc, TRange(TPosition(first, 0), TPosition(last, doc.Par(last)->CharCount())), change);
}

int LevelOf(const TAutoList& list, const TPar& p) {
  // Simple lists use only level 0. Other levels are clamped, so a stray ListLevel never indexes
  // outside Levels.
  return list.Simple ? 0 : std::clamp(p.Format.ListLevel, 0, kListLevels - 1);
}

// The indents every paragraph of `list` at `level` (any level: -1) shares.
bool SharedIndents(const TDoc& doc, uint32_t list, int level, int32_t& first, int32_t& left) {
  // Returns false both when no paragraph matches and when two matches disagree on either indent;
  // `first` and `left` mean something only on true. Example: three matches, all with first -360
  // and left 720, give true with those values.
  bool any = false;
  for (int32_t pi = 0; pi < doc.ParCount(); ++pi) {
    const TPar& p = *doc.Par(pi);
    if (uint32_t(p.Format.AutoList) != list || (level >= 0 && p.Format.ListLevel != level)) continue;
    if (!any) {
      first = p.Format.FirstIndent;
      left = p.Format.LeftIndent;
      any = true;
    } else if (first != p.Format.FirstIndent || left != p.Format.LeftIndent) {
      return false;
    }
  }
  return any;
}

bool AlphaNumeric(char16_t c) { return (c >= u'0' && c <= u'9') || IsLetterChar(c); }

// A bullet or number typed at the paragraph's start goes, with the blank or
// tab after it.
void RemoveTypedNumber(TDoc& doc, int32_t pi) {
  TPar& p = *doc.Par(pi);
  const std::u16string w = p.WideText();
  const int32_t n = p.CharCount() - 1;  // without the mark
  // `n` counts the characters before the mark. With fewer than two there is nothing to strip.
  if (n < 2) return;
  const bool symbol = FontManager().Charset(p.FormatAt(0).Font) == kSymbolCharset;
  const char16_t c0 = w[0];
  // A bullet is any first character in a symbol-charset font, one of * - >, or a private-use
  // character.
  const bool bullet = symbol || c0 == u'*' || c0 == u'-' || c0 == u'>' || (c0 >= 0xE000 && c0 <= 0xF8FF);
  // The bullet and its blank or tab (two characters) are deleted only when an alphanumeric
  // follows. Example: "* Milk" loses "* ", but "* -x" is left alone.
  if (bullet && n >= 3 && (w[1] == u' ' || w[1] == u'\t') && AlphaNumeric(w[2])) {
    DeleteRange(doc, TPosition(pi, 0), TPosition(pi, 2), eoKeepNotes);
    return;
  }
  int32_t k = 0;
  while (k < n && k <= 12 && w[size_t(k)] != u' ' && w[size_t(k)] != u'\t') ++k;
  // `k` is the length of the first word. A word longer than 12 characters, an empty word, or one
  // reaching the mark with no blank after it is not examined.
  if (k == 0 || k > 12 || k >= n) return;
  TDetectedListNumber number;
  // The deletion covers the word and the blank or tab at `k`. Example: "1.\tText" has k = 2, so
  // three characters go.
  if (DetectListNumber(std::u16string_view(w).substr(0, size_t(k)), number))
    DeleteRange(doc, TPosition(pi, 0), TPosition(pi, k + 1), eoKeepNotes);
}

// The list change of action 50 for `pars` (in order).
void ApplyToParagraphs(TDoc& doc, TAutoList& list, const std::vector<int32_t>& pars0) {
  if (pars0.empty()) return;
  const uint32_t handle = list.Handle();
  bool allEmpty = true;
  // If every paragraph holds only its mark, all of them are kept; otherwise empty paragraphs are
  // dropped. A selection of blank lines can therefore still become a list, while blank lines
  // inside a mixed selection stay out.
  for (int32_t pi : pars0) allEmpty &= doc.Par(pi)->CharCount() <= 1;
  std::vector<int32_t> pars;
  for (int32_t pi : pars0)
    if (allEmpty || doc.Par(pi)->CharCount() > 1) pars.push_back(pi);

  // Levels: paragraphs of another list keep theirs; for a multilevel list the
  // others get them from their indentation.
  std::map<int32_t, int> level;
  std::set<int32_t> edges;
  for (int32_t pi : pars) {
    const TPar& p = *doc.Par(pi);
    const bool listed = DocumentList(doc, p.Format.AutoList) != nullptr;
    level[pi] = list.Simple ? 0 : std::clamp(listed ? p.Format.ListLevel : 0, 0, kListLevels - 1);
    // `edges` gathers the distinct text-start positions (left plus first indent) of paragraphs
    // that are in no list yet.
    if (!listed) edges.insert(p.Format.LeftIndent + p.Format.FirstIndent);
  }
  // With two to eight distinct edges, each unlisted paragraph's level is the rank of its edge.
  // Example: edges 0, 360 and 720 give levels 0, 1 and 2. With one edge, or more than eight, those
  // paragraphs stay at level 0.
  if (!list.Simple && edges.size() >= 2 && edges.size() <= 8) {
    const std::vector<int32_t> sorted(edges.begin(), edges.end());
    for (int32_t pi : pars) {
      const TPar& p = *doc.Par(pi);
      if (DocumentList(doc, p.Format.AutoList)) continue;
      const int32_t e = p.Format.LeftIndent + p.Format.FirstIndent;
      level[pi] = int(std::lower_bound(sorted.begin(), sorted.end(), e) - sorted.begin());
    }
  }
  // Indents as the list's paragraphs have them, before this change.
  std::map<int, std::pair<int32_t, int32_t>> shared;
  // The shared indents are taken before any change, so the list's existing members decide what new
  // members get. A level whose members disagree has no entry and falls back to ParDelta. A simple
  // list is checked across all levels (-1).
  for (int k = 0; k < list.UsedLevels(); ++k) {
    int32_t first = 0, left = 0;
    if (SharedIndents(doc, handle, list.Simple ? -1 : k, first, left)) shared[k] = {first, left};
  }

  size_t i = 0;
  while (i < pars.size()) {
    size_t j = i;
    const int32_t style = doc.Par(pars[i])->Format.Style;
    // A run covers consecutive paragraph numbers with the first paragraph's style and level.
    while (j + 1 < pars.size() && pars[j + 1] == pars[j] + 1 && doc.Par(pars[j + 1])->Format.Style == style &&
           level[pars[j + 1]] == level[pars[i]])
      ++j;
    const int lv = level[pars[i]];
    TParFormat change = TParFormat::Undefined();
    change.AutoList = int32_t(handle);
    change.ListLevel = lv;
    if (auto it = shared.find(lv); it != shared.end()) {
      change.FirstIndent = it->second.first;
      change.LeftIndent = it->second.second;
    } else {
      change.FirstIndent = list.Levels[size_t(lv)].ParDelta.FirstIndent;
      change.LeftIndent = list.Levels[size_t(lv)].ParDelta.LeftIndent;
    }
    SetParagraphs(doc, pars[i], pars[j], change);
    // Typed numbers are removed only after the run's format is set. Each deletion stays inside one
    // paragraph.
    for (size_t k = i; k <= j; ++k) RemoveTypedNumber(doc, pars[k]);
    i = j + 1;
  }
}

// Indents for a paragraph of `style` leaving its list: from a paragraph of the
// same style outside any list near the run, else the style's own.
std::pair<int32_t, int32_t> IndentsOutsideLists(const TDoc& doc, const TRun& run, int32_t style) {
  const int story = doc.Story(run.First);
  const int32_t lo = doc.StoryFirst(story), hi = doc.StoryLast(story);
  auto qualifies = [&](int32_t pi) {
    return pi >= lo && pi <= hi && doc.Par(pi)->Format.Style == style && doc.Par(pi)->Format.AutoList == 0;
  };
  auto indents = [&](int32_t pi) {
    return std::pair<int32_t, int32_t>(doc.Par(pi)->Format.FirstIndent, doc.Par(pi)->Format.LeftIndent);
  };
  // The search stays inside the run's story. The paragraphs right before and right after the run
  // are tried first, then the search goes outward upward, then downward. A paragraph counts only
  // with the same style and no list.
  if (qualifies(run.First - 1)) return indents(run.First - 1);
  if (qualifies(run.Last + 1)) return indents(run.Last + 1);
  for (int32_t pi = run.First - 2; pi >= lo; --pi)
    if (qualifies(pi)) return indents(pi);
  for (int32_t pi = run.Last + 2; pi <= hi; ++pi)
    if (qualifies(pi)) return indents(pi);
  // When no paragraph qualifies, the indents of the resolved style are used.
  const TParFormat own = ResolveStyle(*doc.StyleList, style).Par;
  return {own.FirstIndent, own.LeftIndent};
}

// Action 51 for `pars`; `keepIndents` leaves the indents alone.
void RemoveFromLists(TDoc& doc, const std::vector<int32_t>& pars, bool keepIndents, bool evenStyleControlled) {
  size_t i = 0;
  while (i < pars.size()) {
    const TPar& p = *doc.Par(pars[i]);
    const int32_t list = p.Format.AutoList, style = p.Format.Style;
    const TStyle* st = doc.StyleList->Style(style);
    // Paragraphs in no list are skipped. Paragraphs whose style carries a list are skipped too
    // unless `evenStyleControlled` is set.
    if (list == 0 || (!evenStyleControlled && st && st->AutoList != 0)) {
      ++i;
      continue;
    }
    size_t j = i;
    // A run also requires the same list and the same style, so IndentsOutsideLists is asked once
    // per run.
    while (j + 1 < pars.size() && pars[j + 1] == pars[j] + 1 && doc.Par(pars[j + 1])->Format.AutoList == list &&
           doc.Par(pars[j + 1])->Format.Style == style)
      ++j;
    TParFormat change = TParFormat::Undefined();
    change.AutoList = 0;
    change.ListLevel = 0;
    if (!keepIndents) {
      const auto [first, left] = IndentsOutsideLists(doc, {pars[i], pars[j]}, style);
      change.FirstIndent = first;
      change.LeftIndent = left;
    }
    SetParagraphs(doc, pars[i], pars[j], change);
    i = j + 1;
  }
}

std::vector<int32_t> ParagraphsOfList(const TDoc& doc, uint32_t list) {
  std::vector<int32_t> out;
  for (int32_t pi = 0; pi < doc.ParCount(); ++pi)
    if (uint32_t(doc.Par(pi)->Format.AutoList) == list) out.push_back(pi);
  return out;
}

std::vector<TRun> RunsOf(const TDoc& doc, uint32_t list, int32_t lo, int32_t hi) {
  std::vector<TRun> runs;
  for (int32_t pi = lo; pi <= hi; ++pi) {
    if (uint32_t(doc.Par(pi)->Format.AutoList) != list) continue;
    if (!runs.empty() && runs.back().Last == pi - 1)
      runs.back().Last = pi;
    else
      runs.push_back({pi, pi});
  }
  return runs;
}

TAutoList& NeedList(const TDoc& doc, uint32_t list) {
  TAutoList* l = DocumentList(doc, int32_t(list));
  // Commands call this before changing anything, so an unknown handle throws with the document
  // untouched.
  if (!l) throw TError("No such list in the document - TDoc.PerformOperation");
  return *l;
}

// The question for style-controlled list paragraphs; true when refused.
bool RefusedByStyle(const TDoc& doc) {
  const int32_t style = StyleControllingList(doc);
  // The question is shown only when a selected paragraph's style carries a list that exists in the
  // document.
  if (style < 0) return false;
  const std::string& name = doc.StyleList->Style(style)->Name;
  Ask(Format("The list format of the selected paragraphs is style-controlled. Direct formatting cannot be used to "
             "override style-controlled list formatting.\r\rIf you want to change the list formatting characteristics "
             "of the selected paragraphs, please open the \"Format | Style...\" dialog, select the associated \"%s\" "
             "style, click \"Modify > List\", and adjust the list formatting characteristics of this style to your "
             "liking.\r\rWould you like to adjust the list formatting characteristics of the \"%s\" style right now?",
             name, name),
      TPromptButtons::YesNo, TPromptAnswer::No);
  // Once the question has been shown, true is returned whatever the answer, and the calling
  // command does nothing.
  return true;
}

bool CarriedByStyle(const TDoc& doc, uint32_t list) {
  for (const auto& s : doc.StyleList->Styles)
    if (s && s->AutoList == list) return true;
  return false;
}

bool AllBullets(const TAutoList& l) {
  for (int k = 0; k < l.UsedLevels(); ++k)
    if (!IsBulletType(l.Levels[size_t(k)].NumberType)) return false;
  return true;
}

// Whether list C lies near L's runs (the joining distances).
bool Near(const std::vector<TRun>& c, const std::vector<TRun>& l) {
  // First test: some run of C ends inside a run of L or one paragraph beside it.
  for (const TRun& rc : c)
    for (const TRun& rl : l)
      if (rc.Last >= rl.First - 1 && rc.Last <= rl.Last + 1) return true;
  int64_t limit;
  // Otherwise the limit is 10 for a single run. For several runs it is twice the mean gap between
  // C's runs, rounded. Example: runs [1,2], [6,7] and [11,11] have gaps 4 and 4, so the limit is
  // round(2*8/2) = 8.
  if (c.size() == 1) {
    limit = 10;
  } else {
    int64_t sum = 0;
    for (size_t i = 0; i + 1 < c.size(); ++i) sum += c[i + 1].First - c[i].Last;
    limit = int64_t(std::llround(2.0 * double(sum) / double(c.size() - 1)));
  }
  // The limit is measured from each C run's last paragraph to either end of each L run.
  for (const TRun& rc : c)
    for (const TRun& rl : l)
      if (std::llabs(int64_t(rc.Last) - rl.First) <= limit || std::llabs(int64_t(rc.Last) - rl.Last) <= limit)
        return true;
  return false;
}
}  // namespace

// Returns the style index of the first selected paragraph whose style carries an existing list, or
// -1 when there is none.
int32_t StyleControllingList(const TDoc& doc) {
  for (int32_t pi : SelectedParagraphs(doc)) {
    const TStyle* s = doc.StyleList->Style(doc.Par(pi)->Format.Style);
    if (s && s->AutoList != 0 && DocumentList(doc, int32_t(s->AutoList))) return doc.Par(pi)->Format.Style;
  }
  return -1;
}

void ApplyListAction(TDoc& doc, uint32_t list) {
  TAutoList& l = NeedList(doc, list);
  if (RefusedByStyle(doc)) return;
  ApplyToParagraphs(doc, l, SelectedParagraphs(doc));
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void RemoveListsAction(TDoc& doc) {
  RemoveFromLists(doc, SelectedParagraphs(doc), false, false);
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void DeleteListAction(TDoc& doc, uint32_t list) {
  NeedList(doc, list);
  // The styles carrying the list are edited on a clone of the style sheet, which one sub-operation
  // installs before the paragraphs are cleared. Their ListLevel is reset as well.
  if (CarriedByStyle(doc, list)) {
    auto sheet = doc.StyleList->Clone(&doc);
    for (auto& s : sheet->Styles)
      if (s && s->AutoList == list) {
        s->AutoList = 0;
        s->ListLevel = 0;
      }
    sheet->Renumber();
    ApplySubOperation(
        doc, std::make_unique<TFormatStyleListOperation>(doc, std::move(sheet), TFormatStyleListInfo{},
                                                         TFormatStyleListOperation::TRestyle()));
  }
  // `evenStyleControlled` is true here, so paragraphs whose style carried the list also leave it.
  RemoveFromLists(doc, ParagraphsOfList(doc, list), false, true);
}

void NewListAction(TDoc& doc, const TAutoList& definition) {
  if (RefusedByStyle(doc)) return;
  auto list = std::make_unique<TAutoList>();
  CopyListContents(*list, definition, &doc);
  list->Name = definition.Name;
  // `made` keeps a raw pointer after ownership moves into the operation. The list is registered
  // before any paragraph names it.
  TAutoList* made = list.get();
  ApplySubOperation(doc, std::make_unique<TInsDelListOperation>(doc, std::move(list)));
  ApplyToParagraphs(doc, *made, SelectedParagraphs(doc));
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void NumbersToTextAction(TDoc& doc, uint32_t list) {
  NeedList(doc, list);
  // The document is renumbered first, so each NumberPar holds the numbers as they now stand.
  RenumberDocument(doc);
  const std::vector<int32_t> pars = ParagraphsOfList(doc, list);
  for (int32_t pi : pars) {
    TPar& p = *doc.Par(pi);
    if (!p.NumberPar) continue;
    TFragment f;
    f.Stream = p.NumberPar->Content;
    // A picture bullet becomes a picture of its own in the text.
    CopyStreamObjects(f.Stream, doc, doc);
    InsertFragment(doc, std::move(f), TPosition(pi, 0), 0);
  }
  if (CarriedByStyle(doc, list)) {
    auto sheet = doc.StyleList->Clone(&doc);
    for (auto& s : sheet->Styles)
      if (s && s->AutoList == list) s->AutoList = 0;
    sheet->Renumber();
    ApplySubOperation(
        doc, std::make_unique<TFormatStyleListOperation>(doc, std::move(sheet), TFormatStyleListInfo{},
                                                         TFormatStyleListOperation::TRestyle()));
  }
  // The indents are kept (`keepIndents` is true), and style-controlled paragraphs are cleared too.
  RemoveFromLists(doc, pars, true, true);
}

void GrowListNumbersAction(TDoc& doc, bool grow) {
  // The set makes each list and level touched by the selection handled once.
  std::set<std::pair<uint32_t, int>> levels;
  for (int32_t pi : SelectedParagraphs(doc)) {
    const TPar& p = *doc.Par(pi);
    if (const TAutoList* l = DocumentList(doc, p.Format.AutoList)) levels.emplace(l->Handle(), LevelOf(*l, p));
  }
  for (const auto& [handle, level] : levels) {
    TAutoList& l = NeedList(doc, handle);
    TCharFormat delta = l.Levels[size_t(level)].CharDelta;
    int32_t size = delta.Size;
    // A level without its own size starts from the largest size of its paragraph marks when
    // growing, or the smallest when shrinking. A level with no paragraphs is skipped.
    if (size == kUndefined) {
      for (int32_t pi : ParagraphsOfList(doc, handle)) {
        const TPar& p = *doc.Par(pi);
        if (LevelOf(l, p) != level) continue;
        const int32_t at = p.FormatAt(p.CharCount() - 1).Size;
        size = size == kUndefined ? at : grow ? std::max(size, at) : std::min(size, at);
      }
      if (size == kUndefined) continue;
    }
    // The step is 15 percent of the size, but at least 4. Example: size 20 gives 3, raised to 4,
    // so growing yields 24; size 100 gives 15. The result is clamped to 2..2000, and nothing is
    // applied when it equals the stored size.
    const int32_t step = std::max(4, size * 15 / 100);
    const int32_t now = std::clamp(grow ? size + step : size - step, 2, 2000);
    if (now == delta.Size) continue;
    delta.Size = now;
    ApplySubOperation(doc, std::make_unique<TFormatListLevelOperation>(doc, handle, level, delta));
  }
}

void ChangeListAction(TDoc& doc, uint32_t list, const TAutoList& definition) {
  TAutoList& l = NeedList(doc, list);
  std::array<std::pair<int32_t, int32_t>, kListLevels> before;
  // The indents of every level are saved before the list is replaced, so only levels whose indents
  // change are written to paragraphs afterwards.
  for (int k = 0; k < kListLevels; ++k)
    before[size_t(k)] = {l.Levels[size_t(k)].ParDelta.FirstIndent, l.Levels[size_t(k)].ParDelta.LeftIndent};
  // The definition as the list's new content (its name and identifier stay).
  auto content = std::make_unique<TAutoList>();
  // Reserved, Name, ListId and OverrideNumbers are kept from the existing list; everything else
  // comes from `definition`.
  content->Reserved = l.Reserved;
  content->Name = l.Name;
  content->ListId = l.ListId;
  content->OverrideNumbers = l.OverrideNumbers;
  CopyListContents(*content, definition, &doc);
  ApplySubOperation(doc, std::make_unique<TFormatAutoListOperation>(doc, list, std::move(content)));
  const std::vector<int32_t> pars = ParagraphsOfList(doc, list);
  for (int32_t pi : pars) RemoveTypedNumber(doc, pi);
  for (int k = 0; k < kListLevels; ++k) {
    const TParFormat& d = l.Levels[size_t(k)].ParDelta;
    // A level whose first and left indents equal the saved ones is left alone. Otherwise each
    // paragraph at that level gets the new pair.
    if (std::make_pair(d.FirstIndent, d.LeftIndent) == before[size_t(k)]) continue;
    TParFormat change = TParFormat::Undefined();
    change.FirstIndent = d.FirstIndent;
    change.LeftIndent = d.LeftIndent;
    for (int32_t pi : pars)
      if (LevelOf(l, *doc.Par(pi)) == k) SetParagraphs(doc, pi, pi, change);
  }
}

void ListLevelAction(TDoc& doc, bool up) {
  const std::vector<int32_t> pars = SelectedParagraphs(doc);
  // Indents of each level before anything moves.
  std::map<std::pair<uint32_t, int>, std::pair<int32_t, int32_t>> shared;
  std::set<std::pair<uint32_t, int>> differ;
  for (int32_t pi = 0; pi < doc.ParCount(); ++pi) {
    const TPar& p = *doc.Par(pi);
    if (!p.Format.AutoList) continue;
    const auto key = std::make_pair(uint32_t(p.Format.AutoList), int(p.Format.ListLevel));
    const auto value = std::make_pair(p.Format.FirstIndent, p.Format.LeftIndent);
    auto [it, added] = shared.emplace(key, value);
    if (!added && it->second != value) differ.insert(key);
  }
  for (int32_t pi : pars) {
    const TPar& p = *doc.Par(pi);
    const TAutoList* l = DocumentList(doc, p.Format.AutoList);
    // Paragraphs in no list or in a simple list are skipped. Moving past level 0 or past the last
    // level does nothing.
    if (!l || l->Simple) continue;
    const int level = LevelOf(*l, p);
    const int to = up ? level - 1 : level + 1;
    if (to < 0 || to >= kListLevels) continue;
    const TStyle* style = doc.StyleList->Style(p.Format.Style);
    // When the paragraph's style carries this list, the first style carrying the same list at the
    // target level is applied instead of direct formatting. Without such a style, the paragraph
    // stays as it is.
    if (style && style->AutoList == l->Handle()) {
      // The style sheet's style for the same list one level further, if any.
      for (const auto& s : doc.StyleList->Styles)
        if (s && s->AutoList == l->Handle() && s->ListLevel == to) {
          ApplyStyleToParagraphs(doc, s->Index, pi, pi);
          break;
        }
      continue;
    }
    TParFormat change = TParFormat::Undefined();
    change.ListLevel = to;
    const auto key = std::make_pair(l->Handle(), to);
    if (auto it = shared.find(key); it != shared.end() && !differ.count(key)) {
      change.FirstIndent = it->second.first;
      change.LeftIndent = it->second.second;
    } else {
      change.FirstIndent = l->Levels[size_t(to)].ParDelta.FirstIndent;
      change.LeftIndent = l->Levels[size_t(to)].ParDelta.LeftIndent;
    }
    SetParagraphs(doc, pi, pi, change);
  }
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void JoinInsertedLists(TDoc& doc, int32_t first, int32_t last) {
  // The pending handles are taken out of the document and cleared. The selection and caret are
  // saved here and restored at the end, after the paragraph edits.
  std::vector<uint32_t> inserted = std::move(doc.InsertedLists);
  doc.InsertedLists.clear();
  const TCompoundFragment selection = doc.Selection;
  const TPosition caret = doc.Caret;
  // A non-negative `first` fixes the search range to first..last (clipped to the document) and
  // lets equal lists qualify without Near. Otherwise the range is the story of the list's last
  // run.
  const bool headers = first >= 0;
  for (uint32_t handle : inserted) {
    TAutoList* l = DocumentList(doc, int32_t(handle));
    if (!l) continue;
    const std::vector<TRun> own = RunsOf(doc, handle, 0, doc.ParCount() - 1);
    if (own.empty()) continue;
    const TRun& lastRun = own.back();
    const int story = doc.Story(lastRun.First);
    const int32_t lo = headers ? first : doc.StoryFirst(story);
    const int32_t hi = headers ? std::min(last, doc.ParCount() - 1) : doc.StoryLast(story);
    std::map<uint32_t, bool> judged;
    auto qualifies = [&](uint32_t c) {
      auto it = judged.find(c);
      if (it != judged.end()) return it->second;
      const TAutoList* cl = DocumentList(doc, int32_t(c));
      // A candidate must be another existing list equal to this one and not carried by a style. It
      // must also be all bullets, or the range must be given explicitly, or its runs in the range
      // must be Near this list's runs. The verdict is cached per handle.
      bool ok = cl && c != handle && EqualLists(*cl, *l, true) && !CarriedByStyle(doc, c) &&
                (AllBullets(*cl) || headers || Near(RunsOf(doc, c, lo, hi), own));
      judged[c] = ok;
      return ok;
    };
    uint32_t found = 0;
    // The search goes backward from just before the last run, then forward from just after it. The
    // first qualifying list stops both searches.
    for (int32_t pi = std::min(lastRun.First - 1, hi); pi >= lo && !found; --pi) {
      const uint32_t c = uint32_t(doc.Par(pi)->Format.AutoList);
      if (c && c != handle && qualifies(c)) found = c;
    }
    for (int32_t pi = std::max(lastRun.Last + 1, lo); pi <= hi && !found; ++pi) {
      const uint32_t c = uint32_t(doc.Par(pi)->Format.AutoList);
      if (c && c != handle && qualifies(c)) found = c;
    }
    // A found list that was itself just inserted is left alone. Otherwise every paragraph of this
    // list's runs moves into the found list, which also sets levels, indents and strips typed
    // numbers.
    if (!found || std::find(inserted.begin(), inserted.end(), found) != inserted.end()) continue;
    std::vector<int32_t> pars;
    for (const TRun& r : own)
      for (int32_t pi = r.First; pi <= r.Last; ++pi) pars.push_back(pi);
    ApplyToParagraphs(doc, NeedList(doc, found), pars);
  }
  SetPostSelection(doc, selection, caret);
}
