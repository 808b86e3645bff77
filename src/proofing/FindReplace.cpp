/*
 * Runs the find and replace commands of TFindReplace on a document. Each command follows the same
 * order: CheckRequest, a history update, PrepareScope to fix the scope and area, then a
 * TSearchEngine built from the text, flags and format. Searching moves through the scopes
 * selection, remainder and document, asking before each wrap. madeSelection_ remembers the
 * selection a command left, so the next command continues instead of deciding the scope again.
 * Edits run as TStepsOf operations through PerformOperation, and later history entries of one
 * command are marked Chained to earlier ones.
 */
#include "proofing/FindReplace.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/Operation.h"
#include "editing/Perform.h"
#include "editing/StyleActions.h"
#include "model/Styles.h"

namespace {

constexpr const char* kNoInstance = "No (other) instance of the search item could be found.";

// Lets PerformOperation run edit code given as a function; the function gets the document when the
// steps run.
class TStepsOf : public TActionSteps {
 public:
  explicit TStepsOf(std::function<void(TDoc&)> f) : f_(std::move(f)) {}
  void Run(TDoc& doc) override { f_(doc); }

 private:
  std::function<void(TDoc&)> f_;
};

// Lengths must match, and each differing pair must fold to the same search character unless case
// counts.
bool SameText(const std::u16string& a, const std::u16string& b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && (caseSensitive || SearchFold(a[i], false) != SearchFold(b[i], false))) return false;
  return true;
}

// Counts the starts of runs of non-separators: "to be, or" gives 3.
int32_t WordCount(std::u16string_view text) {
  int32_t words = 0;
  bool in = false;
  for (char16_t c : text) {
    const bool sep = IsSearchSeparator(c, false);
    if (!sep && !in) ++words;
    in = !sep;
  }
  return words;
}

// A match ending after its last paragraph's mark ends at the next paragraph's start.
TRange EditRange(const TDoc& doc, TRange r) {
  if (r.End.Par + 1 < doc.ParCount() && r.End.Char >= doc.Par(r.End.Par)->CharCount())
    r.End = TPosition(r.End.Par + 1, 0);
  return r;
}

// The match holds the last paragraph mark of its story.
bool IncludesLastStoryMark(const TDoc& doc, const TRange& r) {
  const int story = doc.Story(r.End.Par);
  const int32_t last = doc.StoryLast(story);
  return r.End.Par == last && r.End.Char >= doc.Par(last)->CharCount();
}

// Replaces a range by plain text; the position after the new text.
TPosition ReplaceByText(TDoc& doc, const TRange& r, const std::u16string& text) {
  const int32_t before = doc.ParCount();
  const int32_t tail = doc.Par(r.End.Par)->CharCount() - r.End.Char;
  ReplaceRangeText(doc, r.Start, r.End, std::u16string_view(text), eoUtf16);
  const int32_t endPar = r.End.Par + (doc.ParCount() - before);
  return TPosition(endPar, doc.Par(endPar)->CharCount() - tail);
}

// Earliest start and latest end over all ranges; the area must hold at least one range.
TPosition AreaStart(const TCompoundFragment& a) {
  TPosition p = a.Range(0).Start;
  for (int i = 1; i < a.Count(); ++i) p = std::min(p, a.Range(i).Start);
  return p;
}
TPosition AreaEnd(const TCompoundFragment& a) {
  TPosition p = a.Range(0).End;
  for (int i = 1; i < a.Count(); ++i) p = std::max(p, a.Range(i).End);
  return p;
}

// The part of an area from `from` to `to`.
TCompoundFragment ClipArea(const TCompoundFragment& a, const TPosition& from, const TPosition& to) {
  TCompoundFragment out;
  bool any = false;
  for (int i = 0; i < a.Count(); ++i) {
    TRange r = a.Range(i);
    r.Start = std::max(r.Start, from);
    r.End = std::min(r.End, to);
    if (r.End < r.Start) continue;
    if (!any) out.Set(r);
    else out.Add(r);
    any = true;
  }
  if (!any) out.Set(TRange(from, from));
  return out;
}

