/*
 * Numbers automatic lists by walking the paragraphs in order with one TCounting per list, giving
 * each numbered paragraph a hidden number paragraph whose content is a tag stream built by
 * BuildNumberStream. Alongside, lists are compared level by level, copied between documents with
 * their picture bullets, typed tokens are read as list numbers, and TAutoListInfo answers the
 * style services. DocumentList filters handles, so a paragraph naming another document's list
 * stays unnumbered.
 */
#include "model/AutoLists.h"

#include <algorithm>
#include <unordered_map>

#include "base/Utf8.h"
#include "model/NumberFormat.h"
#include "model/Objects.h"
#include "model/Tags.h"

namespace {
// The running counters of one list while the document is walked.
struct TCounting {
  int64_t Value[kListLevels] = {};
  // All levels share one order counter, so comparing Order values tells which level was counted
  // last.
  int64_t Order[kListLevels];  // when each level was last counted; -1 never
  TCounting() { std::fill(std::begin(Order), std::end(Order), -1); }
};

// Step 3 of renumbering: the counter of a paragraph at `level`.
int64_t NextCounter(const TAutoList& list, int level, const TCounting& c) {
  // A level continues from its last value only if counted after every higher level; otherwise it
  // restarts at StartAt, one more when a deeper level was counted since the last higher one. With
  // StartAt 1, levels 0, 1, 0, 1 get 1, 1, 2, 1, and level 1 followed by level 0 gives level 0 the
  // value 2. NoRestart only asks whether the level was ever counted.
  const TListLevel& lv = list.Levels[size_t(level)];
  int64_t higher = -1, deeper = -1;
  for (int k = 0; k < level; ++k) higher = std::max(higher, c.Order[k]);
  for (int k = level + 1; k < kListLevels; ++k) deeper = std::max(deeper, c.Order[k]);
  const int64_t same = c.Order[level];
  if (lv.NoRestart) {
    if (same >= 0) return c.Value[level] + 1;
    return lv.StartAt + (deeper >= 0 ? 1 : 0);
  }
  if (same >= 0 && same > higher) return c.Value[level] + 1;
  return lv.StartAt + (deeper > higher ? 1 : 0);
}

std::u16string Utf16(const std::string& s) { return Utf8ToUtf16(s); }

// Attributes a bullet never takes from the number format.
void ResetForBullet(TCharFormat& f) {
  const TCharFormat& d = DefaultCharFormat();
  for (int a : {caBold, caItalic, caStrike, caDoubleStrike, caSmallCaps, caAllCaps, caVertPos, caSpacing, caKerning})
    f[a] = d[a];
}

void BuildNumberStream(TMemory& out, const TPar& p, const TListLevel& lv, const std::u16string& text) {
  // The number takes the format of the last character, the paragraph mark, with the level's
  // CharDelta; RenumberDocument calls this only when there is more than the mark.
  const TCharFormat mark = p.FormatAt(p.CharCount() - 1);
  TCharFormat f = mark;
  f.Apply(lv.CharDelta);
  if (IsBulletType(lv.NumberType)) ResetForBullet(f);
  AppendFormatTags(out, f);
  if (lv.PictureBullet) {
    AppendTag(out, tkPicture, lv.PictureBullet);
  } else {
    for (char16_t c : text) AppendTag(out, tkUnicode, c);
  }
  // Follow 2 ends after the number; otherwise attributes other than size are set back to the
  // mark's before the blank (Follow 1) or tab, so the separator is in the mark's format.
  if (lv.Follow == 2) return;
  for (int a = 0; a < kCharAttrCount; ++a)
    if (a != caSize && f[a] != mark[a]) AppendTag(out, uint8_t(a), uint32_t(mark[a]));
  if (lv.Follow == 1)
    out.Append8(' ');
  else
    AppendTag(out, tkSpecial, scTab);
}

// Picture bullets are equal when their pictures hold the same image.
bool SameBullet(uint32_t a, uint32_t b) {
  // Past equal handles, both must resolve to objects of one size and image kind, then metafile or
  // PNG bytes are compared; a missing metafile means unequal.
  if (a == b) return true;
  TDocObject* x = HandleAs<TDocObject>(a);
  TDocObject* y = HandleAs<TDocObject>(b);
  if (!x || !y || x->Width != y->Width || x->Height != y->Height) return false;
  TDocObjectImage& i = *x->Image;
  TDocObjectImage& j = *y->Image;
  if (i.ImageKind != j.ImageKind) return false;
  if (i.ImageKind == ikMetafile) {
    const TMemory* m = i.Metafile();
    const TMemory* n = j.Metafile();
    return m && n && m->Size() == n->Size() && std::equal(m->Data(), m->Data() + m->Size(), n->Data());
  }
  const TMemory& m = i.PngData();
  const TMemory& n = j.PngData();
  return m.Size() == n.Size() && std::equal(m.Data(), m.Data() + m.Size(), n.Data());
}

bool SameLevel(const TListLevel& a, const TListLevel& b, bool startAt) {
  if (startAt && a.StartAt != b.StartAt) return false;
  return a.NumberType == b.NumberType && a.CharDelta == b.CharDelta && a.ParDelta == b.ParDelta &&
         a.LayoutByte == b.LayoutByte && a.LevelText == b.LevelText && a.Follow == b.Follow &&
         SameBullet(a.PictureBullet, b.PictureBullet);
}

class TAutoListInfo : public TListInfo {
 public:
  int Kind(uint32_t list) const override {
    const TAutoList* l = ListOf(list);
    return l ? l->Kind() : -1;
  }
  bool LevelIndents(uint32_t list, int level, int32_t* first, int32_t* left) const override {
    const TAutoList* l = ListOf(list);
    if (!l) return false;
    const TListLevel& lv = l->Levels[size_t(std::clamp(l->Simple ? 0 : level, 0, kListLevels - 1))];
    *first = lv.ParDelta.FirstIndent;
    *left = lv.ParDelta.LeftIndent;
    return true;
  }
  uint32_t CopyList(uint32_t list, TDoc* from, TDoc* to) override {
    // Returns 0 without a source list or target, the same handle within one document, an equal
    // list already in the target (StartAt compared) if there is one, and only otherwise appends a
    // copy with its name.
    const TAutoList* l = ListOf(list);
    if (!l || !to) return 0;
    if (from == to) return list;
    for (const auto& mine : to->AutoLists)
      if (mine && EqualLists(*mine, *l, true)) return mine->Handle();
    auto copy = std::make_unique<TAutoList>();
    CopyListContents(*copy, *l, to);
    copy->Name = l->Name;
    const uint32_t handle = copy->Handle();
    to->AutoLists.push_back(std::move(copy));
    return handle;
  }
};
}  // namespace

