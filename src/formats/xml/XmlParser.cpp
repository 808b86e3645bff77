// The parser behind TXMLDoc::Parse: one pass over one memory block, no
// recursion (open elements live on an explicit stack), names pointing into
// the block and texts decoded straight into the document's arena.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Utf8.h"
#include "formats/xml/XmlStore.h"

using uchar = unsigned char;

namespace {

inline bool IsBlank(uchar c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Characters XML 1.0 allows; references to any other give nothing.
inline bool IsXmlChar(uint32_t c) {
  return c >= 0x20 ? (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF))
                   : (c == 9 || c == 10 || c == 13);
}

inline char16_t* Put(char16_t* o, char32_t c) {
  if (c < 0x10000) {
    *o++ = char16_t(c);
  } else {
    c -= 0x10000;
    *o++ = char16_t(0xD800 + (c >> 10));
    *o++ = char16_t(0xDC00 + (c & 0x3FF));
  }
  return o;
}

// A reference at p ('&'). Unknown or unterminated references stay as text.
const uchar* Reference(const uchar* p, const uchar* end, char16_t*& o) {
  const uchar* q = p + 1;
  size_t left = size_t(end - q);
  auto is = [&](const char* s, size_t n) { return left >= n && std::memcmp(q, s, n) == 0; };
  if (left && *q == '#') {
    ++q;
    bool hex = q < end && (*q == 'x' || *q == 'X');
    if (hex) ++q;
    uint32_t v = 0;
    const uchar* digits = q;
    for (; q < end; ++q) {
      uchar c = *q;
      uint32_t d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        d = (c | 0x20) - 'a' + 10;
      else
        break;
      if (v <= 0x10FFFF) v = v * (hex ? 16 : 10) + d;
    }
    if (q == digits || q >= end || *q != ';') {
      *o++ = '&';
      return p + 1;
    }
    if (IsXmlChar(v)) o = Put(o, v);
    return q + 1;
  }
  if (is("lt;", 3)) return *o++ = '<', q + 3;
  if (is("gt;", 3)) return *o++ = '>', q + 3;
  if (is("amp;", 4)) return *o++ = '&', q + 4;
  if (is("apos;", 5)) return *o++ = '\'', q + 5;
  if (is("quot;", 5)) return *o++ = '"', q + 5;
  *o++ = '&';
  return p + 1;
}

// Decodes character data or an attribute value into o; at most one unit per
// input byte. Line ends and tabs read as blanks (as in attribute values);
// other control bytes are dropped.
char16_t* Decode(const uchar* p, const uchar* end, char16_t* o, bool references) {
  while (p < end) {
    uchar c = *p;
    if (c >= 0x20 && c < 0x80) {
      if (c == '&' && references) {
        p = Reference(p, end, o);
        continue;
      }
      *o++ = c;
      ++p;
    } else if (c >= 0x80) {
      o = Put(o, DecodeUtf8(p, end));
    } else {
      ++p;
      if (c == '\r') {
        *o++ = ' ';
        if (p < end && *p == '\n') ++p;
      } else if (c == '\n' || c == '\t') {
        *o++ = ' ';
      }
    }
  }
  return o;
}

inline bool IsSpace16(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// OpenDocument: elements whose character data keeps its outer spaces.
bool OdtKeepsSpaces(std::string_view name) {
  if (name.size() < 5 || name.compare(0, 5, "text:") != 0) return name == "number:text";
  std::string_view local = name.substr(5);
  return local == "a" || local == "h" || local == "p" || local == "span" || local == "bookmark" ||
         local == "bookmark-start" || local == "bookmark-end" ||
         (name.size() > 13 && name.compare(0, 13, "text:ref-poin") == 0);
}

// The first `c` in [p, end), or null. An empty range never reaches memchr:
// empty input has null bounds, and memchr must not be given null.
inline const uchar* FindByte(const uchar* p, const uchar* end, uchar c) {
  if (p >= end) return nullptr;
  return static_cast<const uchar*>(std::memchr(p, c, size_t(end - p)));
}

const uchar* Find(const uchar* p, const uchar* end, const char* s, size_t n) {
  while (p < end) {
    auto hit = FindByte(p, end, s[0]);
    if (!hit || size_t(end - hit) < n) return nullptr;
    if (std::memcmp(hit, s, n) == 0) return hit;
    p = hit + 1;
  }
  return nullptr;
}

}  // namespace

class TXMLParser {
 public:
  TXMLParser(TXMLStore& store, const TXMLReadOptions& options) : s_(store), o_(options) {}

