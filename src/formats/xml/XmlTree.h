#pragma once
// TXML: the small in-memory XML tree that the package formats (DOCX, ODT,
// EPUB) read and write. It parses the subset word-processing packages use:
// elements, quoted attributes, character data, CDATA, the five predefined
// entities and numeric references, in UTF-8 (UTF-16 with a byte-order mark is
// converted first). DTDs are skipped, never expanded.
//
// A TXMLDoc owns every node, name, text and attribute of one file. Nodes are
// handed out by reference and live as long as their document; moving the
// document keeps them valid. Lookups that find nothing return the shared empty
// node, so chains like doc.Root().Child("w:body").Child("w:p") never need null
// checks. Names are the ones in the file, prefix included ("w:p").
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Memory.h"

struct TXMLAttribute {
  std::string_view Name;
  std::u16string_view Value;
};

// How leading and trailing spaces of character data are treated on parsing.
enum class TXMLSpaces : uint8_t {
  // Trimmed unless "xml:space" (on the element or the nearest ancestor that
  // has one) asks to preserve them.
  Docx,
  // Kept or trimmed by element name, following the OpenDocument text elements.
  Odt,
};

struct TXMLReadOptions {
  TXMLSpaces Spaces = TXMLSpaces::Docx;
  // Every piece of character data becomes a child node named "content:kwp"
  // (IsContent()), so text and elements keep their order.
  bool MixedContent = false;
};

struct TXMLWriteOptions {
  // CR LF before every element.
  bool LineBreaks = false;
  // An element whose text begins or ends with a blank gets xml:space="preserve".
  bool MarkPreservedSpace = false;
};

inline constexpr std::string_view kXMLContentName = "content:kwp";
// Elements nested deeper than this are dropped with their contents, so code
// that walks a tree recursively stays far from the stack limit.
inline constexpr int kXMLMaxDepth = 256;

struct TXMLStore;

class TXML {
 public:
  class TIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TXML;
    using difference_type = std::ptrdiff_t;
    using pointer = const TXML*;
    using reference = const TXML&;
    TIterator() = default;
    explicit TIterator(const TXML* node) : node_(node) {}
    const TXML& operator*() const { return *node_; }
    const TXML* operator->() const { return node_; }
    TIterator& operator++() {
      node_ = node_->next_;
      return *this;
    }
    TIterator operator++(int) {
      TIterator t = *this;
      node_ = node_->next_;
      return t;
    }
    bool operator==(const TIterator& o) const { return node_ == o.node_; }