TAutoList* DocumentList(const TDoc& doc, int32_t handle) {
  // A resolving handle is still refused unless the list is one of doc's own, found by pointer in
  // AutoLists.
  if (handle == 0 || handle == kUndefined) return nullptr;
  TAutoList* l = ListOf(uint32_t(handle));
  if (!l) return nullptr;
  for (const auto& mine : doc.AutoLists)
    if (mine.get() == l) return l;
  return nullptr;
}

std::u16string LevelNumberText(const TAutoList& list, int level, const int64_t counters[kListLevels],
                               const bool counted[kListLevels], const TPar& par) {
  const TListLevel& own = list.Levels[size_t(level)];
  // In a number, each character below kListLevels is a placeholder for that level's counter (level
  // 0 in a Simple list) and others are copied: placeholders 0 and 1 around "." with counters 2 and
  // 3 give "2.3" in decimal. An uncounted level shows StartAt, and Legal turns other types to
  // decimal except decimal-zero and bullets.
  if (IsBulletType(own.NumberType)) return own.LevelText;
  std::u16string out;
  for (char16_t u : own.LevelText) {
    if (u >= kListLevels) {
      out += u;
      continue;
    }
    const int k = list.Simple ? 0 : int(u);
    const TListLevel& lv = list.Levels[size_t(k)];
    const int64_t n = counted[k] ? counters[k] : lv.StartAt;
    int32_t type = lv.NumberType;
    if (own.Legal && type != lnDecimalZero && !IsBulletType(type)) type = lnDecimal;
    out += Utf16(ListNumberText(n, type, par));
  }
  return out;
}

