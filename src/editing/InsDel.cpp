/*
 * Inserts and removes text in the document's paragraphs as one undoable sub-operation.
 * TInsDelOperation is either inserted, where Start..End names text in the document, or removed,
 * where Fragment holds the text as a stream plus the objects its tags name. Undo calls Remove or
 * Insert accordingly. BuildStream turns a range into fragment form, and Insert splits a fragment
 * back into paragraphs. Restoring tags keep the character format of the surrounding text unchanged
 * both ways. Sections, range objects and pictures move between the fragment and the document's
 * lists along with the text. Section ranges, layout and list numbers are refreshed after each
 * change.
 */
#include "editing/InsDel.h"

#include <algorithm>

#include "base/Errors.h"
#include "editing/EditHooks.h"
#include "editing/History.h"
#include "editing/PostActions.h"
#include "model/Fields.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {
// The home set by SetObjectHome, or null. Pictures and OLE objects are released to it and adopted
// from it.
TObjectHome* g_home = nullptr;

std::vector<std::unique_ptr<TPar>> ErasePars(TDoc& doc, int32_t at, int32_t count, int story) {
  std::vector<std::unique_ptr<TPar>> out;
  if (count <= 0) return out;
  if (at < 0 || at + count > doc.ParCount()) throw TError("Paragraph index out of range - TInsDelOperation.Remove");
  out.reserve(size_t(count));
  // Paragraphs are moved out before the erase, so ownership passes to the returned vector.
  for (int32_t i = 0; i < count; ++i) out.push_back(std::move(doc.Paragraphs[size_t(at + i)]));
  doc.Paragraphs.erase(doc.Paragraphs.begin() + at, doc.Paragraphs.begin() + at + count);
  // The story's paragraph count is kept in step with the erase.
  doc.StoryParCount[story] -= count;
  doc.RenumberFrom(at);
  return out;
}

template <class T>
std::unique_ptr<THandleObject> TakeFrom(std::vector<std::unique_ptr<T>>& list, uint32_t handle) {
  // Null entries are skipped, and only the first match is taken.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o && o->Handle() == handle; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<THandleObject> out = std::move(*it);
  list.erase(it);
  return out;
}

// Moves the objects named by the tags of `stream` out of the document.
void TakeObjects(TDoc& doc, const TMemory& stream, std::vector<std::unique_ptr<THandleObject>>& out) {
  for (const TFragmentPiece& piece : SplitFragment(stream)) {
    TStreamScanner s(stream.Data() + piece.Offset, piece.Length);
    TStreamItem it;
    while (s.Next(it)) {
      if (!it.IsTag) continue;
      std::unique_ptr<THandleObject> obj;
      switch (it.Kind) {
        case tkSectionBreak: obj = TakeFrom(doc.Sections, it.Value); break;
        case tkRangeStart: obj = TakeFrom(doc.Ranges, it.Value); break;
        case tkPicture:
        case tkOleObject:
          // The home is tried first, then objects parked in the history.
          if (g_home) obj = g_home->Release(doc, it.Value);
          if (!obj && doc.History) obj = TakeFrom(HistoryOf(doc).Parked, it.Value);
          break;
        default: break;
      }
      if (obj) out.push_back(std::move(obj));
    }
  }
}

// Hands the objects of a fragment to the document's lists.
void GiveObjects(TDoc& doc, std::vector<std::unique_ptr<THandleObject>>& objects) {
  for (auto& obj : objects) {
    if (!obj) continue;
    // The dynamic type decides the list: sections, then fields as range objects, then the home.
    if (dynamic_cast<TSection*>(obj.get())) {
      doc.Sections.emplace_back(static_cast<TSection*>(obj.release()));
    } else if (dynamic_cast<TField*>(obj.get())) {
      doc.Ranges.emplace_back(static_cast<TField*>(obj.release()));
    } else if (!(g_home && g_home->Adopt(doc, obj)) && obj) {
      HistoryOf(doc).Parked.push_back(std::move(obj));
    }
  }
  // The vector is cleared so entries that were moved out leave no null pointers behind.
  objects.clear();
}

bool HasSectionBreak(const TMemory& stream) {
  for (const TFragmentPiece& piece : SplitFragment(stream)) {
    TStreamScanner s(stream.Data() + piece.Offset, piece.Length);
    TStreamItem it;
    while (s.Next(it))
      if (it.IsTag && it.Kind == tkSectionBreak) return true;
  }
  return false;
}