   private:
    const TXML* node_ = nullptr;
  };
  struct TChildren {
    const TXML* First;
    TIterator begin() const { return TIterator(First); }
    TIterator end() const { return TIterator(); }
  };

  // The node every failed lookup returns: no name, text, attributes or children.
  static const TXML& EmptyNode();

  TXML(const TXML&) = delete;
  TXML& operator=(const TXML&) = delete;

  // False only for the empty node.
  bool Exists() const { return store_ != nullptr; }
  explicit operator bool() const { return Exists(); }

  std::string_view Name() const { return {name_, nameLen_}; }
  // The name after its prefix ("p" for "w:p").
  std::string_view LocalName() const;
  bool Is(std::string_view name) const { return Name() == name; }
  // Name is "w:" + local.
  bool IsW(std::string_view local) const;
  // A "kwp:" value carried in a comment.
  bool IsComment() const { return flags_ & kComment; }
  // A piece of character data of a mixed-content tree.
  bool IsContent() const { return flags_ & kContent; }
  // The element keeps its spaces (xml:space, DOCX rules).
  bool PreservesSpace() const { return flags_ & kPreserve; }

  // Character data directly inside the element, all pieces joined (empty in
  // mixed-content trees); the value of a comment node.
  std::u16string_view Text() const { return {text_, textLen_}; }
  std::string TextUtf8() const;

  std::span<const TXMLAttribute> Attributes() const;
  std::optional<std::u16string_view> Attr(std::string_view name) const;
  bool HasAttr(std::string_view name) const { return Attr(name).has_value(); }
  // UTF-8 value, or "" when missing.
  std::string AttrText(std::string_view name) const;
  // The value as a decimal integer (blanks around it allowed); `fallback` when
  // missing, not a whole number or out of range.
  int32_t AttrInt(std::string_view name, int32_t fallback) const;
  // The same for the attribute "w:" + local.
  std::optional<std::u16string_view> WAttr(std::string_view local) const;
  std::string WAttrText(std::string_view local) const;
  int32_t WAttrInt(std::string_view local, int32_t fallback) const;

  TChildren Children() const { return {first_}; }
  size_t ChildCount() const;
  const TXML* FirstChild() const { return first_; }
  const TXML* LastChild() const { return last_; }
  const TXML* NextSibling() const { return next_; }
  const TXML* Parent() const { return parent_; }
  // The first child with that name, or the empty node.
  const TXML& Child(std::string_view name) const;
  const TXML& WChild(std::string_view local) const;
  // The first child named `child` whose attribute `attr` equals `value`.
  const TXML& ChildWithAttribute(std::string_view child, std::string_view attr, std::u16string_view value) const;
  const TXML& ChildWithAttribute(std::string_view child, std::string_view attr, std::string_view value) const;
  // Mutable lookup for trees being built; null when missing.
  TXML* Find(std::string_view name);

  // Building. The empty node cannot be changed (TError).
  TXML& AddChild(std::string_view name);
  TXML& AddWChild(std::string_view local);
  // A new child placed before `before` (a child of this node), or first when null.
  TXML& InsertChild(std::string_view name, const TXML* before);
  // Unlinks a child (its storage stays with the document).
  void RemoveChild(const TXML& child);
  // A comment node carrying a program value: <!-- name=value -->.
  TXML& AddComment(std::string_view name, std::u16string_view value);
  TXML& AddComment(std::string_view name, std::string_view value);
  // A piece of character data for mixed content.
  TXML& AddContent(std::u16string_view text);

  // Attributes are appended in order; they return this node for chaining.
  TXML& AddAttr(std::string_view name, std::string_view value);
  TXML& AddAttr(std::string_view name, std::u16string_view value);
  TXML& AddAttr(std::string_view name, const char* value) { return AddAttr(name, std::string_view(value)); }
  // Integers in decimal (any integer type, so 0 is never taken for a null text).
  template <std::integral T>
  TXML& AddAttr(std::string_view name, T value) {
    return AddNumber(name, int64_t(value));
  }
  TXML& AddWAttr(std::string_view local, std::string_view value);
  TXML& AddWAttr(std::string_view local, std::u16string_view value);
  TXML& AddWAttr(std::string_view local, const char* value) { return AddWAttr(local, std::string_view(value)); }
  template <std::integral T>
  TXML& AddWAttr(std::string_view local, T value) {
    return AddWNumber(local, int64_t(value));
  }
  // Replaces the value of an existing attribute, or adds it.
  TXML& SetAttr(std::string_view name, std::u16string_view value);
  TXML& SetAttr(std::string_view name, std::string_view value);

  TXML& SetText(std::u16string_view text);
  TXML& SetText(std::string_view utf8);

 private:
  TXML() = default;
  friend struct TXMLStore;
  friend class TXMLDoc;
  friend class TXMLParser;
  enum : uint8_t { kComment = 1, kContent = 2, kPreserve = 4 };

  TXML& NewChild(std::string_view name, const TXML* before);
  // Appends an attribute whose value is already in the document's storage.
  TXML& PushAttr(std::string_view name, std::u16string_view stored);
  TXML& ReplaceAttr(std::string_view name, std::u16string_view stored);
  void Mutable() const;
  TXML& AddNumber(std::string_view name, int64_t value);
  TXML& AddWNumber(std::string_view local, int64_t value);

  TXMLStore* store_ = nullptr;
  const char* name_ = "";
  const char16_t* text_ = nullptr;
  TXML* parent_ = nullptr;
  TXML* first_ = nullptr;
  TXML* last_ = nullptr;
  TXML* next_ = nullptr;
  TXMLAttribute* attrs_ = nullptr;
  uint32_t nameLen_ = 0;
  uint32_t textLen_ = 0;
  uint32_t attrCount_ = 0;
  uint8_t flags_ = 0;
};

class TXMLDoc {
 public:
  TXMLDoc();
  TXMLDoc(TXMLDoc&&) noexcept;
  TXMLDoc& operator=(TXMLDoc&&) noexcept;
  ~TXMLDoc();

  // Parses the first element of `data` (the document takes the bytes).
  // Malformed input is read as far as it goes; nothing throws.
  static TXMLDoc Parse(TMemory data, const TXMLReadOptions& options = {});
  static TXMLDoc Parse(std::string_view data, const TXMLReadOptions& options = {});
  // Reads and parses a file; a missing or unreadable file gives an empty
  // document. The root remembers the file name.
  static TXMLDoc ParseFile(const std::filesystem::path& path, const TXMLReadOptions& options = {});

  // The root element, or the empty node.
  const TXML& Root() const;
  TXML* MutableRoot();
  // Starts a new tree (replacing any root).
  TXML& CreateRoot(std::string_view name);

  // Where WriteFile writes; set by ParseFile.
  std::filesystem::path FileName;

  // The header (the XML declaration, given by the caller) and the tree as UTF-8.
  void WriteTo(std::string& out, std::string_view header, const TXMLWriteOptions& options = {}) const;
  std::string ToString(std::string_view header, const TXMLWriteOptions& options = {}) const;
  // Writes to FileName, creating missing folders; the file is replaced atomically.
  void WriteFile(std::string_view header, const TXMLWriteOptions& options = {}) const;

 private:
  std::unique_ptr<TXMLStore> store_;
};

// Writes one node and its subtree (no header).
void WriteXML(const TXML& node, std::string& out, const TXMLWriteOptions& options = {});