std::vector<int32_t> RenumberDocument(TDoc& doc) {
  std::vector<int32_t> changed;
  std::unordered_map<const TAutoList*, TCounting> counting;
  for (auto& l : doc.AutoLists)
    if (l) l->Counters.clear();
  int64_t order = 0;
  TMemory stream;
  for (int32_t pi = 0; pi < doc.ParCount(); ++pi) {
    TPar& p = *doc.Par(pi);
    TAutoList* list = p.Format.AutoList ? DocumentList(doc, p.Format.AutoList) : nullptr;
    // Only a paragraph holding more than its mark is numbered.
    if (!list || p.CharCount() <= 1) {
      // A paragraph with no list of this document, or with only its mark, loses any number
      // paragraph and its layout and is reported.
      if (p.NumberPar) {
        p.NumberPar.reset();
        p.Layout.reset();
        changed.push_back(pi);
      }
      continue;
    }
    const int level = list->Simple ? 0 : std::clamp(p.Format.ListLevel, 0, kListLevels - 1);
    TCounting& c = counting[list];
    const int64_t value = NextCounter(*list, level, c);
    c.Value[level] = value;
    c.Order[level] = order++;
    list->Counters.emplace_back(level, int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    bool counted[kListLevels];
    for (int k = 0; k < kListLevels; ++k) counted[k] = c.Order[k] >= 0;
    const TListLevel& lv = list->Levels[size_t(level)];
    const std::u16string text = lv.PictureBullet ? std::u16string(u"\n") : LevelNumberText(*list, level, c.Value, counted, p);
    stream.SetSize(0);
    BuildNumberStream(stream, p, lv, text);
    // With the same bytes and the same paragraph format the number paragraph and layout stay, and
    // the paragraph is not reported.
    if (p.NumberPar && p.NumberPar->Content.Size() == stream.Size() &&
        std::equal(stream.Data(), stream.Data() + stream.Size(), p.NumberPar->Content.Data()) &&
        p.NumberPar->Format == p.Format)
      continue;
    auto number = std::make_unique<TPar>(&doc);
    number->Content = stream;
    number->Format = p.Format;
    number->RebuildChars();
    number->ParFlags |= pfNumberPar;
    number->Index = pi;
    p.NumberPar = std::move(number);
    p.Layout.reset();
    changed.push_back(pi);
  }
  // The table keeps the last value of each level.
  for (auto& l : doc.AutoLists) {
    // Counters end as one entry per counted level, in level order, clamped to 32 bits; a list no
    // paragraph used ends empty.
    if (!l) continue;
    auto it = counting.find(l.get());
    l->Counters.clear();
    if (it == counting.end()) continue;
    for (int k = 0; k < kListLevels; ++k)
      if (it->second.Order[k] >= 0) l->Counters.emplace_back(k, int32_t(std::clamp<int64_t>(it->second.Value[k], INT32_MIN, INT32_MAX)));
  }
  return changed;
}

bool EqualLists(const TAutoList& a, const TAutoList& b, bool compareStartAt) {
  if (a.Simple != b.Simple) return false;
  for (int k = 0; k < a.UsedLevels(); ++k)
    if (!SameLevel(a.Levels[size_t(k)], b.Levels[size_t(k)], compareStartAt)) return false;
  return true;
}

void CopyListContents(TAutoList& to, const TAutoList& from, TDoc* target) {
  to.Simple = from.Simple;
  to.Levels = from.Levels;
  if (!target) return;
  // Picture bullets are objects of a document: the target gets its own copies.
  for (TListLevel& lv : to.Levels) {
    if (!lv.PictureBullet) continue;
    TDocObject* picture = HandleAs<TDocObject>(lv.PictureBullet);
    // An object of another document is copied into the target, one of the target keeps its handle,
    // and one that no longer resolves becomes 0.
    lv.PictureBullet = picture && picture->Doc != target ? CopyObject(*picture, *target)->Handle()
                                                          : picture ? lv.PictureBullet : 0;
  }
}

bool DetectListNumber(std::u16string_view token, TDetectedListNumber& out) {
  out = TDetectedListNumber();
  // Rejected: fewer than two units, an end other than ")" or ".", or "(" closed by "."; the core
  // between them holds 1 to 12 units.
  if (token.size() < 2) return false;
  const char16_t last = token.back();
  if (last != u')' && last != u'.') return false;
  const bool paren = token.front() == u'(';
  if (paren && last != u')') return false;
  const size_t from = paren ? 1 : 0;
  const std::u16string_view core = token.substr(from, token.size() - 1 - from);
  if (core.empty() || core.size() > 12) return false;
  auto all = [&](auto pred) { return std::all_of(core.begin(), core.end(), pred); };
  const bool digits = all([](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (digits) {
    // At most nine digits keep the value small. "12." gives decimal and decimal-zero 12, "05)"
    // only decimal-zero 5, "5." only decimal 5.
    if (core.size() > 9) return false;
    int64_t v = 0;
    for (char16_t c : core) v = v * 10 + (c - u'0');
    const bool zeroLed = core.size() == 2 && core[0] == u'0';
    if (!zeroLed) out.Candidates.push_back({lnDecimal, v});
    if (core.size() > 1) out.Candidates.push_back({lnDecimalZero, v});
  } else {
    const bool lower = all([](char16_t c) { return c >= u'a' && c <= u'z'; });
    const bool upper = all([](char16_t c) { return c >= u'A' && c <= u'Z'; });
    // Mixed case rejects; lowercase is raised to uppercase for the roman check.
    if (!lower && !upper) return false;
    std::string ascii;
    for (char16_t c : core) ascii += char(lower ? c - 32 : c);
    if (IsCanonicalRoman(ascii)) {
      const int64_t v = ParseRoman(ascii, -1);
      if (v > 0) out.Candidates.push_back({lower ? int32_t(lnLowerRoman) : int32_t(lnUpperRoman), v});
    }
    // A repeated letter counts 26 more per repeat: "b)" is 2, "bb)" is 2 + 26 = 28.
    if (all([&](char16_t c) { return c == core[0]; }))
      out.Candidates.push_back({lower ? int32_t(lnLowerLetter) : int32_t(lnUpperLetter),
                                int64_t(core[0] - (lower ? u'a' : u'A') + 1) + 26 * int64_t(core.size() - 1)});
  }
  if (out.Candidates.empty()) return false;
  // "(b)" gives the level text "(", placeholder 0, ")".
  out.LevelText.assign(token.substr(0, from));
  out.LevelText += char16_t(0);
  out.LevelText += last;
  return true;
}

TListInfo& AutoListInfo() {
  static TAutoListInfo info;
  return info;
}