// New paragraphs for pieces [first, last) of a fragment; each takes the format
// record after its separator, or else the format of the paragraph before it.
void NewParagraphs(TDoc& doc, const TMemory& stream, const std::vector<TFragmentPiece>& pieces, size_t first,
                   size_t last, TParFormat prev, std::vector<std::unique_ptr<TPar>>& out) {
  for (size_t i = first; i < last; ++i) {
    auto par = doc.NewPar();
    par->Content.Assign(stream.Data() + pieces[i].Offset, pieces[i].Length);
    // For example, if piece 1 has a record and piece 2 has none, piece 2 gets piece 1's format.
    par->Format = pieces[i].HasFormat ? pieces[i].Format : prev;
    prev = par->Format;
    par->ContentChanged();
    out.push_back(std::move(par));
  }
}

void AppendSegment(TMemory& out, const TMemory& from, size_t begin, size_t end) {
  if (end > begin) out.Append(from.Data() + begin, end - begin);
}

// The text from `s` to `e` as a fragment stream (see Remove for the shape).
TMemory BuildStream(TDoc& doc, const TPosition& s, const TPosition& e) {
  TMemory out;
  TPar& p1 = *doc.Par(s.Par);
  // a is the offset just after character s.Char-1; for s.Char 0 it is 0.
  size_t a = InsertionOffset(p1, s.Char);
  if (s.Par == e.Par) {
    // The end is clamped below the last character, so the paragraph's end character is never
    // copied.
    size_t b = InsertionOffset(p1, std::min(e.Char, p1.CharCount() - 1));
    AppendSegment(out, p1.Content, a, std::max(a, b));
    return out;
  }
  // e.Par equal to ParCount means the range runs past the last paragraph, so there is no partial
  // tail piece.
  const bool tailPar = e.Par < doc.ParCount();
  AppendSegment(out, p1.Content, a, p1.Content.Size());
  out.Append8(kParSeparator);
  // The first piece's format is given when the paragraph it joins has another.
  if (!tailPar || !(p1.Format == doc.Par(e.Par)->Format)) AppendFormatRecord(out, p1.Format);
  const TParFormat* prev = &p1.Format;
  for (int32_t i = s.Par + 1; i < e.Par; ++i) {
    TPar& p = *doc.Par(i);
    out.Append(p.Content.Data(), p.Content.Size());
    out.Append8(kParSeparator);
    // Later records are written only when the format differs from the paragraph before, which
    // matches NewParagraphs' inheritance.
    if (!(p.Format == *prev)) AppendFormatRecord(out, p.Format);
    prev = &p.Format;
  }
  if (tailPar) {
    TPar& p2 = *doc.Par(e.Par);
    // No separator follows this piece, so Insert joins it to the text after the insertion point.
    AppendSegment(out, p2.Content, 0, InsertionOffset(p2, e.Char));
  }
  return out;
}
// List numbers change when paragraphs come or go, or when a list paragraph
// gains or loses its only characters besides the mark.
bool ListsAffected(const TDoc& doc, int32_t par, int32_t separators) {
  if (doc.AutoLists.empty()) return false;
  if (separators > 0) return true;
  if (par < 0 || par >= doc.ParCount()) return false;
  const TPar& p = *doc.Par(par);
  // With one paragraph and no separators, renumbering happens only for a list paragraph with at
  // most two characters, or whose "more than one character" no longer matches NumberPar.
  return p.Format.AutoList != 0 && (p.CharCount() <= 2 || (p.CharCount() > 1) != bool(p.NumberPar));
}
}  // namespace

TObjectHome* SetObjectHome(TObjectHome* home) {
  std::swap(g_home, home);
  // The previous home is returned so the caller can put it back.
  return home;
}

