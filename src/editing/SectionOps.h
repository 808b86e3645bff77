#pragma once
// Sub-operations on sections: settings blocks, header and footer links,
// break kinds, page numbers and note settings. Sections are named by handle.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editing/Operation.h"
#include "model/Document.h"
#include "model/Sections.h"

// The settings block of a section: everything but its place and its links.
struct TSectionSettings {
  TSectionLayout Layout;
  TPageBlock Page;
  uint8_t PageNumberFormat = 0;
  int32_t PageNumberStart = -1;
  TNoteSettings Footnotes{1, nfArabic, 1, 0};
  TNoteSettings Endnotes{3, nfLowerRoman, 1, 0};
};
TSectionSettings SettingsOf(const TSection& section);
void SetSettings(TSection& section, const TSectionSettings& settings);

// The page settings of a range of sections.
class TChangePageParamsOperation : public TSubOperation {
 public:
  TChangePageParamsOperation(TDoc& doc, std::vector<uint32_t> sections, std::vector<TPageBlock> values);
  void Undo() override;
  std::vector<uint32_t> Sections;
  std::vector<TPageBlock> Values;
};

// The whole settings block of each section of a range.
class TFormatSectOperation : public TSubOperation {
 public:
  TFormatSectOperation(TDoc& doc, std::vector<uint32_t> sections, std::vector<TSectionSettings> values);
  void Undo() override;
  std::vector<uint32_t> Sections;
  std::vector<TSectionSettings> Values;
};

class TExchangeSectFormattingOperation : public TSubOperation {
 public:
  TExchangeSectFormattingOperation(TDoc& doc, uint32_t a, uint32_t b) : TSubOperation(doc), A(a), B(b) {}
  void Undo() override;
  uint32_t A, B;
};

// One section's complete settings and header/footer links copied from another.
class TAssignSectOperation : public TSubOperation {
 public:
  TAssignSectOperation(TDoc& doc, uint32_t target, uint32_t source);
  void Undo() override;
  void Redo() override;
  uint32_t Target, Source;
  TSectionSettings Saved;
  std::array<uint32_t, kHeaderFooterSlots> SavedHeaderFooter{};
};

class TChangeSectHeadersOperation : public TSubOperation {
 public:
  TChangeSectHeadersOperation(TDoc& doc, uint32_t section, const std::array<uint32_t, kHeaderFooterSlots>& slots)
      : TSubOperation(doc), Section(section), Slots(slots) {}
  void Undo() override;
  uint32_t Section;
  std::array<uint32_t, kHeaderFooterSlots> Slots;
};

// The break kind of the section ended by paragraph `Par`.
class TChangeSectBreakOperation : public TSubOperation {
 public:
  TChangeSectBreakOperation(TDoc& doc, int32_t par, int32_t kind) : TSubOperation(doc), Par(par), Kind(kind) {}
  void Undo() override;
  int32_t Par, Kind;
};

// Footnote and endnote settings of a range of sections.
class TFormatNotesOperation : public TSubOperation {
 public:
  TFormatNotesOperation(TDoc& doc, std::vector<uint32_t> sections,
                        std::vector<std::pair<TNoteSettings, TNoteSettings>> values);
  void Undo() override;
  std::vector<uint32_t> Sections;
  std::vector<std::pair<TNoteSettings, TNoteSettings>> Values;  // footnotes, endnotes
};

class TFormatPageNumberOperation : public TSubOperation {
 public:
  TFormatPageNumberOperation(TDoc& doc, std::vector<uint32_t> sections, uint8_t format, int32_t start);
  void Undo() override;
  std::vector<uint32_t> Sections;
  std::vector<std::pair<uint8_t, int32_t>> Values;  // format, start
};

// Deleting across a section break: slots empty in the later section take the
// earlier section's headers and footers.
void JoinSectionHeaders(TDoc& doc, int32_t firstPar, int32_t lastPar);
// Texts that go with objects a deletion took out: the note texts of note
// references, the header and footer texts of sections.
struct TDependentText {
  uint32_t Range;  // the range object spanning the text
  int Story;
  bool Shared;     // a header or footer: kept while another section uses it
};
std::vector<TDependentText> DependentTexts(const std::vector<std::unique_ptr<THandleObject>>& removed);
void RemoveDependentTexts(TDoc& doc, const std::vector<TDependentText>& texts);