// Stays in the paragraph and can give Char -1 at its start; ReplaceAll clamps that when placing
// the caret.
TPosition PrevChar(const TPosition& p) { return TPosition(p.Par, p.Char - 1); }

}  // namespace

// Empty text is ignored. An entry already present, compared with the case setting, moves to the
// front and takes the new spelling: ["a", "b", "C"] plus "c" ignoring case gives ["c", "a", "b"].
// Otherwise the list is cut below keep, clamped to 1..kHistoryLimit, before the new entry goes in
// front.
void AddToHistory(std::vector<std::u16string>& list, const std::u16string& text, bool caseSensitive, int keep) {
  if (text.empty()) return;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::u16string& e) { return SameText(e, text, caseSensitive); });
  if (it != list.end()) {
    std::rotate(list.begin(), it, it + 1);
    *list.begin() = text;
    return;
  }
  const size_t cap = size_t(std::clamp(keep, 1, kHistoryLimit));
  while (list.size() >= cap) list.pop_back();
  list.insert(list.begin(), text);
}

// A caret, an empty range, or a whole story (from its first character to its last paragraph, at or
// past the character before its mark) searches the document; several ranges or paragraphs search
// the selection. Within one paragraph, fewer than 128 characters and fewer than 6 words count as
// search text ("the cat" searches the document); longer text searches the selection unless it
// equals the find text.
int DecideSearchScope(TDoc& doc, std::u16string_view findText) {
  TCompoundFragment sel = doc.Selection;
  if (sel.IsCaret()) return ssDocument;
  if (sel.Count() > 1) return ssSelection;
  const TRange& r = sel.First();
  if (r.Empty()) return ssDocument;
  const int story = doc.Story(r.Start.Par);
  const int32_t last = doc.StoryLast(story);
  if (r.Start == TPosition(doc.StoryFirst(story), 0) && r.End.Par >= last &&
      r.End.Char >= doc.Par(last)->CharCount() - 1)
    return ssDocument;
  if (r.Start.Par != r.End.Par) return ssSelection;
  const std::u16string& w = doc.Par(r.Start.Par)->WideText();
  const int32_t a = std::clamp(r.Start.Char, 0, int32_t(w.size())), b = std::clamp(r.End.Char, a, int32_t(w.size()));
  const std::u16string text = w.substr(size_t(a), size_t(b - a));
  if (b - a < 128 && WordCount(text) < 6) return ssDocument;
  return text != findText ? ssSelection : ssDocument;
}

// A caret refuses the choice. So does a one-paragraph range shorter than 128 characters that is at
// most one character long or holds no separator; multi-paragraph and long ranges never refuse it.
bool OffersScopeChoice(TDoc& doc) {
  const TCompoundFragment& sel = doc.Selection;
  if (sel.IsCaret()) return false;
  for (int i = 0; i < sel.Count(); ++i) {
    const TRange& r = sel.Range(i);
    if (r.Start.Par != r.End.Par || r.End.Char - r.Start.Char >= 128) continue;
    if (r.End.Char - r.Start.Char <= 1) return false;
    const std::u16string& w = doc.Par(r.Start.Par)->WideText();
    bool sep = false;
    for (int32_t c = std::max(r.Start.Char, 0); c < r.End.Char && c < int32_t(w.size()); ++c)
      sep = sep || IsSearchSeparator(w[size_t(c)], false);
    if (!sep) return false;  // inside one word
  }
  return true;
}

TSearchOptions TFindReplace::Options() const {
  TSearchOptions o;
  o.CaseSensitive = Flags & ffCaseSensitive;
  o.WholeWords = Flags & ffWholeWords;
  o.Backward = Flags & ffBackward;
  o.Spanish = Spanish;
  o.FrenchFold = FrenchFold;
  return o;
}