namespace {
bool WholeTextTag(const uint8_t* tag, uint8_t kind) {
  if (tag[1] != kind) return false;
  const TField* f = FieldOf(TagValue(tag));
  return f && f->Kind == rkKind5;
}

// A header or footer text's range holds its paragraphs whole: when its
// paragraph is cut at `o`, a start that would go to the new paragraph stays
// at the front and an end that would stay behind goes to the new one.
void KeepTextRangesWhole(TMemory& content, size_t& o) {
  std::vector<size_t> starts, ends;
  const uint8_t* d = content.Data();
  const size_t n = content.Size();
  // A zero byte steps over a whole tag, and any other byte steps one. A short tag at the end is
  // skipped.
  for (size_t off = 0; off < n; off += d[off] == 0 ? kTagSize : 1) {
    if (d[off] != 0 || n - off < kTagSize) continue;
    // Starts at or after the cut (never when o is 0) and ends before the cut are collected.
    if (o > 0 && off >= o && WholeTextTag(d + off, tkRangeStart)) starts.push_back(off);
    if (off < o && WholeTextTag(d + off, tkRangeEnd)) ends.push_back(off);
  }
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    uint8_t tag[kTagSize];
    std::copy_n(content.Data() + *it, kTagSize, tag);
    content.Delete(*it, kTagSize);
    content.Insert(0, tag, kTagSize);
    // o moves by the tag's size so the cut still falls after the same content.
    o += kTagSize;
  }
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    uint8_t tag[kTagSize];
    std::copy_n(content.Data() + *it, kTagSize, tag);
    content.Delete(*it, kTagSize);
    o -= kTagSize;
    const size_t size = content.Size();
    const bool mark = size >= kTagSize && content[size - kTagSize] == 0 && content[size - kTagSize + 1] == tkSpecial;
    // A moved end goes at the very end of the content, or before a closing tkSpecial tag, so it
    // lands in the tail that becomes the new paragraph.
    content.Insert(mark ? size - kTagSize : size, tag, kTagSize);
  }
}
}  // namespace

size_t InsertionOffset(const TPar& par, int32_t c) {
  if (c <= 0 || par.Content.Empty()) return 0;
  if (c > par.CharCount()) c = par.CharCount();
  // For example, c 3 gives the offset of character index 2. That offset is then stepped past a
  // whole tag or one byte.
  size_t off = par.CharToOffset(c - 1);
  const uint8_t* d = par.Content.Data();
  const size_t n = par.Content.Size();
  off += (d[off] == 0 && n - off >= kTagSize) ? kTagSize : 1;
  while (n - off >= kTagSize && d[off] == 0 && d[off + 1] == tkRangeEnd) off += kTagSize;
  return off;
}

TMemory CopyRange(TDoc& doc, const TPosition& start, const TPosition& end) {
  // Each paragraph in the range is normalized before its bytes and offsets are read.
  for (int32_t i = start.Par; i <= end.Par && i < doc.ParCount(); ++i) doc.Par(i)->Normalize();
  return BuildStream(doc, start, end);
}

TInsDelOperation::TInsDelOperation(TDoc& doc, TFragment fragment, const TPosition& at, int story, bool ownsObjects)
    : TSubOperation(doc), Inserted(false), Start(at), End(at), Story(story), OwnsObjects(ownsObjects),
      Fragment(std::move(fragment)) {
  // The separator count comes from the stream here. The other constructor takes it from the
  // paragraph span.
  Separators = CountSeparators(Fragment.Stream);
}

TInsDelOperation::TInsDelOperation(TDoc& doc, const TPosition& start, const TPosition& end, int story,
                                   bool ownsObjects)
    : TSubOperation(doc), Inserted(true), Start(start), End(end), Separators(end.Par - start.Par), Story(story),
      OwnsObjects(ownsObjects) {}

// Removed text owns what its tags name: sections and range objects in its
// fragment, pictures and OLE objects in the document's object list.
TInsDelOperation::~TInsDelOperation() {
  // Only a removed text that owns its objects frees them; inserted text's objects are in the
  // document's lists.
  if (Inserted || !OwnsObjects || !Doc || !Doc->Objects || Fragment.Stream.Empty()) return;
  try {
    for (const TFragmentPiece& piece : SplitFragment(Fragment.Stream))
      FreeStreamObjects(*Doc, std::span<const uint8_t>(Fragment.Stream.Data() + piece.Offset, piece.Length));
  } catch (const TDataError&) {
    // A stream that cannot be read names nothing that can be freed safely.
  }
}

void TInsDelOperation::Undo() {
  if (Inserted)
    Remove();
  else
    Insert();
}

