#pragma once
// Fragment streams: pieces of documents spanning paragraphs, as undo steps,
// the internal clipboard and drag and drop carry them. A paragraph content
// stream plus two markers: 29 ends a paragraph, and 30 with a 76-byte
// TParFormat may follow a 29 with the format of the paragraph it ended.
// Markers are recognised only by a forward scan: the bytes 29 and 30 also
// occur inside tags and format records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Handles.h"
#include "base/Memory.h"
#include "model/Formats.h"

constexpr uint8_t kParSeparator = 29;
constexpr uint8_t kFormatRecordMark = 30;
constexpr size_t kFormatRecordSize = 1 + kParAttrCount * 4;  // the mark and 19 integers

// A stream with the objects its tags name (sections, range objects,
// pictures): whoever holds the fragment owns them.
struct TFragment {
  TMemory Stream;
  int32_t Separators = 0;
  std::vector<std::unique_ptr<THandleObject>> Objects;
};

// One paragraph's piece of a fragment stream.
struct TFragmentPiece {
  size_t Offset = 0, Length = 0;  // content bytes, without the separator
  bool HasFormat = false;         // a format record follows its separator
  TParFormat Format{};
};

// Splits a stream into its pieces (separators + 1). Throws TDataError for a
// stream that is not well formed: truncated tags or records, tag end bytes
// other than 1, control bytes as text, records not right after a separator.
std::vector<TFragmentPiece> SplitFragment(const TMemory& stream);
// Number of separators; the same checks.
int32_t CountSeparators(const TMemory& stream);

void AppendFormatRecord(TMemory& stream, const TParFormat& format);
TParFormat ReadFormatRecord(const uint8_t* record);  // `record` points at the 30

// Number of characters in a content-stream segment.
int32_t CountChars(const uint8_t* data, size_t size);
// The format after applying the format tags of a segment to `start`.
TCharFormat FormatAfter(TCharFormat start, const uint8_t* data, size_t size);
// Appends a tag for every attribute whose value in `now` differs from
// `wanted`, setting it to `wanted` (attribute order).
void AppendRestoringTags(TMemory& out, const TCharFormat& now, const TCharFormat& wanted);

class TDoc;
// CopyStreamObjects for a fragment stream: piece by piece, so the bytes of
// format records are never read as tags.
void CopyFragmentObjects(TMemory& stream, TDoc& source, TDoc& target);
