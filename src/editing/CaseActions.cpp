/*
 * Carries out the case, layout and character set conversions, on a given range or on each range of
 * the selection. ConvertCaseAction widens an empty range to a word or a sentence when the options
 * allow, picks the keyboard layouts once through ChooseLayouts, trims the paragraph mark with
 * TrimEnd, and hands each paragraph's part to ConvertPart. ConvertPart rebuilds that paragraph's
 * content stream and records it as a TSwapContentOperation sub-operation, so the change can be
 * undone. A layout conversion also sets the range's language to the target layout's.
 */
#include "editing/CaseActions.h"

#include <vector>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/CaseConversion.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/LayoutManager.h"
#include "editing/Operation.h"
#include "editing/PostActions.h"
#include "editing/Words.h"
#include "model/Fonts.h"
#include "model/Language.h"
#include "model/Tags.h"

namespace {
// A paragraph's content swapped for another of the same characters.
class TSwapContentOperation : public TSubOperation {
 public:
  TSwapContentOperation(TDoc& doc, int32_t par, TMemory content)
      : TSubOperation(doc), Par(par), Content(std::move(content)) {}
  // Exchanges the stored content with the paragraph's, so after an undo the stored memory holds
  // the content the undo removed.
  void Undo() override {
    if (Par < 0 || Par >= Doc->ParCount()) throw TError("Paragraph index out of range - TSwapContentOperation.Undo");
    TPar& p = *Doc->Par(Par);
    std::swap(p.Content, Content);
    p.ContentChanged();
    RefreshParagraph(*Doc, Par);
  }
  int32_t Par;
  TMemory Content;
};

struct TConversion {
  int Kind = ckUpper;
  // Left at -1, no font tags are moved.
  int Charset = -1;  // kinds 0 and 6: the fonts' new character set
  const TLayout* From = nullptr;
  const TLayout* To = nullptr;
};

// Rewrites characters [a, b) of paragraph `pi`: text converted one character
// for one, font tags of the part moved to the conversion's character set.
// Range tags stay where they are, so bookmarks and fields crossing the
// range's edges survive.
void ConvertPart(TDoc& doc, int32_t pi, int32_t a, int32_t b, const TConversion& cv) {
  TPar& p = *doc.Par(pi);
  const std::u16string& wide = p.WideText();
  if (a >= b || b > int32_t(wide.size())) return;
  std::u16string conv;
  if (cv.Kind == ckLayout) {
    conv = wide.substr(size_t(a), size_t(b - a));
    for (char16_t& c : conv) c = TLayoutManager::Retype(c, *cv.From, *cv.To);
  } else {
    conv = ConvertCase(std::u16string_view(wide).substr(size_t(a), size_t(b - a)), cv.Kind);
  }
  TFontManager& fonts = FontManager();
  const bool moveFonts = cv.Charset >= 0;
  // Maps a font to its counterpart in the target character set, or leaves it unchanged when fonts
  // are not moved.
  auto mapped = [&](int32_t font) { return moveFonts ? FontInCharset(font, cv.Charset) : font; };
  const TMemory& in = p.Content;
  TMemory out;
  out.Reserve(in.Size() + 2 * kTagSize);
  int32_t origFont = DefaultCharFormat().Font, newFont = origFont, ci = 0;
  // A font tag is written only when the wanted font differs from the last one written, so a run of
  // characters shares one tag.
  auto fontFor = [&](int32_t c) {
    const int32_t want = c >= a && c < b ? mapped(origFont) : origFont;
    if (want != newFont) {
      AppendTag(out, caFont, uint32_t(want));
      newFont = want;
    }
  };
  TStreamScanner s(in);
  TStreamItem it;
  while (s.Next(it)) {
    const uint8_t* data = in.Data() + it.Offset;
    if (!it.IsTag) {
      const int oldPage = codepage::DecodingPage(fonts.Charset(origFont));
      for (size_t k = 0; k < it.Length; ++k, ++ci) {
        if (moveFonts) fontFor(ci);
        // The character set kind keeps every byte and changes only the fonts, so the same bytes
        // are read in the new set.
        if (ci < a || ci >= b || cv.Kind == ckCharset) {
          out.Append8(data[k]);
          continue;
        }
        const char16_t c = conv[size_t(ci - a)];
        const int page = codepage::DecodingPage(fonts.Charset(newFont));
        // A byte that decodes to the converted character under the same code page stays as it was.
        if (page == oldPage && c == codepage::Decode(oldPage, data[k])) {
          out.Append8(data[k]);
          continue;
        }
        const int byte = codepage::Encode(page, c);
        // A result below 32 cannot stand as a plain byte, so it becomes a Unicode tag.
        if (byte >= 32)
          out.Append8(uint8_t(byte));
        else
          AppendTag(out, tkUnicode, c);
      }
      continue;
    }
    // The paragraph's own font tags are dropped while fonts move; fontFor writes the mapped or the
    // original font when a character needs one.
    if (it.Kind == caFont && moveFonts) {
      origFont = int32_t(it.Value);  // written before the next character
      continue;
    }
    if (it.Kind == caFont) origFont = newFont = int32_t(it.Value);
    // A character tag counts as one character, the same as one text byte.
    if (IsCharTag(it.Kind)) {
      if (moveFonts) fontFor(ci);
      if (it.Kind == tkUnicode && ci >= a && ci < b && cv.Kind != ckCharset) {
        const char16_t c = conv[size_t(ci - a)];
        // The high half of the tag value is kept; only the character in the low half changes.
        AppendTag(out, tkUnicode, (it.Value & 0xFFFF0000u) | c);
      } else {
        out.Append(data, it.Length);
      }
      ++ci;
      continue;
    }
    out.Append(data, it.Length);
  }
  // Puts the unmapped font back at the end, so the stream finishes in the font it would otherwise
  // have had.
  if (moveFonts && newFont != origFont) AppendTag(out, caFont, uint32_t(origFont));
  // An unchanged paragraph records no sub-operation.
  if (out.Size() == in.Size() && std::equal(out.Data(), out.Data() + out.Size(), in.Data())) return;
  ApplySubOperation(doc, std::make_unique<TSwapContentOperation>(doc, pi, std::move(out)));
}

// The range without a trailing paragraph mark; empty when nothing is left.
TRange TrimEnd(TDoc& doc, TRange r) {
  for (;;) {
    if (r.End.Par >= doc.ParCount()) {
      r.End = TPosition(doc.ParCount() - 1, doc.Par(doc.ParCount() - 1)->CharCount());
      continue;
    }
    const int32_t count = doc.Par(r.End.Par)->CharCount();
    // The last character is the paragraph mark, so an end at or past it moves to just before it.
    if (r.End.Char >= count && count > 0) {
      r.End.Char = count - 1;
    } else if (r.End.Char == 0 && r.End.Par > r.Start.Par) {
      r.End = TPosition(r.End.Par - 1, doc.Par(r.End.Par - 1)->CharCount());
    } else {
      break;
    }
  }
  if (r.End < r.Start) r.End = r.Start;
  return r;
}

// Chooses the layouts of kind 0; false stops the action.
bool ChooseLayouts(TDoc& doc, std::string_view name, int32_t mode, int32_t pair, int& from, int& to) {
  TLayoutManager& lm = LayoutManager();
  lm.Refresh();
  const int n = int(lm.Layouts.size());
  if (n < 2) {
    ShowMessage(Format("The \"%s\" operation requires at least two keyboard layouts to be installed.", name));
    return false;
  }
  from = lm.Active;
  if (mode == 2) {
    // Mode 2 passes the pair packed, with the source in the high 16 bits and the target in the low
    // 16.
    from = pair >> 16;
    to = pair & 0xFFFF;
    if (from < 0 || from >= n || to < 0 || to >= n) throw TError("Keyboard layout index out of range - TDoc.PerformOperation");
    return true;
  }
  if (mode == 1) {
    const int32_t lang = doc.CurrentFormat.Language;
    const int byLang = lang == kUndefined ? -1 : lm.OfLanguage(lang);
    if (byLang >= 0) from = byLang;
  }
  to = lm.Previous(from);
  if (mode == 1)
    if (TLayoutPairChooser choose = LayoutPairChooser())
      if (!choose(lm, from, to)) return false;
  // A pair made of one layout would change nothing, so it stops the action.
  return from != to;
}
}  // namespace