TSearchEngine TFindReplace::Engine(TDoc& doc) const {
  return TSearchEngine(doc, FindText, FindFormatOn ? FindFormat : TFindFormat(), Options());
}

TFindFormat TFindReplace::ActiveReplaceFormat() const { return ReplaceFormatOn ? ReplaceFormat : TFindFormat(); }

bool TFindReplace::ReplaceIsFormatOnly() const { return ReplaceText.empty() && !ActiveReplaceFormat().Empty(); }

void TFindReplace::Notify(const char* text) {
  if (!Quiet) ShowMessage(text);
}

std::string TFindReplace::ScopeLabel() const {
  if (scope_ == ssSelection) return "Searching selection";
  if (scope_ == ssRemainder) return "Searching document remainder";
  return "";
}

bool TFindReplace::CheckRequest() {
  // A request needs find text or an active non-empty find format; the message names the controls
  // the dialog currently shows.
  if (!FindText.empty() || (FindFormatOn && !FindFormat.Empty())) return true;
  if (!Expanded)
    Notify("Please specify text to find.");
  else if (FindFormatOn)
    Notify("Please either specify text to find, or use the buttons below the \"Find\" box to specify a format "
           "pattern to search for.");
  else
    Notify("Please either specify text to find, or check \"Format\" below the \"Find\" box and specify a "
           "format pattern to search for.");
  return false;
}

void TFindReplace::PrepareScope(TDoc& doc) {
  // Continuing means the selection is still the one the last command made. A continued selection
  // or remainder search keeps its area, and a continued document search stays in document scope,
  // so the match just selected is not taken as a selection to search.
  const bool continuing = hasMadeSelection_ && doc.Selection == madeSelection_;
  if (continuing && scope_ != ssDocument) return;
  scope_ = continuing ? ssDocument : DecideSearchScope(doc, FindText);
  // A set ScopeChoice overrides the decision when the choice is offered: 1 means selection, any
  // other value document.
  if (!continuing && ScopeChoice >= 0 && OffersScopeChoice(doc)) scope_ = ScopeChoice == 1 ? ssSelection : ssDocument;
  // The area is saved normalized and the selection collapsed to its start (its end when backward),
  // so the first search begins at the area's edge.
  if (scope_ == ssSelection) {
    area_ = doc.Selection;
    area_.Normalize();
    doc.Caret = (Flags & ffBackward) ? AreaEnd(area_) : AreaStart(area_);
    doc.Selection.Set(TRange(doc.Caret));
  }
}

TCompoundFragment TFindReplace::Area(TDoc& doc) const {
  // The remainder scope searches the whole document; only its starting point differs.
  return scope_ == ssSelection ? area_ : WholeDocumentArea(doc);
}

bool TFindReplace::AskWrap(TDoc& doc) {
  // No wrap is offered after kMaxWraps, in quiet mode, or when the area is one paragraph of at
  // most one character.
  if (wraps_ >= kMaxWraps || Quiet) return false;
  const TCompoundFragment area = Area(doc);
  const TPosition first = AreaStart(area), last = AreaEnd(area);
  if (first.Par == last.Par && doc.Par(first.Par)->CharCount() <= 1) return false;
  const bool hf = doc.HeaderFooterEditing >= 0;
  const char* q;
  if (scope_ == ssSelection)
    q = hf ? "Korvelin has finished searching the selection.\rWould you like to search the remainder of the "
             "Header/Footer?"
           : "Korvelin has finished searching the selection.\rWould you like to search the remainder of this "
             "document?";
  else
    q = hf ? "Korvelin has reached one end of the Header/Footer.\rWould you like to relaunch searching from the "
             "other end of the Header/Footer?"
           : "Korvelin has reached one end of the document.\rWould you like to relaunch searching from the other "
             "end of this document?";
  if (Ask(q, TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Question) != TPromptAnswer::Yes) return false;
  // A yes answer advances the scope from selection to remainder and from remainder to document; a
  // document wrap counts toward kMaxWraps.
  if (scope_ == ssSelection) scope_ = ssRemainder;
  else if (scope_ == ssRemainder) scope_ = ssDocument;
  else ++wraps_;
  return true;
}

