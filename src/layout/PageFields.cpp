/*
 * Computes and refreshes the text of fields whose result depends on pagination. Page numbers come
 * from the page being built while pagination runs, and from the page list otherwise. A bookmark's
 * page is found by scanning paragraph content for its start tag and locating the line that holds
 * it. PageFieldResult splits the field code into tokens and formats the number the field type asks
 * for, honouring a \* switch. UpdatePageFields rewrites complete page fields in a paragraph range
 * in place, keeping their format tags, and flags changed paragraphs for layout.
 */
#include "layout/PageFields.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/TextCompare.h"
#include "layout/DocLayout.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/NumberFormat.h"
#include "model/Sections.h"

TPageNumber TDocLayout::PageNumberOf(int32_t pageIndex) const {
  // The page under construction is not in Pages yet, so its number is read from it directly.
  if (building_ && building_->Index == pageIndex) return {building_->Number, building_->NumberFormat};
  // Outside the list the index gives the number: index 4 shows as 5, in format 0.
  if (pageIndex < 0 || pageIndex >= PageCount()) return {pageIndex + 1, 0};
  const TPage& p = *Pages[size_t(pageIndex)];
  return {p.Number, p.NumberFormat};
}

std::string TDocLayout::PageNumberText(int32_t pageIndex) const {
  TPageNumber n = PageNumberOf(pageIndex);
  return ::PageNumberText(n.Number, n.Format);
}

namespace {
// Where bookmark `name` starts; false when the document has none.
bool BookmarkStart(TDoc& doc, const std::string& name, TPosition& at) {
  // When several bookmarks share the name, the last one in Ranges is used.
  const TField* mark = nullptr;
  for (const auto& f : doc.Ranges)
    if (f && f->Kind == rkBookmark && f->Text == name) mark = f.get();
  if (!mark) return false;
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    const TPar& p = *doc.Par(i);
    TStreamScanner s(p.Content);
    TStreamItem it;
    while (s.Next(it))
      if (it.IsTag && it.Kind == tkRangeStart && it.Value == mark->Handle()) {
        at = TPosition(i, p.OffsetToChar(it.Offset));
        return true;
      }
  }
  return false;
}
}  // namespace

int32_t TDocLayout::PageOfBookmark(const std::string& name) {
  TPosition at;
  if (!BookmarkStart(Doc, name, at)) return -1;
  // While pagination runs, only lines that already have a page are consulted; the first line
  // ending after the bookmark's offset holds it.
  if (building_) {
    // Pagination is running: only what it has placed already.
    const TParLayout* pl = ParLayoutOf(*Doc.Par(at.Par));
    if (!pl) return -1;
    for (const auto& l : pl->Lines)
      if (at.Char < l->EndChar()) return l->Page ? l->Page->Index : -1;
    return -1;
  }
  TLinePlace place = EnsurePosition(at);
  return place.Page ? place.Page->Index : -1;
}

namespace {

// The tokens of a field code: blanks separate them outside double quotes.
std::vector<std::string> Tokens(const std::string& code) {
  // E.g. `PAGEREF "my mark" \p` gives PAGEREF, my mark and \p. A backslash adds a following quote
  // or backslash literally; other backslashes stay, so switches survive.
  std::vector<std::string> out;
  std::string cur;
  // `any` keeps an empty quoted token "" as a token, while runs of blanks produce none.
  bool quoted = false, any = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '\\' && i + 1 < code.size() && (code[i + 1] == '"' || code[i + 1] == '\\')) {
      cur += code[++i];
      any = true;
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// A number in the format a "\*" switch names, else in `fallback`.
std::string SwitchedNumber(const std::vector<std::string>& tokens, int64_t n, int32_t fallback) {
  // Each \* switch is tried in turn, and the first one with a known name decides; unknown names
  // fall through to the fallback format.
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i] != "\\*") continue;
    const std::string& f = tokens[i + 1];
    // The first letter's case picks the form: Roman gives format 4 and roman gives format 3.
    bool upper = !f.empty() && f[0] >= 'A' && f[0] <= 'Z';
    if (SameText(f, "roman") || SameText(f, "romain") || SameText(f, "romisch")) return ::PageNumberText(n, upper ? 4 : 3);
    if (SameText(f, "ROMANUPPER") || SameText(f, "ROMAINMAJUSCULE")) return ::PageNumberText(n, 4);
    if (SameText(f, "alphabetic") || SameText(f, "alphabetique") || SameText(f, "alphabetisch"))
      return ::PageNumberText(n, upper ? 2 : 1);
    if (SameText(f, "arabic") || SameText(f, "arabe") || SameText(f, "arabisch")) return ::PageNumberText(n, 0);
  }
  return ::PageNumberText(n, fallback);
}

}  // namespace

bool IsPageField(int fieldType) {
  return fieldType == ftPage || fieldType == ftNumPages || fieldType == 65 || fieldType == ftSectionPages ||
         fieldType == ftPageRef;
}

