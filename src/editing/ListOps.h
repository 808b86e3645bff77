#pragma once
// Sub-operations on automatic lists and on the style sheet.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editing/Operation.h"
#include "model/Document.h"
#include "model/Lists.h"

// Swaps the character format of one level's number.
class TFormatListLevelOperation : public TSubOperation {
 public:
  TFormatListLevelOperation(TDoc& doc, uint32_t list, int level, const TCharFormat& format)
      : TSubOperation(doc), List(list), Level(level), Format(format) {}
  void Undo() override;
  uint32_t List;
  int Level;
  TCharFormat Format;
};

// Swaps the definition of a list of the document with a stored one.
class TFormatAutoListOperation : public TSubOperation {
 public:
  TFormatAutoListOperation(TDoc& doc, uint32_t list, std::unique_ptr<TAutoList> definition)
      : TSubOperation(doc), List(list), Definition(std::move(definition)) {}
  void Undo() override;
  uint32_t List;
  std::unique_ptr<TAutoList> Definition;
};
// Exchanges everything but the handles of two lists.
void SwapListContents(TAutoList& a, TAutoList& b);

// A list of the document that toggles between present and absent (owned here
// while absent).
class TInsDelListOperation : public TSubOperation {
 public:
  // Absent: `list` joins the document when first run.
  TInsDelListOperation(TDoc& doc, std::unique_ptr<TAutoList> list)
      : TSubOperation(doc), List(list->Handle()), Owned(std::move(list)) {}
  // Present: the list leaves the document when first run.
  TInsDelListOperation(TDoc& doc, uint32_t list) : TSubOperation(doc), List(list) {}
  void Undo() override;
  uint32_t List;
  std::unique_ptr<TAutoList> Owned;
};

// What changed between two style sheets.
struct TFormatStyleListInfo {
  std::vector<int32_t> Deleted;   // indexes in the old sheet
  std::vector<int32_t> Modified;  // indexes in the old sheet
  int32_t ApplyStyle = -1;        // a style to apply afterwards
};

// Swaps the document's style sheet with a stored one; the first redo also
// re-styles the paragraphs, recorded in a nested operation replayed later.
class TFormatStyleListOperation : public TSubOperation {
 public:
  using TRestyle = std::function<void(TDoc&, const TStyleList& oldSheet, const TFormatStyleListInfo&)>;
  TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TStyleList> sheet, TFormatStyleListInfo info,
                            TRestyle restyle);
  ~TFormatStyleListOperation() override;
  void Undo() override;
  void Redo() override;
  std::unique_ptr<TStyleList> Sheet;
  TFormatStyleListInfo Info;
  std::unique_ptr<TOperation> Nested;

 private:
  void Swap();
  TRestyle restyle_;
};