void TFindReplace::Select(TDoc& doc, const TRange& r) {
  doc.Selection.Set(r);
  doc.Caret = r.End;
  // Recording the selection lets PrepareScope treat the next command as a continuation.
  madeSelection_ = doc.Selection;
  hasMadeSelection_ = true;
  if (SelectionShown) SelectionShown(doc);
}

bool TFindReplace::FindNextWith(TDoc& doc, TSearchEngine& engine, const TRange* formatted) {
  const bool back = Flags & ffBackward;
  const TCompoundFragment savedSel = doc.Selection;
  const TPosition savedCaret = doc.Caret;
  TCompoundFragment area = Area(doc);
  TPosition start;
  // Backward starts one character before the caret or selection; forward starts at the caret or
  // after the selection, so the current match is not found again. atStart means the search began
  // at the area's edge, so a miss in document scope ends without a wrap prompt.
  if (doc.Selection.IsCaret()) start = back ? PrevChar(doc.Caret) : doc.Caret;
  else start = back ? PrevChar(doc.Selection.First().Start) : doc.Selection.Last().End;
  bool atStart = back ? start >= PrevChar(AreaEnd(area)) : start <= AreaStart(area);
  for (;;) {
    TRange m;
    bool found = engine.Find(start, area, m);
    // A forward match overlapping the range just replaced with a format is skipped; this applies
    // only to the first pass.
    if (found && formatted && !back && m.Start < formatted->End && formatted->Start < m.End) found = false;
    if (found) {
      Select(doc, m);
      return true;
    }
    formatted = nullptr;
    if ((atStart && scope_ == ssDocument) || !AskWrap(doc)) {
      // On failure, the selection and caret are restored.
      doc.Selection = savedSel;
      doc.Caret = savedCaret;
      if (SelectionShown) SelectionShown(doc);
      Notify(kNoInstance);
      return false;
    }
    const TRange done = TRange(AreaStart(area), AreaEnd(area));
    area = Area(doc);
    // After the selection, the remainder search starts just past the searched area (before it when
    // backward). Any other wrap restarts at the area's edge with atStart set, so a second miss
    // ends the search.
    if (scope_ == ssRemainder) {
      // The rest of the document after (or before) the selection just searched.
      start = back ? done.Start : done.End;
      atStart = false;
    } else {
      start = back ? AreaEnd(area) : AreaStart(area);
      atStart = true;
    }
  }
}

bool TFindReplace::FindNext(TDoc& doc) {
  wraps_ = 0;
  if (!CheckRequest()) return false;
  AddToHistory(FindHistory, FindText, Flags & ffCaseSensitive, HistoryKeep);
  PrepareScope(doc);
  TSearchEngine engine = Engine(doc);
  Searched = true;
  LastAction = faFindNext;
  return FindNextWith(doc, engine, nullptr);
}

void TFindReplace::ApplyReplaceFormat(TDoc& doc, TRange r) {
  const TFindFormat f = ActiveReplaceFormat();
  if (f.Empty() || r.Empty()) return;
  // A range ending at a paragraph start is pulled back to the end of the previous paragraph, so
  // the following paragraph does not get the paragraph formats.
  if (r.End.Char == 0 && r.End.Par > r.Start.Par) r.End = TPosition(r.End.Par - 1, doc.Par(r.End.Par - 1)->CharCount());
  if (!f.Style.empty() && doc.StyleList) {
    const int32_t style = doc.StyleList->Find(f.Style);
    if (style >= 0) ApplyStyleToParagraphs(doc, style, r.Start.Par, r.End.Par);
  }
  if (!f.Par.AllUndefined()) ApplyParChange(doc, r, f.Par);
  if (!f.Char.AllUndefined()) ApplyCharChange(doc, r, f.Char);
}

