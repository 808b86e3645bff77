/*
 * Finds hyperlink fields whose shown text is their address, and keeps them that way across edits.
 * HyperlinksIn lists one paragraph's hyperlink spans, ShownText reads the characters between the
 * markers, and ShowsAddress compares them. SelfNamedHyperlinksAt collects such links around a
 * position. UpdateSelfNamedHyperlinks later finds each field's range again and, when the text no
 * longer matches, sets the address to it as a recorded sub-operation.
 */
#include "editing/Hyperlinks.h"

#include <algorithm>

#include "base/Utf8.h"
#include "editing/FieldOps.h"
#include "editing/History.h"
#include "model/FieldResults.h"
#include "model/Fields.h"
#include "model/Tags.h"

namespace {
// Characters between a hyperlink's markers in one paragraph.
struct TSpanOfField {
  uint32_t Field;
  int32_t Par, Start, End;
};

std::vector<TSpanOfField> HyperlinksIn(TDoc& doc, int32_t par) {
  std::vector<TSpanOfField> out;
  for (const TFieldSpan& s : FieldSpans(doc, par, par)) {
    const TField* f = FieldOf(s.Field);
    if (f && f->Kind == rkField && f->FieldType == ftHyperlink)
      out.push_back({s.Field, par, s.Start.Char, s.End.Char});
  }
  return out;
}

std::string ShownText(TDoc& doc, const TSpanOfField& span) {
  const std::u16string& wide = doc.Par(span.Par)->WideText();
  // Start and End index the paragraph's UTF-16 text. The slice is converted to UTF-8 for
  // comparison with the code.
  return Utf16ToUtf8(std::u16string_view(wide).substr(size_t(span.Start), size_t(span.End - span.Start)));
}

std::string Address(const THyperlinkCode& code) {
  return code.Bookmark.empty() ? code.Target : code.Target + "#" + code.Bookmark;
}

// An e-mail hyperlink shows its address without the "mailto:" its code carries.
bool ShowsAddress(const THyperlinkCode& code, const std::string& shown) {
  const std::string address = Address(code);
  // For example, an address "mailto:x" matches a shown text "x", as well as "mailto:x" itself.
  return address == shown || (address.size() > 7 && address.compare(0, 7, "mailto:") == 0 &&
                              address.compare(7, std::string::npos, shown) == 0);
}
}  // namespace

std::vector<THyperlinkText> SelfNamedHyperlinksAt(TDoc& doc, const TPosition& at) {
  std::vector<THyperlinkText> out;
  // With no range objects there can be no fields.
  if (at.Par < 0 || at.Par >= doc.ParCount() || doc.Ranges.empty()) return out;
  for (const TSpanOfField& span : HyperlinksIn(doc, at.Par)) {
    // The test is inclusive, so a position at either marker counts.
    if (at.Char < span.Start || at.Char > span.End) continue;
    const TField* f = FieldOf(span.Field);
    if (f && ShowsAddress(ParseHyperlink(f->Text), ShownText(doc, span))) out.push_back({span.Field});
  }
  return out;
}

void UpdateSelfNamedHyperlinks(TDoc& doc, const std::vector<THyperlinkText>& links) {
  for (const THyperlinkText& link : links) {
    TField* f = FieldOf(link.Field);
    if (!f) continue;
    TPosition s, e;
    // Fields no longer found, or now spanning paragraphs, are skipped.
    if (!FindRange(doc, link.Field, s, e) || s.Par != e.Par) continue;
    std::string shown = ShownText(doc, {link.Field, s.Par, s.Char, e.Char});
    THyperlinkCode code = ParseHyperlink(f->Text);
    if (ShowsAddress(code, shown)) continue;
    // The anchor stays the anchor.
    std::string target = shown;
    if (!code.Bookmark.empty()) {
      // For example, shown text "x#y" gives target "x" when the code has a bookmark.
      size_t hash = shown.rfind('#');
      if (hash != std::string::npos) target = shown.substr(0, hash);
    }
    auto op = std::make_unique<TChangeFieldPropsOperation>(doc, link.Field, 'A', target);
    // The change is applied at once and then recorded, like ApplySubOperation.
    op->Redo();
    AddSubOperation(doc, std::move(op));
  }
}

void RemoveHyperlinkSpanning(TDoc& doc, const TRange& range) {
  if (range.Start.Par != range.End.Par || range.Start.Par >= doc.ParCount() || doc.Ranges.empty()) return;
  for (const TSpanOfField& span : HyperlinksIn(doc, range.Start.Par)) {
    // Both ends must match the range exactly.
    if (span.Start != range.Start.Char || span.End != range.End.Char) continue;
    auto op = std::make_unique<TInsDelFieldOperation>(doc, span.Field, TInsDelFieldOperation::mkBoth);
    op->Redo();
    AddSubOperation(doc, std::move(op));
    // Only the first matching hyperlink is removed.
    return;
  }
}
