#pragma once
// Storage behind a TXMLDoc: the parsed bytes (element and attribute names
// point into them) and three arenas, for nodes, attributes and texts, so
// nothing moves once handed out. A node's attributes are one range of the
// attribute arena.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "base/Memory.h"
#include "formats/xml/XmlTree.h"

// A bump allocator over blocks that are never moved or freed before the arena.
// Large blocks are mapped lazily (only touched pages cost memory) and asked
// for huge pages, which spares most page faults of a big parse.
class TXMLArena {
 public:
  explicit TXMLArena(size_t align) : align_(align) {}
  TXMLArena(const TXMLArena&) = delete;
  TXMLArena& operator=(const TXMLArena&) = delete;
  ~TXMLArena();

  // Room for `bytes` at the top; nothing is taken until Commit.
  char* Reserve(size_t bytes) {
    top_ += (align_ - reinterpret_cast<uintptr_t>(top_) % align_) % align_;
    if (top_ > limit_ || size_t(limit_ - top_) < bytes) NewBlock(bytes);
    return top_;
  }
  void Commit(const void* end) { top_ = static_cast<char*>(const_cast<void*>(end)); }
  char* Alloc(size_t bytes) {
    char* p = Reserve(bytes);
    top_ = p + bytes;
    return p;
  }
  const char* Top() const { return top_; }
  size_t Room() const { return top_ <= limit_ ? size_t(limit_ - top_) : 0; }
  // The size of the next block when more is needed (a parse sets its estimate).
  void Expect(size_t bytes) { next_ = std::max(next_, bytes); }

 private:
  struct TBlock {
    char* Data;
    size_t Size;
    bool Mapped;
  };
  void NewBlock(size_t bytes);

  size_t align_;
  std::vector<TBlock> blocks_;
  size_t next_ = 0;
  char* top_ = nullptr;
  char* limit_ = nullptr;
};

struct TXMLStore {
  TMemory Source;
  TXML* Root = nullptr;
  TXMLArena Nodes{alignof(TXML)};
  TXMLArena Attrs{alignof(TXMLAttribute)};
  TXMLArena Texts{alignof(char16_t)};

  TXML* NewNode() {
    TXML* n = new (Nodes.Alloc(sizeof(TXML))) TXML;
    n->store_ = this;
    return n;
  }

  std::string_view CopyName(std::string_view name) {
    char* p = Texts.Alloc(name.size());
    std::copy(name.begin(), name.end(), p);
    return {p, name.size()};
  }
  std::u16string_view CopyText(std::u16string_view text) {
    auto p = reinterpret_cast<char16_t*>(Texts.Alloc(text.size() * 2));
    std::copy(text.begin(), text.end(), p);
    return {p, text.size()};
  }
  // UTF-8 decoded straight into the arena.
  std::u16string_view CopyUtf8(std::string_view utf8);
};

// Parses [begin, end) into `store` (its Root is set when an element is found).
void ParseXMLInto(TXMLStore& store, const unsigned char* begin, const unsigned char* end,
                  const TXMLReadOptions& options);
