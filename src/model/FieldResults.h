#pragma once
// Where fields stand and what they show: spans of range objects, the results
// computed for each field type, and what the program around provides for them.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/DocProperties.h"
#include "model/Document.h"
#include "model/Fields.h"
#include "model/Tags.h"

// A range object's markers: each stands before the character given.
struct TFieldSpan {
  uint32_t Field = 0;
  TPosition Start, End;
};

// Calls visit(kind, handle, chars) for each range-start and range-end tag of a
// paragraph, `chars` being the number of characters before the tag.
template <class F>
void ForEachRangeTag(const TPar& p, F&& visit) {
  TStreamScanner s(p.Content);
  TStreamItem it;
  int32_t ch = 0;
  while (s.Next(it)) {
    if (!it.IsTag)
      ch += int32_t(it.Length);
    else if (IsCharTag(it.Kind))
      ++ch;
    else if (IsRangeTag(it.Kind))
      visit(it.Kind, it.Value, ch);
  }
}

// Every range object with both markers in paragraphs [first, last], in the
// order of their starts (an outer range before the ranges it holds).
std::vector<TFieldSpan> FieldSpans(const TDoc& doc, int32_t first = 0, int32_t last = -1);
// Where one range object stands; false when a marker is missing.
bool FindFieldSpan(const TDoc& doc, uint32_t field, TFieldSpan& out);
// The innermost field (kind 0) of one of `types` (all when empty) that holds
// `pos` between its markers (its end included).
bool FieldAt(const TDoc& doc, const TPosition& pos, std::initializer_list<int> types, TFieldSpan& out);
// The characters between the markers; paragraph ends as "\r".
std::u16string SpanText(TDoc& doc, const TFieldSpan& span);

// What fields take from the program around the document.
struct TFieldEnvironment {
  std::string UserName;
  std::function<TDocDate()> Now;  // the current local date and time (the clock when unset)
  // Word and character counts of a document (statistics); false when not known.
  std::function<bool(TDoc&, int64_t& words, int64_t& chars)> Counts;
};
TFieldEnvironment& FieldEnvironment();
TDocDate CurrentDate();

// Types the program brings up to date by itself, without an undo step.
bool IsAutomaticFieldType(int type);
// Types whose result depends on the page they are shown on (saved with undo
// steps while a header or footer is edited).
bool IsPageFieldType(int type);
// Types whose results the program never computes: they would read files, ask
// other programs or run commands; their stored result stays.
bool IsOutsideFieldType(int type);

// Whether the document holds fields of the automatic types (PAGE and
// SECTION left out with `exceptPageAndSection`).
bool HasAutomaticFields(const TDoc& doc, bool exceptPageAndSection);
// Marks the results of automatic fields as possibly stale when there are any
// (after opening and after saving).
void MarkAutomaticFields(TDoc& doc);

// Longest result a field gets, in characters.
constexpr size_t kMaxFieldResult = 256;

// Facts gathered once for one round of updates.
struct TFieldUpdateContext {
  int32_t Page = -1;  // the page being laid out or drawn (headers and footers)
  bool CountsTaken = false;
  int64_t Words = 0, Chars = 0;
};

struct TFieldResult {
  bool Keep = true;  // the stored result stays
  std::string Text;  // UTF-8, at most kMaxFieldResult characters
  bool PageUnknown = false;  // a page was asked for that pagination has not reached
};
// The result of a field (kind 0) standing at `span`.
TFieldResult ComputeFieldResult(TDoc& doc, const TField& field, const TFieldSpan& span, TFieldUpdateContext& context);