  void Run(const uchar* p, const uchar* end) {
    end_ = end;
    stack_.reserve(64);
    p = NextMarkup(p);
    if (p >= end) return;
    // First blocks sized for the input, from what document parts hold (an
    // element per 16 bytes or more, an attribute per 32, text in half of the
    // bytes), so a big part takes a few large blocks rather than many small ones.
    size_t size = size_t(end - p);
    constexpr size_t kCap = size_t(256) << 20;
    s_.Nodes.Expect(std::min(size / 16 * sizeof(TXML), kCap));
    s_.Attrs.Expect(std::min(size / 32 * sizeof(TXMLAttribute), kCap));
    s_.Texts.Expect(std::min(size, kCap));
    while (p < end) {
      const uchar* q = p + 1;
      if (q >= end) break;
      if (*q == '/') {
        auto gt = FindByte(q, end, '>');
        p = gt ? gt + 1 : end;
        if (discard_) {
          --discard_;
        } else if (!stack_.empty()) {
          stack_.pop_back();
          if (stack_.empty()) return;
        }
      } else if (*q == '!') {
        p = Markup(p);
      } else if (*q == '?') {
        p = SkipNested(p);
      } else {
        p = StartTag(q);
        if (done_) return;
      }
      if (p >= end) break;
      const uchar* lt = NextMarkup(p);
      if (lt > p && !stack_.empty() && !discard_) CharData(p, lt, true);
      p = lt;
    }
  }

 private:
  struct TFrame {
    TXML* Node;
    bool Keep;  // character data keeps its outer spaces
  };

  // The next "<" that starts markup, or the end. A "<" followed by a blank,
  // "<", ">" or nothing cannot start a name: it is part of the text.
  const uchar* NextMarkup(const uchar* p) const {
    for (;;) {
      auto lt = FindByte(p, end_, '<');
      if (!lt) return end_;
      if (lt + 1 < end_ && !IsBlank(lt[1]) && lt[1] != '>' && lt[1] != '<') return lt;
      p = lt + 1;
      if (p >= end_) return end_;
    }
  }

  // "<!--", CDATA or a declaration at p.
  const uchar* Markup(const uchar* p) {
    size_t left = size_t(end_ - p);
    if (left >= 4 && p[2] == '-' && p[3] == '-') {
      const uchar* close = Find(p + 4, end_, "-->", 3);
      const uchar* stop = close ? close : end_;
      if (!stack_.empty() && !discard_) Comment(p + 4, stop);
      return close ? close + 3 : end_;
    }
    if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
      const uchar* close = Find(p + 9, end_, "]]>", 3);
      const uchar* stop = close ? close : end_;
      if (!stack_.empty() && !discard_ && stop > p + 9) CharData(p + 9, stop, false);
      return close ? close + 3 : end_;
    }
    return SkipNested(p);
  }

  // Declarations and processing instructions end at the ">" that matches
  // their "<", counting nested pairs (a DOCTYPE's internal subset).
  const uchar* SkipNested(const uchar* p) {
    int depth = 0;
    for (; p < end_; ++p) {
      if (*p == '<') {
        ++depth;
      } else if (*p == '>') {
        if (--depth == 0) return p + 1;
      }
    }
    return end_;
  }

  // A program value carried as "<!-- kwp:name=value -->".
  void Comment(const uchar* p, const uchar* end) {
    if (p >= end || *p != ' ') return;
    while (p < end && IsBlank(*p)) ++p;
    while (end > p && IsBlank(end[-1])) --end;
    if (end - p < 5 || std::memcmp(p, "kwp:", 4) != 0) return;
    auto eq = FindByte(p, end, '=');
    if (!eq) return;
    TXML* n = NewChild(p, eq);
    n->flags_ |= TXML::kComment;
    SetText(n, eq + 1, end, true);
  }

  TXML* NewChild(const uchar* name, const uchar* nameEnd) {
    TXML* n = s_.NewNode();
    n->name_ = reinterpret_cast<const char*>(name);
    n->nameLen_ = uint32_t(nameEnd - name);
    TXML* parent = stack_.back().Node;
    n->parent_ = parent;
    if (parent->last_)
      parent->last_->next_ = n;
    else
      parent->first_ = n;
    parent->last_ = n;
    return n;
  }

  void SetText(TXML* n, const uchar* p, const uchar* end, bool references) {
    auto out = reinterpret_cast<char16_t*>(s_.Texts.Reserve(size_t(end - p) * 2));
    char16_t* o = Decode(p, end, out, references);
    s_.Texts.Commit(o);
    n->text_ = out;
    n->textLen_ = uint32_t(o - out);
  }

