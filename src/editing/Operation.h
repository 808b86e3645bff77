#pragma once
// TOperation: one undoable change of a document, made of sub-operations that
// each know how to reverse and re-apply one elementary step.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Position.h"

class TDoc;

class TSubOperation {
 public:
  explicit TSubOperation(TDoc& doc) : Doc(&doc) {}
  TSubOperation(const TSubOperation&) = delete;
  TSubOperation& operator=(const TSubOperation&) = delete;
  virtual ~TSubOperation() = default;
  virtual void Undo() = 0;
  // Most sub-operations are toggles: running the swap again reverses it.
  virtual void Redo() { Undo(); }

  TDoc* Doc;
};

// Index into the operation name table.
enum TOperationKind : uint8_t {
  okOperation = 0, okChangePageSettings = 1, okSaveSelection = 2, okSavePicture = 3,
  okShrinkPageCount = 4, okFormatParagraph = 5, okFormatTabs = 6, okApplyStyle = 7,
  okFormatStyleList = 8, okFontFormat = 9, okFormatBrush = 10, okHighlight = 11, okFontColor = 12,
  okPaste = 13, okPasteFormatting = 14, okTextInput = 15, okInsertSymbol = 16, okInsertPicture = 17,
  okInsertFile = 18, okInsertFunction = 19, okDeleteText = 20, okDragDrop = 21, okReplaceText = 22,
  okReplaceAll = 23, okDuplicateText = 24, okJoinParagraphs = 25, okSplitParagraphs = 26,
  okSortParagraphs = 27, okUpdateStyle = 28, okConvertLayout = 29, okUpperCase = 30,
  okLowerCase = 31, okInvertCase = 32, okSentenceCase = 33, okHeadingCase = 34,
  okChangeCharset = 35, okCalculate = 36, okFormatPicture = 37, okApplyTemplate = 38,
  okSpellcheck = 39, okChangeLanguage = 40, okChangeDefaultLanguage = 41, okClickAndType = 42,
  okAutoCorrect = 43, okFormatSections = 44, okFormatBookmarks = 45, okFormatHyperlinks = 46,
  okDeactivateHyperlinks = 47, okTableOfContents = 48, okInsertField = 49, okRemoveFields = 50,
  okUpdateFields = 51, okChangeSectionBreak = 52, okHeaderFooter = 53, okSameAsPrevious = 54,
  okPageNumbers = 55, okEnvelope = 56, okAddToClipLibrary = 57, okInsertClip = 58,
  okHyphenation = 59, okLists = 60, okMoveParagraphs = 61, okNotes = 62, okThesaurus = 63,
  kOperationKindCount = 64
};

std::string_view OperationName(int kind);

// Names one operation of one document without holding a pointer to it.
struct TOperationRef {
  int32_t DocSerial = 0;
  int32_t OpSerial = 0;
  bool Empty() const { return OpSerial == 0; }
};

class TOperation {
 public:
  // Takes the next serial number and the document's selection and caret as "before".
  TOperation(TDoc& doc, int kind);
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;
  ~TOperation();

  // Field results of the header or footer being edited, before and after.
  std::unique_ptr<std::vector<std::u16string>> FieldResultsBefore, FieldResultsAfter;
  uint32_t FieldContextBefore = 0, FieldContextAfter = 0;
  int32_t SerialNumber;
  bool LetterTyped = false;
  bool SpaceTyped = false;
  uint8_t GroupKey = 0;
  bool Chained = false;
  std::vector<std::unique_ptr<TSubOperation>> SubOperations;
  TDoc* Doc;
  uint8_t Kind;
  TCompoundFragment SelectionBefore, SelectionAfter;
  TPosition CaretBefore, CaretAfter;
  bool ScrollToCaret = true;
  // The partner of a move between two documents, and the documents (by
  // serial number) to activate after undo and redo.
  TOperationRef LinkedOperation;
  int32_t LinkedDocBefore = 0, LinkedDocAfter = 0;

  bool Empty() const { return SubOperations.empty(); }
  bool Large() const { return SubOperations.size() > 49; }
  std::string_view Name() const { return OperationName(Kind); }
  void Add(std::unique_ptr<TSubOperation> sub) { SubOperations.push_back(std::move(sub)); }
  // The page-field results of the header or footer being edited, kept before
  // and after the step, and put back before it is undone or redone.
  void TakeFieldResults(bool before);
  void RestoreFieldResults(bool before);
};

// Serial number the next operation will get.
int32_t NextOperationSerial();