void TInsDelOperation::Insert() {
  TDoc& doc = *Doc;
  std::vector<TFragmentPiece> pieces = SplitFragment(Fragment.Stream);
  const int32_t n = int32_t(pieces.size()) - 1;
  const uint8_t* d = Fragment.Stream.Data();
  const bool breaks = Story == stMain && HasSectionBreak(Fragment.Stream);
  int32_t at = Start.Par;
  if (at < 0 || at > doc.ParCount()) throw TError("Insertion paragraph out of range - TInsDelOperation.Redo");

  // Inserting at ParCount appends whole paragraphs. The stream must end with a separator, so its
  // last piece is empty.
  if (at == doc.ParCount()) {
    // Whole paragraphs after the last one.
    if (n == 0 || pieces[size_t(n)].Length != 0) throw TError("Cannot append a partial paragraph - TInsDelOperation.Redo");
    std::vector<std::unique_ptr<TPar>> pars;
    // The first new paragraph without a record takes the last existing paragraph's format, or the
    // default when there is none.
    NewParagraphs(doc, Fragment.Stream, pieces, 0, size_t(n), at > 0 ? doc.Par(at - 1)->Format : DefaultParFormat(),
                  pars);
    doc.InsertPars(at, std::move(pars), Story);
    End = TPosition(at + n, 0);
  } else {
    TPar& p = *doc.Par(at);
    p.Normalize();
    // Start is clamped to [0, CharCount-1] and written back, so a later Remove cuts at the same
    // place.
    const int32_t c = std::clamp(Start.Char, 0, std::max(0, p.CharCount() - 1));
    Start.Char = c;
    const size_t o0 = InsertionOffset(p, c);
    const TCharFormat before = p.FormatAtOffset(o0);
    if (n == 0) {
      const size_t o = o0;
      const TFragmentPiece& piece = pieces[0];
      TMemory ins;
      ins.Append(d + piece.Offset, piece.Length);
      // Restoring tags after the piece set the format back to its value at the insertion point.
      // For example, a piece ending in bold inside plain text gets a tag turning bold off.
      AppendRestoringTags(ins, FormatAfter(before, d + piece.Offset, piece.Length), before);
      p.Content.Insert(o, ins.Data(), ins.Size());
      p.ContentChanged();
      // End advances by characters, not bytes: tags count only when they stand for a character.
      End = TPosition(at, c + CountChars(d + piece.Offset, piece.Length));
    } else {
      size_t o = o0;
      // In headers and footers, the text's range tags are moved before the cut so its paragraphs
      // stay whole.
      if (Story == stHeadersFooters) KeepTextRangesWhole(p.Content, o);
      TMemory tail;
      AppendSegment(tail, p.Content, o, p.Content.Size());
      const TParFormat former = p.Format;
      p.Content.SetSize(o);
      p.Content.Append(d + pieces[0].Offset, pieces[0].Length);
      // A record on the first piece gives the cut paragraph the format it had when removed, as
      // BuildStream wrote it.
      if (pieces[0].HasFormat) p.Format = pieces[0].Format;
      p.ContentChanged();
      std::vector<std::unique_ptr<TPar>> pars;
      NewParagraphs(doc, Fragment.Stream, pieces, 1, size_t(n), p.Format, pars);
      // The rest of the cut paragraph keeps its format and the text format it had.
      const TFragmentPiece& lastPiece = pieces[size_t(n)];
      auto last = doc.NewPar();
      last->Content.Assign(d + lastPiece.Offset, lastPiece.Length);
      // The last piece starts a fresh paragraph, so its format is computed from the default and
      // restored to before. The tail then keeps the format it had.
      AppendRestoringTags(last->Content, FormatAfter(DefaultCharFormat(), d + lastPiece.Offset, lastPiece.Length),
                          before);
      last->Content.Append(tail.Data(), tail.Size());
      last->Format = former;
      last->ContentChanged();
      pars.push_back(std::move(last));
      doc.InsertPars(at + 1, std::move(pars), Story);
      // End lies in the last new paragraph, after the last piece's characters.
      End = TPosition(at + n, CountChars(d + lastPiece.Offset, lastPiece.Length));
    }
  }
  Separators = n;
  if (OwnsObjects) GiveObjects(doc, Fragment.Objects);
  // The stream is emptied because the text now lives in the document.
  Fragment.Stream.Clear();
  Fragment.Separators = 0;
  Inserted = true;
  // Section ranges are recomputed when main-story paragraphs came in or a section break was
  // inserted.
  if (Story == stMain && (n > 0 || breaks)) doc.UpdateSectionRanges();
  InvalidateLayout(doc, at);
  if (ListsAffected(doc, at, n)) RenumberLists(doc);
}