  // q is just after "<".
  const uchar* StartTag(const uchar* q) {
    const uchar* p = q;
    while (p < end_ && !IsBlank(*p) && *p != '/' && *p != '>') ++p;
    bool keep = discard_ == 0 && int(stack_.size()) < kXMLMaxDepth;
    TXML* n = nullptr;
    bool preserve = false, spaceSet = false;
    if (keep) {
      if (stack_.empty()) {
        n = s_.NewNode();
        n->name_ = reinterpret_cast<const char*>(q);
        n->nameLen_ = uint32_t(p - q);
        s_.Root = n;
      } else {
        n = NewChild(q, p);
      }
    }
    bool empty = false;
    attrs_.clear();
    for (;;) {
      while (p < end_ && IsBlank(*p)) ++p;
      if (p >= end_) break;
      if (*p == '>') {
        ++p;
        break;
      }
      if (*p == '/') {
        if (p + 1 < end_ && p[1] == '>') {
          p += 2;
          empty = true;
          break;
        }
        ++p;
        continue;
      }
      const uchar* name = p;
      while (p < end_ && !IsBlank(*p) && *p != '/' && *p != '=' && *p != '>') ++p;
      const uchar* nameEnd = p;
      while (p < end_ && (IsBlank(*p) || *p == '=')) ++p;
      if (p >= end_ || (*p != '"' && *p != '\'')) continue;  // no quoted value: dropped
      uchar quote = *p++;
      auto close = FindByte(p, end_, quote);
      const uchar* valueEnd = close ? close : end_;
      if (n && nameEnd > name) {
        auto out = reinterpret_cast<char16_t*>(s_.Texts.Reserve(size_t(valueEnd - p) * 2));
        char16_t* o = Decode(p, valueEnd, out, true);
        s_.Texts.Commit(o);
        std::string_view attrName(reinterpret_cast<const char*>(name), size_t(nameEnd - name));
        std::u16string_view value(out, size_t(o - out));
        attrs_.push_back({attrName, value});
        if (attrName == "xml:space") {
          spaceSet = true;
          preserve = value != u"default";
        }
      }
      p = close ? close + 1 : end_;
    }
    if (!n) {
      if (!empty) ++discard_;
      return p;
    }
    if (!attrs_.empty()) {
      n->attrs_ = reinterpret_cast<TXMLAttribute*>(s_.Attrs.Alloc(attrs_.size() * sizeof(TXMLAttribute)));
      std::copy(attrs_.begin(), attrs_.end(), n->attrs_);
      n->attrCount_ = uint32_t(attrs_.size());
    }
    bool keepSpaces;
    if (o_.Spaces == TXMLSpaces::Odt) {
      keepSpaces = OdtKeepsSpaces(n->Name());
    } else {
      if (spaceSet && preserve) n->flags_ |= TXML::kPreserve;
      keepSpaces = spaceSet ? preserve : (!stack_.empty() && stack_.back().Keep);
    }
    if (empty) {
      if (stack_.empty()) done_ = true;
      return p;
    }
    stack_.push_back({n, keepSpaces});
    return p;
  }

  // Character data [p, end) of the innermost open element.
  void CharData(const uchar* p, const uchar* end, bool references) {
    const TFrame& f = stack_.back();
    if (!f.Keep) {
      // Outer blanks would be trimmed after decoding anyway.
      while (p < end && IsBlank(*p)) ++p;
      while (end > p && IsBlank(end[-1])) --end;
      if (p == end) return;
    }
    TXML* n = f.Node;
    size_t most = size_t(end - p);
    if (o_.MixedContent) {
      auto out = reinterpret_cast<char16_t*>(s_.Texts.Reserve(most * 2));
      char16_t* o = Trim(out, Decode(p, end, out, references), f.Keep);
      if (o == out) return;
      s_.Texts.Commit(o);
      TXML* c = NewChild(reinterpret_cast<const uchar*>(kXMLContentName.data()),
                         reinterpret_cast<const uchar*>(kXMLContentName.data() + kXMLContentName.size()));
      c->flags_ |= TXML::kContent;
      c->text_ = out;
      c->textLen_ = uint32_t(o - out);
      return;
    }
    // Pieces of one element are joined: extend its text in place when it is
    // the last thing stored, else move it up first.
    char16_t* out;
    size_t old = n->textLen_;
    if (old && reinterpret_cast<const char*>(n->text_ + old) == s_.Texts.Top() && s_.Texts.Room() >= most * 2) {
      out = const_cast<char16_t*>(n->text_);
    } else {
      out = reinterpret_cast<char16_t*>(s_.Texts.Reserve((old + most) * 2));
      if (old) std::memmove(out, n->text_, old * 2);
    }
    char16_t* o = Trim(out + old, Decode(p, end, out + old, references), f.Keep);
    s_.Texts.Commit(o);
    n->text_ = out;
    n->textLen_ = uint32_t(o - out);
  }

  // Trims the decoded piece [from, to) in place; returns its new end.
  static char16_t* Trim(char16_t* from, char16_t* to, bool keep) {
    if (keep) return to;
    char16_t* a = from;
    while (a < to && IsSpace16(*a)) ++a;
    while (to > a && IsSpace16(to[-1])) --to;
    if (a != from) std::memmove(from, a, size_t(to - a) * 2);
    return from + (to - a);
  }

  TXMLStore& s_;
  const TXMLReadOptions& o_;
  const uchar* end_ = nullptr;
  std::vector<TFrame> stack_;
  std::vector<TXMLAttribute> attrs_;  // of the start tag being read
  int discard_ = 0;  // open elements below the depth cap
  bool done_ = false;
};

void ParseXMLInto(TXMLStore& store, const unsigned char* begin, const unsigned char* end,
                  const TXMLReadOptions& options) {
  TXMLParser(store, options).Run(begin, end);
}