std::string PageFieldResult(TDocLayout& layout, const TField& field, int32_t pageIndex, const TPosition& at) {
  std::vector<std::string> tokens = Tokens(field.Text);
  TDoc& doc = layout.Doc;
  int32_t count = layout.PageCount();
  const TPage* page = layout.PageBeingBuilt();
  // The page being built is used when it is the one asked for. Otherwise the index is clamped into
  // the list, and an empty list gives no page.
  if (!page || page->Index != pageIndex) {
    pageIndex = std::clamp(pageIndex, 0, std::max(0, count - 1));
    page = count > 0 ? layout.Pages[size_t(pageIndex)].get() : nullptr;
  }
  // The count includes a page that is being built before it joins the list.
  count = std::max(count, pageIndex + 1);
  int32_t section = page ? page->Section : 0;
  switch (field.FieldType) {
    case ftPage: {
      TPageNumber n = layout.PageNumberOf(pageIndex);
      return SwitchedNumber(tokens, n.Number, n.Format);
    }
    case ftNumPages:
      return SwitchedNumber(tokens, std::max(1, count), 0);
    case 65:  // SECTION
      return SwitchedNumber(tokens, section + 1, 0);
    case ftSectionPages: {
      int32_t n = 0;
      for (const auto& p : layout.Pages) n += p->Section == section;
      return SwitchedNumber(tokens, std::max(1, n), 0);
    }
    case ftPageRef: {
      std::string name;
      bool relative = false;
      // Token 0 is the field type; the first later token not starting with a backslash names the
      // bookmark.
      for (size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i] == "\\p") relative = true;
        else if (!tokens[i].empty() && tokens[i][0] != '\\' && name.empty()) name = tokens[i];
      }
      TPosition mark;
      if (!BookmarkStart(doc, name, mark)) return "?";
      int32_t target = layout.PageOfBookmark(name);
      if (target < 0) return "?";
      if (relative) {
        // With \p, a bookmark on the field's own page reads above or below, depending on whether
        // it lies before the field.
        if (target == pageIndex) return mark < at ? "above" : "below";
        return Format("on page %s", layout.PageNumberText(target));
      }
      return layout.PageNumberText(target);
    }
    default:
      return {};
  }
}

bool UpdatePageFields(TDocLayout& layout, int32_t first, int32_t last, int32_t pageIndex) {
  TDoc& doc = layout.Doc;
  bool changed = false;
  for (int32_t i = std::max(0, first); i <= last && i < doc.ParCount(); ++i) {
    TPar& p = *doc.Par(i);
    size_t pos = 0;
    // Each pass rescans from the start because the previous pass may have replaced the content;
    // pos skips what is already handled.
    for (;;) {
      // The next page field that starts and ends in this paragraph.
      const uint8_t* d = p.Content.Data();
      size_t n = p.Content.Size(), start = n, end = n;
      const TField* field = nullptr;
      TStreamScanner sc(p.Content);
      TStreamItem it;
      while (sc.Next(it)) {
        if (it.Offset < pos || !it.IsTag) continue;
        if (!field && it.Kind == tkRangeStart) {
          const TField* f = FieldOf(it.Value);
          if (f && f->Kind == rkField && IsPageField(f->FieldType)) {
            field = f;
            start = it.Offset;
          }
        } else if (field && it.Kind == tkRangeEnd && it.Value == field->Handle()) {
          end = it.Offset;
          break;
        }
      }
      if (!field) break;
      // A field whose end tag lies outside this paragraph is left as it is, and the search resumes
      // after its start tag.
      if (end >= n) {
        pos = start + kTagSize;
        continue;
      }
      std::string result = PageFieldResult(layout, *field, pageIndex, TPosition(i, p.OffsetToChar(start)));
      // The result keeps the format tags that stand in it; only its characters change.
      TMemory tags, text;
      size_t k = start + kTagSize;
      bool lead = true;
      TMemory leading;
      // Format tags before the first character go ahead of the new text and later ones after it;
      // other tags are not carried over.
      while (k < end) {
        if (d[k] == 0 && end - k >= kTagSize) {
          if (IsFormatTag(d[k + 1])) (lead ? leading : tags).Append(d + k, kTagSize);
          else lead = false;
          k += kTagSize;
        } else {
          text.Append(d + k, 1);
          lead = false;
          ++k;
        }
      }
      // An unchanged result leaves the paragraph untouched, so it is not laid out again.
      if (std::string_view(reinterpret_cast<const char*>(text.Data()), text.Size()) == result) {
        pos = end + kTagSize;
        continue;
      }
      TMemory out;
      out.Append(d, start + kTagSize);
      out.Append(leading.Data(), leading.Size());
      // Characters with codes below 32 are left out of the new result.
      for (char c : result)
        if (uint8_t(c) >= 32) out.Append8(uint8_t(c));
      out.Append(tags.Data(), tags.Size());
      size_t after = out.Size();
      out.Append(d + end, n - end);
      // Laying the story out again is not a change the user made.
      if (TParLayout* pl = ParLayoutOf(p)) pl->HeaderFooter = false;
      p.Content = std::move(out);
      p.ContentChanged();
      changed = true;
      // Scanning resumes after the field's end tag in the new content.
      pos = after + kTagSize;
    }
  }
  return changed;
}