bool TFindReplace::Replace(TDoc& doc) {
  wraps_ = 0;
  if (!CheckRequest()) return false;
  AddToHistory(FindHistory, FindText, Flags & ffCaseSensitive, HistoryKeep);
  AddToHistory(ReplaceHistory, ReplaceText, Flags & ffCaseSensitive, HistoryKeep);
  PrepareScope(doc);
  TSearchEngine engine = Engine(doc);
  const bool back = Flags & ffBackward;
  LastAction = faReplace;
  Replaced = Searched = true;
  TRange formatted;
  bool didFormat = false;
  const TCompoundFragment& sel = doc.Selection;
  // The selection is replaced only if it is itself a match: a search from its start (one character
  // later when backward) must return exactly that range. Otherwise Replace acts as Find Next.
  if (sel.Count() == 1 && !sel.First().Empty()) {
    const TRange r = sel.First();
    TRange m;
    const TPosition from = back ? TPosition(r.Start.Par, r.Start.Char + 1) : r.Start;
    TSearchEngine exact = engine;
    if (exact.Find(from, Area(doc), m) && m == r) {
      const bool formatOnly = ReplaceIsFormatOnly();
      // Last note and story marks block text replacement but not a format-only replacement.
      if (!formatOnly && IncludesLastNoteMark(doc, r)) {
        Notify("Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
               "footnote/endnote.");
        return false;
      }
      if (!formatOnly && IncludesLastStoryMark(doc, r)) {
        Notify("Sorry but the paragraph end marks contained by the selection cannot be replaced.");
        return false;
      }
      TRange done = EditRange(doc, r);
      const std::u16string text = ReplacementText(ReplaceText);
      if (!formatOnly) {
        TStepsOf steps([&](TDoc& d) {
          const TPosition end = ReplaceByText(d, done, text);
          // done becomes the new text's span, so the format step and the following search use it.
          done = TRange(done.Start, end);
          d.Caret = back ? done.Start : end;
          d.Selection.Set(TRange(d.Caret));
        });
        PerformOperation(doc, acSteps, TActionArgs(static_cast<TActionSteps*>(&steps), int32_t(okReplaceText)));
      }
      if (!ActiveReplaceFormat().Empty()) {
        TUndoHistory& h = HistoryOf(doc);
        const int32_t before = h.LastSerial();
        TStepsOf steps([&](TDoc& d) { ApplyReplaceFormat(d, done); });
        PerformOperation(doc, acSteps, TActionArgs(static_cast<TActionSteps*>(&steps), int32_t(okReplaceText)));
        // When text was replaced and the format step made a history entry, that entry is chained
        // to the text entry.
        if (!formatOnly && h.LastSerial() != before && h.Last()) h.Last()->Chained = true;
        formatted = done;
        didFormat = true;
        doc.Caret = back ? done.Start : done.End;
        doc.Selection.Set(TRange(doc.Caret));
      }
      madeSelection_ = doc.Selection;
      hasMadeSelection_ = true;
    }
  }
  return FindNextWith(doc, engine, didFormat ? &formatted : nullptr);
}