void ConvertCaseAction(TDoc& doc, int kind, const TRange* range, int32_t param, int32_t param2) {
  if (kind < ckLayout || kind > ckCharset) throw TError("Unknown conversion kind - TDoc.PerformOperation");
  const std::string_view name = OperationName(okConvertLayout + kind);
  std::vector<TRange> ranges;
  if (range) {
    ranges.push_back(*range);
  } else {
    TCompoundFragment sel = doc.Selection;
    sel.Normalize();
    for (int i = 0; i < sel.Count(); ++i) ranges.push_back(sel.Range(i));
  }
  TConversion cv;
  cv.Kind = kind;
  if (kind == ckCharset) {
    // A negative param is itself a code page; any other value goes through AnsiCodePage.
    const int page = param < 0 ? -param : AnsiCodePage(param);
    cv.Charset = codepage::ToCharset(page);
    if (cv.Charset < 0) throw TError("Unknown code page - TDoc.PerformOperation");
  }
  int from = -1, to = -1;
  for (TRange r : ranges) {
    if (r.Empty() && EditOptions().FmtWithoutSel) {
      // For a sentence, the character before the caret chooses it, so a caret just after a
      // sentence's end still takes that sentence.
      if (kind == ckSentence) {
        TPosition before = r.Start;
        if (before.Char > 0) --before.Char;
        r = SentenceAt(doc, before);
      } else {
        TWordSpan w = WordAt(doc, r.Start);
        if (w.Length > 0) r = TRange(TPosition(r.Start.Par, w.Start), TPosition(r.Start.Par, w.End()));
      }
    }
    if (r.Empty()) {
      ShowMessage(Format("The \"%s\" operation can only be applied to a selection of text.\rMake a selection and try again.", name));
      continue;
    }
    // Layouts are chosen once, at the first range that is not empty; declining stops the action
    // before any text of that range changes.
    if (kind == ckLayout && from < 0) {
      if (!ChooseLayouts(doc, name, param, param2, from, to)) return;
      const TLayoutManager& lm = LayoutManager();
      cv.From = &lm.Layouts[size_t(from)];
      cv.To = &lm.Layouts[size_t(to)];
      cv.Charset = cv.To->Charset;
    }
    r = TrimEnd(doc, r);
    if (r.Empty()) continue;
    for (int32_t pi = r.Start.Par; pi <= r.End.Par; ++pi) {
      const int32_t a = pi == r.Start.Par ? r.Start.Char : 0;
      // Middle paragraphs end before their mark, so paragraph marks are never converted.
      const int32_t b = pi == r.End.Par ? r.End.Char : doc.Par(pi)->CharCount() - 1;
      ConvertPart(doc, pi, a, b, cv);
    }
    if (kind == ckLayout) {
      TCharFormat change = TCharFormat::Undefined();
      change.Language = cv.To->Language;
      ApplyCharChange(doc, r, change);
    }
  }
  // The keyboard switches to the target layout once, after all ranges are done.
  if (kind == ckLayout && to >= 0) LayoutManager().Activate(to);
}
