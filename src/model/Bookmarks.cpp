/*
 * Finds, lists and names bookmarks, the document's ranges of kind rkBookmark whose Text is the
 * name, matched with SameText and ordered with CompareText. Lengths count UTF-16 units, and Cut
 * never splits a surrogate pair. New names are cleaned of characters NameChar rejects and made
 * unique by probing FindBookmark with rising numbers.
 */
#include "model/Bookmarks.h"

#include <algorithm>

#include "base/TextCompare.h"
#include "base/Utf8.h"
#include "model/TextCase.h"

namespace {
// Characters a bookmark name keeps: letters and digits of any script.
bool NameChar(char16_t c) {
  if ((c >= u'0' && c <= u'9') || IsLetterChar(c) || c == u'_') return true;
  // Below 0x600 only digits, letters and "_" pass; above it, the listed blocks fail and the rest
  // pass.
  if (c < 0x600) return false;
  // Punctuation, symbols and spaces of the general blocks.
  if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE6F) ||
      (c >= 0xFF00 && c <= 0xFF0F) || c >= 0xFFF0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF))
    return false;
  return true;
}

size_t Units(std::string_view utf8) { return Utf8ToUtf16(utf8).size(); }

// The first `units` UTF-16 units of a name, never splitting a pair.
std::string Cut(std::string_view utf8, size_t units) {
  std::u16string w = Utf8ToUtf16(utf8);
  if (w.size() <= units) return std::string(utf8);
  // When the last kept unit opens a pair it goes too: a cut at 40 whose 40th unit is a high
  // surrogate keeps 39.
  if (units > 0 && w[units - 1] >= 0xD800 && w[units - 1] <= 0xDBFF) --units;
  w.resize(units);
  return Utf16ToUtf8(w);
}
}  // namespace

TField* FindBookmark(const TDoc& doc, std::string_view name) {
  for (const auto& f : doc.Ranges)
    if (f && f->Kind == rkBookmark && SameText(f->Text, name)) return f.get();
  return nullptr;
}

std::vector<TField*> SortedBookmarks(const TDoc& doc) {
  std::vector<TField*> out;
  for (const auto& f : doc.Ranges)
    if (f && f->Kind == rkBookmark) out.push_back(f.get());
  std::stable_sort(out.begin(), out.end(),
                   [](const TField* a, const TField* b) { return CompareText(a->Text, b->Text) < 0; });
  return out;
}

bool ValidBookmarkName(std::string_view name) {
  return !name.empty() && Units(name) <= kMaxBookmarkName && IsValidUtf8(name);
}

std::string FreeBookmarkName(const TDoc& doc, std::string_view base0) {
  std::string base = Cut(base0, kMaxBookmarkName);
  if (!FindBookmark(doc, base)) return base;
  for (int64_t n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    // The base is cut to leave room for the suffix: a 40-unit base with "_2" keeps 38 units.
    std::string name = Cut(base, kMaxBookmarkName - suffix.size()) + suffix;
    if (!FindBookmark(doc, name)) return name;
  }
}

std::string NumberedBookmarkName(const TDoc& doc, std::string_view prefix) {
  for (int64_t n = 1;; ++n) {
    std::string name = std::string(prefix) + std::to_string(n);
    if (!FindBookmark(doc, name)) return name;
  }
}

std::string ProposeBookmarkName(const TDoc& doc, std::u16string_view text) {
  std::u16string name(text.substr(0, std::min(text.size(), kMaxBookmarkName)));
  for (char16_t& c : name)
    if (!NameChar(c)) c = u'_';
  // The leading "_" can make 41 units; FreeBookmarkName cuts back to 40.
  if (!name.empty() && name[0] >= u'0' && name[0] <= u'9') name.insert(name.begin(), u'_');
  while (!name.empty() && name.back() == u'_') name.pop_back();
  // A name of only separators falls back to "Bookmark_1", "Bookmark_2" and so on.
  if (name.empty()) return NumberedBookmarkName(doc, "Bookmark_");
  return FreeBookmarkName(doc, Utf16ToUtf8(name));
}