int32_t TFindReplace::FindAll(TDoc& doc) {
  wraps_ = 0;
  if (!CheckRequest()) return 0;
  AddToHistory(FindHistory, FindText, Flags & ffCaseSensitive, HistoryKeep);
  PrepareScope(doc);
  TSearchEngine engine = Engine(doc);
  const bool back = Flags & ffBackward;
  const TCompoundFragment area = Area(doc);
  const TCompoundFragment savedSel = doc.Selection;
  const TPosition savedCaret = doc.Caret;
  const auto [firstPar, lastPar] = std::pair(AreaStart(area).Par, AreaEnd(area).Par);
  const bool progress = lastPar > firstPar;
  if (progress && ProgressStart) ProgressStart(lastPar - firstPar + 1);
  // Advances progress and throws TAbort on cancel; the catch below keeps the matches found so far.
  auto step = [&](int32_t) {
    if (progress && ProgressStep) ProgressStep();
    if (CancelRequested && CancelRequested()) throw TAbort();
  };
  std::vector<TRange> found;
  bool tooMany = false;
  TPosition at = back ? AreaEnd(area) : AreaStart(area);
  try {
    TRange m;
    while (engine.Find(at, area, m, step)) {
      // Collection stops at kMaxSelectedRanges, flagged so the message says not all matches were
      // selected.
      if (int32_t(found.size()) >= kMaxSelectedRanges) {
        tooMany = true;
        break;
      }
      found.push_back(m);
      // An empty match moves on one character so it is not found forever; backward continues
      // before the match start.
      if (back) at = PrevChar(m.Start);
      else at = m.End == m.Start ? TPosition(m.End.Par, m.End.Char + 1) : m.End;
    }
  } catch (const TAbort&) {
  }
  if (progress && ProgressEnd) ProgressEnd();
  scope_ = ssDocument;
  Searched = true;
  if (found.empty()) {
    doc.Selection = savedSel;
    doc.Caret = savedCaret;
    Notify(kNoInstance);
    return 0;
  }
  // The first match is the current position; every match stays selected.
  doc.Selection.Set(found[0]);
  for (size_t i = 1; i < found.size(); ++i) doc.Selection.Add(found[i]);
  doc.Caret = found[0].End;
  madeSelection_ = doc.Selection;
  hasMadeSelection_ = true;
  if (SelectionShown) SelectionShown(doc);
  if (tooMany && !Quiet)
    ShowMessage(Format("Korvelin found too many items. They cannot all be selected together.\rOnly the first %d "
                       "items were actually selected.",
                       kMaxSelectedRanges));
  else if (!Quiet)
    ShowMessage(Format("Search complete. Korvelin found and selected %d occurrence(s).", int32_t(found.size())));
  return int32_t(found.size());
}

