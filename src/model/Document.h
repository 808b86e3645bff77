#pragma once
// TDoc: one open document. All paragraphs of all stories live in one list:
// story 0 main text, 1 footnotes, 2 endnotes, 3 headers and footers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Memory.h"
#include "model/DocFile.h"
#include "model/DocProperties.h"
#include "model/Formats.h"
#include "model/Paragraph.h"
#include "model/Position.h"

class TSection;
class TField;
class TDocWindow;
class TStyleList;
class TAutoList;

enum TStory : int { stMain = 0, stFootnotes = 1, stEndnotes = 2, stHeadersFooters = 3 };

// State flags with a meaning shared between parts of the program.
enum TDocFlag : int {
  dfConstructing = 0,
  dfNoScroll = 32,         // leave the view where it is
  dfScrollAsTyping = 34,   // scroll as after one typing step
  dfUndoing = 36,
  dfRedoing = 37,
  dfHidden = 56,           // no document window
  kDocFlagCount = 132,
};

// Per-document data owned by higher layers (undo history, pages, ...).
class TDocPart {
 public:
  virtual ~TDocPart() = default;
};

struct TSectionRange {
  int32_t First, Last;  // paragraph indexes of story 0
};

class TDoc {
 public:
  explicit TDoc(bool hidden = false);
  TDoc(const TDoc&) = delete;
  TDoc& operator=(const TDoc&) = delete;
  virtual ~TDoc();

  // Paragraphs.
  int32_t ParCount() const { return int32_t(Paragraphs.size()); }
  TPar* Par(int32_t i) const { return Paragraphs[size_t(i)].get(); }
  int Story(int32_t parIndex) const;
  int32_t StoryFirst(int story) const;
  int32_t StoryLast(int story) const;
  // Inserts paragraphs at `at`, counted in `story`; indexes are kept current.
  void InsertPars(int32_t at, std::vector<std::unique_ptr<TPar>> pars, int story);
  std::unique_ptr<TPar> NewPar();
  // Removes `count` paragraphs at `at` (all of one story) and hands them back.
  std::vector<std::unique_ptr<TPar>> RemovePars(int32_t at, int32_t count);
  void RenumberFrom(int32_t at);

  // Sections.
  TSection* SectionOf(int32_t parIndex) const;
  int32_t SectionIndexOf(int32_t parIndex) const;
  // Brings Sections into the order of the section breaks of the main text and
  // recomputes SectionRanges (after paragraphs of story 0 came or went).
  void UpdateSectionRanges();

  // State.
  bool Modified() const { return modified_; }
  void SetModified(bool value);
  uint8_t Flag(int n) const { return flags_[size_t(n)]; }
  void SetFlag(int n, uint8_t value) { flags_[size_t(n)] = value; }
  void PushSetFlag(int n);
  void PushClearFlag(int n);
  void PopFlags(int count = 1);
  size_t FlagStackDepth() const { return flagStack_.size(); }
  bool Hidden() const { return flags_[dfHidden] != 0; }

  // Critical actions (structural changes) are counted by the dispatcher.
  void StartCriticalAction();
  void FinishCriticalAction();

  int32_t SerialNumber;
  std::vector<std::unique_ptr<TPar>> Paragraphs;
  int32_t StoryParCount[4] = {0, 0, 0, 0};
  int32_t Zoom = 100;
  uint8_t ViewMode = 0;
  uint8_t InPreview = 0;
  int32_t HeaderFooterEditing = -1;  // page index while editing a header/footer, else -1
  std::filesystem::path FileName;
  int FileFormat = 0;
  TDocProperties Properties;
  TDocSettings Settings;
  TDocFile File;
  std::unique_ptr<TStyleList> StyleList;
  TPosition Caret;
  TCompoundFragment Selection;
  TCompoundFragment Selection2;  // second selection buffer
  TCharFormat CurrentFormat;
  TPosition CurrentFormatPos;  // selection start CurrentFormat was computed for
  TCharFormat InsBeforeFormat, InsAfterFormat, InsFormat;
  TCharFormat WriterBaseFormat;
  std::vector<std::pair<int32_t, int32_t>> RelayoutList;
  int32_t DefaultLanguage = 0;
  int32_t DefaultTabWidth = 720;
  std::vector<std::unique_ptr<TSection>> Sections;
  std::vector<TSectionRange> SectionRanges;
  std::vector<std::unique_ptr<TField>> Ranges;
  std::vector<std::unique_ptr<TAutoList>> AutoLists;
  std::vector<uint32_t> InsertedLists;  // lists brought in by the latest insertion
  bool FieldsStale = false;  // results of automatic fields may be out of date
  TMemory WorkBlock;
  std::chrono::system_clock::time_point BackupTime;
  TDocWindow* Window = nullptr;

  // Slots for the undo history, post-actions, pages and other per-document
  // state of higher layers, destroyed in this order before the paragraphs.
  std::unique_ptr<TDocPart> PostActions;
  std::unique_ptr<TDocPart> History;
  std::unique_ptr<TDocPart> Pages;
  std::unique_ptr<TDocPart> Objects;
  std::unique_ptr<TDocPart> Extra;

 private:
  bool modified_ = false;
  uint8_t flags_[kDocFlagCount] = {};
  std::vector<std::pair<int, uint8_t>> flagStack_;
};

// Serial number the next document will get.
int32_t NextDocSerial();
