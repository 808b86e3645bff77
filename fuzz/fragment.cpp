// Fragment streams from outside (internal clipboard, drag and drop) and plain
// text, inserted into a document, undone and redone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Errors.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "editing/Words.h"
#include "model/Document.h"

namespace {
// Aborts at the first broken rule: the four story counts must add up to ParCount, the main story
// must keep at least one paragraph, and each paragraph must hold its own position as Index, be
// non-empty and end in a paragraph mark or section break.
void Check(TDoc& doc) {
  int32_t total = 0;
  for (int s = 0; s < 4; ++s) total += doc.StoryParCount[s];
  if (total != doc.ParCount() || doc.StoryParCount[stMain] < 1) std::abort();
  for (int i = 0; i < doc.ParCount(); ++i) {
    const TPar& p = *doc.Par(i);
    if (p.Index != i || p.CharCount() < 1 || (p.EndChar() != scParMark && p.EndChar() != ccSectionBreak)) std::abort();
  }
}

// Two main-story paragraphs, "first" and "second one", so a caret built from `where` can land in
// either paragraph.
std::unique_ptr<TDoc> MakeDoc() {
  auto doc = std::make_unique<TDoc>(false);
  doc->Par(0)->Content.Clear();
  doc->Par(0)->AppendText("first");
  doc->Par(0)->Finish();
  doc->Par(0)->ContentChanged();
  Check(*doc);
  std::vector<std::unique_ptr<TPar>> pars;
  pars.push_back(doc->NewPar());
  pars.back()->AppendText("second one");
  pars.back()->Finish();
  // Index 1 puts the new paragraph after "first".
  doc->InsertPars(1, std::move(pars), stMain);
  return doc;
}

// Word and sentence rules over every position of whatever text went in.
void WalkWords(TDoc& doc) {
  for (int32_t p = 0; p < doc.ParCount(); ++p) {
    const int32_t n = doc.Par(p)->CharCount();
    // Example: a 100-character paragraph gives step 100 / 48 + 1 = 3, so the characters visited
    // are 0, 3, …, 99.
    const int32_t step = n / 48 + 1;  // a sample of positions keeps long texts quick
    for (int32_t c = 0; c <= n; c += step) {
      const TPosition at(p, c);
      TWordSpan w = WordAt(doc, at);
      if (w.Start < 0 || w.Length < 0 || w.End() > n) std::abort();
      TPosition next = NextWordStart(doc, at), prev = PreviousWordStart(doc, at);
      // The next word start may only compare below `at` when it has moved on to a later paragraph.
      if (next < at && !(next.Par > p)) std::abort();
      if (at < prev) std::abort();
      // With step 3, sentences are checked only at characters 0, 24, 48, 72 and 96.
      if (c % (step * 8) == 0) {  // sentences walk word by word: fewer of them
        IsSentenceStart(doc, at);
        TRange s = SentenceAt(doc, at);
        if (s.End < s.Start || s.End.Char > n) std::abort();
      }
      PathWordAt(doc, at);
    }
  }
}

void RoundTrip(TDoc& doc) {
  Check(doc);
  TUndoHistory& h = HistoryOf(doc);
  // Both directions of the history must keep Check's rules, and the document is left undone for
  // whatever comes next.
  h.UndoAll();
  Check(doc);
  h.RedoAll();
  Check(doc);
  h.UndoAll();
  Check(doc);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // `mode % 3` picks fragment, UTF-8 or UTF-16 insertion. The low bit of `where` is the paragraph
  // and the rest, mod 12, the character: `where` 0x07 gives paragraph 1, character 3.
  const uint8_t mode = data[0], where = data[1];
  data += 2;
  size -= 2;
  auto doc = MakeDoc();
  TPosition at(where & 1, (where >> 1) % 12);
  doc->Selection.Set(TRange(at));
  doc->Caret = at;
  try {
    switch (mode % 3) {
      case 0: {
        TFragment f;
        f.Stream.Assign(data, size);
        PerformOperation(*doc, acInsertFragment, TActionArgs(&f));
        break;
      }
      case 1:
        PerformOperation(*doc, acInsertText,
                         TActionArgs(std::string_view(reinterpret_cast<const char*>(data), size)));
        break;
      default: {
        std::u16string text;
        // Byte pairs are read little-endian, so 0x41 0x00 gives 'A'; an odd last byte is dropped.
        for (size_t i = 0; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
        PerformOperation(*doc, acInsertText, TActionArgs(std::u16string_view(text)));
        break;
      }
    }
  } catch (const TDataError&) {
    // A rejected fragment must still leave a whole document behind.
    Check(*doc);
    return 0;
  }
  WalkWords(*doc);
  RoundTrip(*doc);
  // Deleting across what went in, then undoing, keeps the document whole.
  doc->Selection.Set(TRange(TPosition(0, 1), TPosition(doc->ParCount() - 1, 1)));
  PerformOperation(*doc, acDeleteText);
  RoundTrip(*doc);
  return 0;
}