int32_t TFindReplace::ReplaceAll(TDoc& doc) {
  wraps_ = 0;
  if (!CheckRequest()) return 0;
  AddToHistory(FindHistory, FindText, Flags & ffCaseSensitive, HistoryKeep);
  AddToHistory(ReplaceHistory, ReplaceText, Flags & ffCaseSensitive, HistoryKeep);
  PrepareScope(doc);
  TSearchEngine engine = Engine(doc);
  const bool back = Flags & ffBackward;
  const bool formatOnly = ReplaceIsFormatOnly();
  const bool formats = !ActiveReplaceFormat().Empty();
  const std::u16string text = ReplacementText(ReplaceText);
  TCompoundFragment area = Area(doc);
  TPosition at;
  if (doc.Selection.IsCaret()) at = doc.Caret;
  else at = back ? doc.Selection.Last().End : doc.Selection.First().Start;
  // atStart records whether the first pass begins at the area's edge.
  bool atStart = back ? at >= AreaEnd(area) : at <= AreaStart(area);
  // Where the first pass began: a pass after a wrap stops there, so nothing is
  // searched twice and text a replacement put in is never searched again.
  TPosition origin = at;
  bool wrapped = false;
  const bool progress = AreaEnd(area).Par > AreaStart(area).Par;
  if (progress && ProgressStart) ProgressStart(AreaEnd(area).Par - AreaStart(area).Par + 1);
  auto step = [&](int32_t) {
    if (progress && ProgressStep) ProgressStep();
    if (CancelRequested && CancelRequested()) throw TAbort();
  };
  int32_t total = 0;
  bool cancelled = false;
  TUndoHistory& history = HistoryOf(doc);
  bool anyPass = false;
  for (;;) {
    int32_t count = 0;
    TCompoundFragment passArea = area;
    // A pass after a wrap is clipped at origin: forward from the area start to origin, backward
    // from origin to the area end.
    if (wrapped) passArea = back ? ClipArea(area, origin, AreaEnd(area)) : ClipArea(area, AreaStart(area), origin);
    TStepsOf steps([&](TDoc& d) {
      TRange m;
      try {
        while (engine.Find(at, passArea, m, step)) {
          const TRange r = EditRange(d, m);
          // Unless only formats change, matches holding a story's or note's last mark are stepped
          // over instead of replaced.
          if (!formatOnly && (IncludesLastStoryMark(d, m) || IncludesLastNoteMark(d, m))) {
            at = back ? PrevChar(m.Start) : (m.End == m.Start ? TPosition(m.End.Par, m.End.Char + 1) : m.End);
            continue;
          }
          TPosition end = r.End;
          if (!formatOnly) {
            end = ReplaceByText(d, r, text);
            // The areas and origin are shifted by the edit, so later matches and the wrap's
            // stopping point still line up with the text.
            passArea.AdjustStructural(r, end);
            area.AdjustStructural(r, end);
            TCompoundFragment::AdjustPosStructural(origin, r, end);
          }
          if (formats) ApplyReplaceFormat(d, TRange(r.Start, end));
          ++count;
          // Forward, the search resumes after the new text, so replacement text is never searched;
          // an empty format-only match moves on one character.
          if (back) at = PrevChar(r.Start);
          else at = end == r.Start && formatOnly ? TPosition(end.Par, end.Char + 1) : end;
        }
      } catch (const TAbort&) {
        cancelled = true;
      }
      // PrevChar can leave Char at -1, so the caret is clamped to the paragraph start.
      d.Caret = at.Char < 0 ? TPosition(at.Par, 0) : at;
      d.Selection.Set(TRange(d.Caret));
    });
    const int32_t before = history.LastSerial();
    PerformOperation(doc, acSteps, TActionArgs(static_cast<TActionSteps*>(&steps), int32_t(okReplaceAll)));
    // Each pass is one undoable operation, and each entry after the first is chained to the one
    // before.
    if (history.LastSerial() != before && history.Last()) {
      if (anyPass) history.Last()->Chained = true;
      anyPass = true;
    }
    total += count;
    if (cancelled || wrapped) break;
    // A document pass that began at the edge and replaced nothing ends without asking to wrap.
    if (!(!atStart || scope_ != ssDocument || count > 0)) break;
    const int oldScope = scope_;
    if (!AskWrap(doc)) break;
    // Leaving the selection, the next pass runs from its end (forward) to the document end, and
    // origin becomes its start so the wrapped pass stops there. A selection from (10,0) to (12,0)
    // searched forward gives (12,0) to the end, then the start to (10,0).
    if (oldScope == ssSelection) {
      // The rest of the document: from the end of the selection on, then the part before it.
      const TPosition selStart = AreaStart(area), selEnd = AreaEnd(area);
      area = WholeDocumentArea(doc);
      at = back ? selStart : selEnd;
      origin = back ? selEnd : selStart;
      atStart = false;
      continue;
    }
    // Any other wrap restarts at the document edge for a final pass clipped at origin.
    area = WholeDocumentArea(doc);
    at = back ? AreaEnd(area) : AreaStart(area);
    wrapped = true;
  }
  if (progress && ProgressEnd) ProgressEnd();
  scope_ = ssDocument;
  LastAction = faReplaceAll;
  Replaced = Searched = true;
  hasMadeSelection_ = false;
  if (total > 0) {
    if (!Quiet) ShowMessage(Format("Search complete. Replaced %d occurrence(s).", total));
  } else {
    Notify(kNoInstance);
  }
  return total;
}

bool TFindReplace::Repeat(TDoc& doc) {
  // Replays the last command with the current settings; anything other than a replace repeats Find
  // Next.
  switch (LastAction) {
    case faReplace: return Replace(doc);
    case faReplaceAll: return ReplaceAll(doc) > 0;
    default: return FindNext(doc);
  }
}
