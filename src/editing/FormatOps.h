#pragma once
// Sub-operations that change formatting.
#include <cstdint>
#include <utility>
#include <vector>

#include "editing/Operation.h"
#include "model/Document.h"

// Registry index of the family of `font` in character set `charset`
// (registered when missing), so a font change keeps each run's script.
int32_t FontInCharset(int32_t font, int charset);

// A character-format change over a range: redo applies it, undo takes the
// tags it put in out again and gives back every tag it removed or changed.
class TFormatFontOperation : public TSubOperation {
 public:
  TFormatFontOperation(TDoc& doc, const TRange& range, const TCharFormat& change);
  void Undo() override;
  void Redo() override;

  // A format tag the change removed or changed: where it stood (before
  // character Char, as the Ordinal-th tag after the character before) and
  // its value then.
  struct TTag {
    int32_t Par, Char, Ordinal;
    uint8_t Kind;
    int32_t Value;
  };
  TRange Range;
  TCharFormat Change;
  std::vector<TTag> Tags;

 private:
  void AfterChange();
};

// Paragraph-format values swapped in and out.
class TFormatParsOperation : public TSubOperation {
 public:
  struct TParValues {
    int32_t Par;
    std::vector<std::pair<uint8_t, int32_t>> Values;  // attribute, value not in force
  };
  explicit TFormatParsOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;  // swap
  bool Empty() const { return Pars.empty(); }
  std::vector<TParValues> Pars;
};

// Same-length text replaced in place (no tags touched).
class TFastReplaceTextOperation : public TSubOperation {
 public:
  TFastReplaceTextOperation(TDoc& doc, int32_t par, int32_t first, std::string text);
  void Undo() override;  // swap
  int32_t Par, First;
  std::string Text;
};

class TChangeDefLangOperation : public TSubOperation {
 public:
  TChangeDefLangOperation(TDoc& doc, int32_t language) : TSubOperation(doc), Language(language) {}
  void Undo() override;  // swap
  int32_t Language;
};

// The default tab width, and on its first run a nested paragraph change
// setting a tab table on the selection, replayed afterwards.
class TFormatTabsOperation : public TSubOperation {
 public:
  TFormatTabsOperation(TDoc& doc, int32_t defaultTabWidth, int32_t tabTable, const TCompoundFragment& selection);
  void Undo() override;
  void Redo() override;
  int32_t DefaultTabWidth;
  int32_t TabTable;  // kUndefined: leave the paragraphs' tables alone
  TCompoundFragment Selection;
  std::unique_ptr<TOperation> Nested;

 private:
  void SwapWidth();
};
