#pragma once
// The List Gallery: ready-made list formats, kept as the lists of a hidden
// document. The user's gallery is stored as RTF in the setting "ListGallery";
// without it (or when it cannot be read) the built-in gallery is used.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"
#include "model/Lists.h"

// How gallery documents are read from and written to RTF; the RTF code
// installs these. Without them the setting is left alone.
struct TListGalleryCodec {
  std::function<bool(TDoc& doc, std::string_view rtf)> Read;
  std::function<std::string(TDoc& doc)> Write;
};
TListGalleryCodec& ListGalleryCodec();

class TListGallery {
 public:
  // The gallery of `stored` (the setting's RTF; empty: none), else the built-in one.
  explicit TListGallery(std::string_view stored = {});

  TDoc& Doc() { return *doc_; }
  // The entries of one kind (0 bulleted, 1 numbered, 2 multilevel), in order.
  std::vector<TAutoList*> Lists(int kind) const;
  // The default entry of a kind (the first one unless another was chosen).
  TAutoList* Default(int kind) const;
  void SetDefault(const TAutoList* list);

  // A copy of `list` as a new entry; with an equal entry there, only when the
  // user wants the duplicate. Returns the new entry or null.
  TAutoList* Add(const TAutoList& list);
  // Deletes an entry after asking; a kind's default is refused with a message.
  bool Delete(const TAutoList* list);
  // The built-in gallery again, after asking.
  bool Restore();
  // The gallery as the setting stores it ("" without a writer).
  std::string Stored();

  // The 19 built-in lists: seven bulleted, seven numbered, five multilevel.
  static void FillBuiltIn(TDoc& doc);

 private:
  std::unique_ptr<TDoc> doc_;
  std::vector<uint32_t> defaults_ = {0, 0, 0};
};

// "bulleted", "numbered" or "multilevel".
const char* ListKindName(int kind);
