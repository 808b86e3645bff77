/*
 * Implements the XML tree that can be read and edited. Nodes live in a store's arenas and link to
 * their parent, first and last child and next sibling, and each node's attributes form one
 * contiguous array. Lookups search linearly and return a shared empty node when nothing matches.
 * Building methods copy names and values into the store before linking them. TXMLDoc owns the
 * store, turns UTF-16 input that starts with a byte-order mark into UTF-8, and hands the bytes to
 * the parser.
 */
#include "formats/xml/XmlTree.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "formats/xml/XmlStore.h"

namespace {
// Files bigger than this are not XML parts of a document.
constexpr size_t kMaxFileSize = size_t(1) << 30;

// Matches exactly "w:" followed by local, so "w:p" matches "p"; any other prefix fails.
bool IsWName(std::string_view name, std::string_view local) {
  return name.size() == local.size() + 2 && name[0] == 'w' && name[1] == ':' && name.substr(2) == local;
}

// Trims blanks and takes one optional sign followed by decimal digits only; anything else, an
// empty value or an out-of-range result gives fallback. The running check lets 2147483648 through
// so that "-2147483648" parses, while "+2147483648" is then rejected by the final range check.
int32_t ToInt(std::optional<std::u16string_view> value, int32_t fallback) {
  if (!value) return fallback;
  std::u16string_view s = *value;
  auto blank = [](char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return fallback;
  int64_t v = 0;
  for (char16_t c : s) {
    if (c < '0' || c > '9') return fallback;
    v = v * 10 + (c - '0');
    if (v > int64_t(INT32_MAX) + 1) return fallback;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return fallback;
  return int32_t(v);
}

// Converts UTF-16 text with a byte-order mark to UTF-8.
TMemory FromUtf16(const TMemory& data, bool bigEndian) {
  std::u16string text;
  text.reserve(data.Size() / 2);
  // Starts at index 2 to skip the byte-order mark; a trailing odd byte is dropped.
  for (size_t i = 2; i + 1 < data.Size(); i += 2)
    text += bigEndian ? char16_t(data[i] << 8 | data[i + 1]) : char16_t(data[i] | data[i + 1] << 8);
  std::string utf8 = Utf16ToUtf8(text);
  return TMemory(utf8.data(), utf8.size());
}
}  // namespace

TXMLArena::~TXMLArena() {
  for (const TBlock& b : blocks_) {
    if (b.Mapped)
      ::munmap(b.Data, b.Size);
    else
      std::free(b.Data);
  }
}

void TXMLArena::NewBlock(size_t bytes) {
  constexpr size_t kHuge = size_t(2) << 20;
  // A block holds at least the request plus alignment slack. Otherwise its size comes from the
  // estimate set by Expect, which is used only once, or else grows by 8 KiB per existing block,
  // clamped to 4 KiB to 2 MiB. For example, with 3 blocks and no estimate, a 100-byte request gets
  // 24576 bytes.
  size_t size = std::max(bytes + align_, next_ ? next_ : std::clamp<size_t>(blocks_.size() * 8192, 4096, kHuge));
  next_ = 0;
  // Huge pages pay off only for big parses; each one touched is zeroed whole.
  TBlock b{nullptr, size, size >= 2 * kHuge};
  // Blocks of 4 MiB or more are mapped and rounded up to whole 2 MiB pages; smaller ones come from
  // malloc. The destructor releases each block according to its Mapped flag.
  if (b.Mapped) {
    b.Size = (size + kHuge - 1) / kHuge * kHuge;
    void* p = ::mmap(nullptr, b.Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, b.Size, MADV_HUGEPAGE);
    b.Data = static_cast<char*>(p);
  } else {
    b.Data = static_cast<char*>(std::malloc(size));
    if (!b.Data) throw std::bad_alloc();
  }
  blocks_.push_back(b);
  top_ = b.Data;
  // The request fits after this alignment step because the block was sized with align_ bytes of
  // slack.
  top_ += (align_ - reinterpret_cast<uintptr_t>(top_) % align_) % align_;
  limit_ = b.Data + b.Size;
}

std::u16string_view TXMLStore::CopyUtf8(std::string_view utf8) {
  // UTF-16 never takes more units than UTF-8 takes bytes.
  auto out = reinterpret_cast<char16_t*>(Texts.Reserve(utf8.size() * 2));
  char16_t* o = out;
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  auto end = p + utf8.size();
  while (p < end) {
    char32_t c = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
    if (c >= 0x10000) {
      c -= 0x10000;
      *o++ = char16_t(0xD800 + (c >> 10));
      *o++ = char16_t(0xDC00 + (c & 0x3FF));
    } else {
      *o++ = char16_t(c);
    }
  }
  // Only the units actually written are committed, so the rest of the reservation stays free for
  // the next allocation.
  Texts.Commit(o);
  return {out, size_t(o - out)};
}

// ---- TXML: reading

const TXML& TXML::EmptyNode() {
  // Returned by lookups that find nothing, so calls can be chained without null checks.
  static const TXML empty;
  return empty;
}

std::string_view TXML::LocalName() const {
  std::string_view n = Name();
  size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool TXML::IsW(std::string_view local) const { return IsWName(Name(), local); }

std::string TXML::TextUtf8() const { return Utf16ToUtf8(Text()); }

std::span<const TXMLAttribute> TXML::Attributes() const {
  return {attrs_, attrCount_};
}

// A linear search in which the first attribute with that name wins; later duplicates are never
// returned.
std::optional<std::u16string_view> TXML::Attr(std::string_view name) const {
  for (const TXMLAttribute& a : Attributes())
    if (a.Name == name) return a.Value;
  return std::nullopt;
}

std::string TXML::AttrText(std::string_view name) const {
  auto v = Attr(name);
  return v ? Utf16ToUtf8(*v) : std::string();
}

int32_t TXML::AttrInt(std::string_view name, int32_t fallback) const { return ToInt(Attr(name), fallback); }

std::optional<std::u16string_view> TXML::WAttr(std::string_view local) const {
  for (const TXMLAttribute& a : Attributes())
    if (IsWName(a.Name, local)) return a.Value;
  return std::nullopt;
}

std::string TXML::WAttrText(std::string_view local) const {
  auto v = WAttr(local);
  return v ? Utf16ToUtf8(*v) : std::string();
}

int32_t TXML::WAttrInt(std::string_view local, int32_t fallback) const { return ToInt(WAttr(local), fallback); }

size_t TXML::ChildCount() const {
  size_t n = 0;
  for (const TXML* c = first_; c; c = c->next_) ++n;
  return n;
}

const TXML& TXML::Child(std::string_view name) const {
  for (const TXML* c = first_; c; c = c->next_)
    if (c->Name() == name) return *c;
  return EmptyNode();
}

const TXML& TXML::WChild(std::string_view local) const {
  for (const TXML* c = first_; c; c = c->next_)
    if (IsWName(c->Name(), local)) return *c;
  return EmptyNode();
}

const TXML& TXML::ChildWithAttribute(std::string_view child, std::string_view attr,
                                     std::u16string_view value) const {
  for (const TXML* c = first_; c; c = c->next_)
    if (c->Name() == child) {
      auto v = c->Attr(attr);
      if (v && *v == value) return *c;
    }
  return EmptyNode();
}

const TXML& TXML::ChildWithAttribute(std::string_view child, std::string_view attr, std::string_view value) const {
  std::u16string wide = Utf8ToUtf16(value);
  return ChildWithAttribute(child, attr, std::u16string_view(wide));
}

TXML* TXML::Find(std::string_view name) {
  for (TXML* c = first_; c; c = c->next_)
    if (c->Name() == name) return c;
  return nullptr;
}

// ---- TXML: building

void TXML::Mutable() const {
  // Every change allocates from the store's arenas, so a node without a store cannot be changed.
  if (!store_) throw TError("Changing the empty node - TXML");
}

TXML& TXML::NewChild(std::string_view name, const TXML* before) {
  Mutable();
  // Checked first because the search for the predecessor below assumes that before is in this
  // child list.
  if (before && before->parent_ != this) throw TError("Inserting before a node of another parent - TXML.InsertChild");
  TXML* n = store_->NewNode();
  std::string_view copy = store_->CopyName(name);
  n->name_ = copy.data();
  n->nameLen_ = uint32_t(copy.size());
  n->parent_ = this;
  if (!before) {
    if (last_)
      last_->next_ = n;
    else
      first_ = n;
    last_ = n;
  } else if (before == first_) {
    n->next_ = first_;
    first_ = n;
  } else {
    // The child list is singly linked, so the node preceding before is found by walking from
    // first_; the cost grows with the number of children.
    TXML* prev = first_;
    while (prev->next_ != before) prev = prev->next_;
    n->next_ = prev->next_;
    prev->next_ = n;
  }
  return *n;
}

TXML& TXML::AddChild(std::string_view name) { return NewChild(name, nullptr); }

TXML& TXML::AddWChild(std::string_view local) {
  char buf[64];
  // A name too long for the stack buffer goes through a heap string instead. AddChild copies the
  // name into the store, so buf does not need to outlive the call.
  if (local.size() + 2 > sizeof buf) return AddChild("w:" + std::string(local));
  buf[0] = 'w';
  buf[1] = ':';
  std::memcpy(buf + 2, local.data(), local.size());
  return AddChild(std::string_view(buf, local.size() + 2));
}

TXML& TXML::InsertChild(std::string_view name, const TXML* before) {
  if (!before) {
    // First position.
    return first_ ? NewChild(name, first_) : NewChild(name, nullptr);
  }
  return NewChild(name, before);
}

void TXML::RemoveChild(const TXML& child) {
  Mutable();
  // A node with another parent is ignored without error. A removed node keeps its arena memory and
  // its own subtree.
  if (child.parent_ != this) return;
  TXML* prev = nullptr;
  for (TXML* c = first_; c; prev = c, c = c->next_) {
    if (c != &child) continue;
    (prev ? prev->next_ : first_) = c->next_;
    if (last_ == c) last_ = prev;
    c->next_ = nullptr;
    c->parent_ = nullptr;
    return;
  }
}

TXML& TXML::AddComment(std::string_view name, std::u16string_view value) {
  TXML& n = AddChild(name);
  n.flags_ |= kComment;
  return n.SetText(value);
}

TXML& TXML::AddComment(std::string_view name, std::string_view value) {
  TXML& n = AddChild(name);
  n.flags_ |= kComment;
  return n.SetText(value);
}

TXML& TXML::AddContent(std::u16string_view text) {
  TXML& n = AddChild(kXMLContentName);
  n.flags_ |= kContent;
  return n.SetText(text);
}

TXML& TXML::PushAttr(std::string_view name, std::u16string_view stored) {
  TXMLArena& pool = store_->Attrs;
  std::string_view storedName = store_->CopyName(name);
  // Attributes must stay one contiguous range. They grow in place only when this node's range ends
  // exactly at the arena top and one more slot fits. Otherwise the whole range is copied to a new
  // reservation with room for one more, and the old copy is left unused. The name is stored in the
  // text arena, so copying it does not move the attribute top.
  if (!attrCount_ || reinterpret_cast<const char*>(attrs_ + attrCount_) != pool.Top() ||
      pool.Room() < sizeof(TXMLAttribute)) {
    // Another node took attributes since (or the block is full): move ours
    // to the top so they stay one range.
    auto moved = reinterpret_cast<TXMLAttribute*>(pool.Reserve((attrCount_ + 1) * sizeof(TXMLAttribute)));
    std::copy(attrs_, attrs_ + attrCount_, moved);
    attrs_ = moved;
  }
  attrs_[attrCount_++] = {storedName, stored};
  // Moves the top past the new slot, so the node's next push can extend in place again.
  pool.Commit(attrs_ + attrCount_);
  return *this;
}

TXML& TXML::AddAttr(std::string_view name, std::u16string_view value) {
  Mutable();
  return PushAttr(name, store_->CopyText(value));
}

TXML& TXML::AddAttr(std::string_view name, std::string_view value) {
  Mutable();
  return PushAttr(name, store_->CopyUtf8(value));
}

TXML& TXML::AddNumber(std::string_view name, int64_t value) { return AddAttr(name, std::string_view(IntToStr(value))); }

TXML& TXML::AddWAttr(std::string_view local, std::string_view value) {
  return AddAttr("w:" + std::string(local), value);
}
TXML& TXML::AddWAttr(std::string_view local, std::u16string_view value) {
  return AddAttr("w:" + std::string(local), value);
}
TXML& TXML::AddWNumber(std::string_view local, int64_t value) { return AddNumber("w:" + std::string(local), value); }

// Overwrites the first attribute with that name in place, and appends one only if none exists; the
// callers have already copied the value into the store.
TXML& TXML::ReplaceAttr(std::string_view name, std::u16string_view stored) {
  for (size_t i = 0; i < attrCount_; ++i) {
    TXMLAttribute& a = attrs_[i];
    if (a.Name == name) {
      a.Value = stored;
      return *this;
    }
  }
  return PushAttr(name, stored);
}

TXML& TXML::SetAttr(std::string_view name, std::u16string_view value) {
  Mutable();
  return ReplaceAttr(name, store_->CopyText(value));
}

TXML& TXML::SetAttr(std::string_view name, std::string_view value) {
  Mutable();
  return ReplaceAttr(name, store_->CopyUtf8(value));
}

// The old text is not reused; the new copy is appended to the text arena.
TXML& TXML::SetText(std::u16string_view text) {
  Mutable();
  std::u16string_view t = store_->CopyText(text);
  text_ = t.data();
  textLen_ = uint32_t(t.size());
  return *this;
}

TXML& TXML::SetText(std::string_view utf8) {
  Mutable();
  std::u16string_view t = store_->CopyUtf8(utf8);
  text_ = t.data();
  textLen_ = uint32_t(t.size());
  return *this;
}

// ---- TXMLDoc

TXMLDoc::TXMLDoc() : store_(std::make_unique<TXMLStore>()) {}
TXMLDoc::TXMLDoc(TXMLDoc&&) noexcept = default;
TXMLDoc& TXMLDoc::operator=(TXMLDoc&&) noexcept = default;
TXMLDoc::~TXMLDoc() = default;

// Input starting with FF FE or FE FF is taken as UTF-16 with that byte order and converted to
// UTF-8; any other input is parsed as given. Source stays in the store because parsed names point
// into it.
TXMLDoc TXMLDoc::Parse(TMemory data, const TXMLReadOptions& options) {
  TXMLDoc doc;
  TXMLStore& s = *doc.store_;
  if (data.Size() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    s.Source = FromUtf16(data, data[0] == 0xFE);
  else
    s.Source = std::move(data);
  const unsigned char* begin = s.Source.Data();
  ParseXMLInto(s, begin, begin + s.Source.Size(), options);
  return doc;
}

TXMLDoc TXMLDoc::Parse(std::string_view data, const TXMLReadOptions& options) {
  return Parse(TMemory(data.data(), data.size()), options);
}

TXMLDoc TXMLDoc::ParseFile(const std::filesystem::path& path, const TXMLReadOptions& options) {
  TMemory data;
  // A load that throws TError leaves the data empty, so the document has no root, but FileName is
  // still set.
  try {
    data.LoadFromFile(path, kMaxFileSize);
  } catch (const TError&) {
    data.Clear();
  }
  TXMLDoc doc = Parse(std::move(data), options);
  doc.FileName = path;
  return doc;
}

const TXML& TXMLDoc::Root() const { return store_->Root ? *store_->Root : TXML::EmptyNode(); }

// Null when nothing was parsed or created, whereas Root returns the empty node instead.
TXML* TXMLDoc::MutableRoot() { return store_->Root; }

// Replaces any existing root; the old tree stays in the arenas but can no longer be reached from
// the document.
TXML& TXMLDoc::CreateRoot(std::string_view name) {
  TXML* n = store_->NewNode();
  std::string_view copy = store_->CopyName(name);
  n->name_ = copy.data();
  n->nameLen_ = uint32_t(copy.size());
  store_->Root = n;
  return *n;
}

std::string TXMLDoc::ToString(std::string_view header, const TXMLWriteOptions& options) const {
  std::string out;
  WriteTo(out, header, options);
  return out;
}