void TInsDelOperation::Remove() {
  TDoc& doc = *Doc;
  const TPosition s = Start, e = End;
  if (s.Par < 0 || e.Par < s.Par || s.Par >= doc.ParCount() || e.Par > doc.ParCount())
    throw TError("Range out of bounds - TInsDelOperation.Undo");
  for (int32_t i = s.Par; i <= e.Par && i < doc.ParCount(); ++i) doc.Par(i)->Normalize();
  // The stream is built before any content changes, so it holds the text as it stands.
  TMemory stream = BuildStream(doc, s, e);
  const int32_t n = e.Par - s.Par;
  TPar& p1 = *doc.Par(s.Par);
  const size_t a = InsertionOffset(p1, s.Char);
  const TCharFormat atStart = p1.FormatAtOffset(a);
  bool breaks = false;
  if (n == 0) {
    // Never past the paragraph's end character.
    const size_t b = std::max(a, InsertionOffset(p1, std::min(e.Char, p1.CharCount() - 1)));
    const TCharFormat atEnd = p1.FormatAtOffset(b);
    TMemory restore;
    // Tags from atStart to atEnd give the text after the cut the format it had before the
    // deletion.
    AppendRestoringTags(restore, atStart, atEnd);
    p1.Content.Delete(a, b - a);
    p1.Content.Insert(a, restore.Data(), restore.Size());
    p1.ContentChanged();
    breaks = Story == stMain && HasSectionBreak(stream);
  } else if (e.Par < doc.ParCount()) {
    TPar& p2 = *doc.Par(e.Par);
    const size_t b = InsertionOffset(p2, e.Char);
    TMemory joined;
    AppendSegment(joined, p1.Content, 0, a);
    AppendRestoringTags(joined, atStart, p2.FormatAtOffset(b));
    AppendSegment(joined, p2.Content, b, p2.Content.Size());
    p1.Content = std::move(joined);
    // The joined paragraph takes p2's format. BuildStream wrote p1's format in a record when they
    // differed, so Insert can give it back.
    p1.Format = p2.Format;
    p1.ContentChanged();
    ErasePars(doc, s.Par + 1, n, Story);
  } else {
    // Removing past the last paragraph deletes whole paragraphs from s.Par, so the range must
    // start at character 0.
    if (s.Char != 0) throw TError("Cannot remove a partial last paragraph - TInsDelOperation.Undo");
    ErasePars(doc, s.Par, n, Story);
  }
  // The objects are taken after the text is gone, guided by the saved stream.
  if (OwnsObjects) TakeObjects(doc, stream, Fragment.Objects);
  Fragment.Stream = std::move(stream);
  Fragment.Separators = n;
  Separators = n;
  Inserted = false;
  if (Story == stMain && (n > 0 || breaks)) doc.UpdateSectionRanges();
  // This is clamped because paragraph s.Par may no longer exist.
  InvalidateLayout(doc, std::min(s.Par, doc.ParCount() - 1));
  if (ListsAffected(doc, std::min(s.Par, doc.ParCount() - 1), n)) RenumberLists(doc);
}

TFragment TakeDocumentContent(TDoc& source, TDoc& target) {
  TFragment f;
  const int32_t last = source.StoryLast(stMain);
  if (last < 0) return f;
  // The range runs from the start of the main story to the last character before its last
  // paragraph's end character.
  const TPosition end(last, std::max(source.Par(last)->CharCount() - 1, 0));
  f.Stream = CopyRange(source, TPosition(0, 0), end);
  // Sections and range objects travel with the fragment; pictures are copied.
  std::vector<std::unique_ptr<THandleObject>> taken;
  for (const TFragmentPiece& piece : SplitFragment(f.Stream)) {
    TStreamScanner s(f.Stream.Data() + piece.Offset, piece.Length);
    TStreamItem it;
    while (s.Next(it)) {
      if (!it.IsTag) continue;
      std::unique_ptr<THandleObject> obj;
      if (it.Kind == tkSectionBreak) obj = TakeFrom(source.Sections, it.Value);
      if (it.Kind == tkRangeStart) obj = TakeFrom(source.Ranges, it.Value);
      if (obj) f.Objects.push_back(std::move(obj));
    }
  }
  // Sections and range objects are already out; CopyFragmentObjects gives the target copies of the
  // rest, such as pictures.
  CopyFragmentObjects(f.Stream, source, target);
  const TStyleList* from = source.StyleList.get();
  const TStyleList* to = target.StyleList.get();
  for (const TFragmentPiece& piece : SplitFragment(f.Stream)) {
    if (!piece.HasFormat) continue;
    TParFormat format = piece.Format;
    const TStyle* style = from ? from->Style(format.Style) : nullptr;
    const int32_t mapped = style && to ? to->Find(style->Name) : -1;
    // The style is mapped by name into the target's list, and a style not found becomes 0.
    format.Style = std::max(mapped, 0);
    // The record follows the piece's separator.
    const size_t record = piece.Offset + piece.Length + 1;
    TMemory one;
    AppendFormatRecord(one, format);
    // The record is the same size as before, so it is overwritten in place and every piece offset
    // stays valid.
    std::copy(one.Data(), one.Data() + one.Size(), f.Stream.Data() + record);
  }
  f.Separators = CountSeparators(f.Stream);
  return f;
}
