#pragma once
// The single road by which a document is filled from a file or a block of
// memory and written back: locking, detection, questions, the format's reader
// or writer, and the fix-ups every reader needs.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/DocOptions.h"
#include "formats/ReadFrame.h"
#include "formats/WriteFrame.h"
#include "model/Document.h"

// What a reader works with besides the read frame.
class TReadContext {
 public:
  TReadContext(TDoc& doc, TDocOpeningOptions& options, int format);
  virtual ~TReadContext();

  TDoc& Doc;
  TDocOpeningOptions& Options;
  int Format;
  // The whole file when detection or the format needs random access (packages).
  TMemory Whole;
  // Paragraphs of notes (stories 1, 2) and headers/footers (story 3) that the
  // reader collects apart; appended after the main text when reading ends.
  std::vector<std::unique_ptr<TPar>> Stories[4];
  // The caret recorded in the file (-1: none).
  int32_t CaretPar = -1, CaretChar = -1;
  // Formats without formatting of their own (plain text) start from these,
  // the defaults of the format's template.
  bool HasStartFormats = false;
  TCharFormat StartChar;
  TParFormat StartPar;
  // The file holds tracked insertions, deletions or moves (accepted as read).
  bool TrackedChanges = false;
};

using TReaderFn = void (*)(TReadContext& context, TReadFrame& frame);
using TWriterFn = void (*)(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);

struct TFormatHandlers {
  TReaderFn Read;
  TWriterFn Write;
};
// The reader and writer of a format code (null where the program has none).
const TFormatHandlers& FormatHandlers(int code);

// Opens a document into `doc` (a fresh document). On failure the document is
// left empty and options.Format is -1.
bool OpenDocument(TDoc& doc, TDocOpeningOptions& options);
// Saves a document or a range of it; a failed or cancelled save leaves the
// previous file byte-identical. Returns a TSaveResult.
int SaveDocument(TDoc& doc, const TDocSavingOptions& options);

// The template file a plain-text or Write document takes its style sheet,
// page setup and default formats from; set by the program from its options.
// Without one, or when the file cannot be read, the built-in template is used.
using TTemplateFinder = std::function<std::filesystem::path(int format)>;
void SetTemplateFinder(TTemplateFinder finder);

// Empties a document back to one empty paragraph and one section.
void ResetDocument(TDoc& doc);
// Common fix-ups after any reader.
void FinishReading(TReadContext& context);

// "Doc01.rtf" ... in `folder`, skipping names `inUse` reports taken.
std::filesystem::path UntitledName(int format, const std::filesystem::path& folder,
                                   const std::function<bool(const std::filesystem::path&)>& inUse = {});
// The lines of formatting a save in `format` would lose ("" when none).
std::string LostFormatting(TDoc& doc, int format, const TRange* range = nullptr);
