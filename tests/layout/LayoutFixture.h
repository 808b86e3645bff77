#pragma once
// Documents laid out with a fixed-metrics font: at 12 pt every character is
// 8 pixels (64 layout units) wide and a line is 16 pixels high (12 above the
// baseline, 4 below), at 96 dpi.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/DocLayout.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/Sections.h"
#include "model/Tabs.h"
#include "testsupport/FakeFonts.h"

class LayoutTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A hidden document whose main text has one paragraph per notation
  // (TestSupport's Stream notation; "{P}" is added when missing).
  std::unique_ptr<TDoc> MakeDoc(const std::vector<std::string>& pars);
  // Appends paragraphs to a story of `doc`.
  void AddPars(TDoc& doc, int story, const std::vector<std::string>& pars);
  // Ends the section at paragraph `par` with a section break and starts a
  // new section of break kind `kind` after it.
  TSection& BreakSection(TDoc& doc, int32_t par, int32_t kind);
  // A footnote (or endnote) whose reference mark ends body paragraph `par`
  // and whose text is `text` (one paragraph per entry); its reference handle.
  uint32_t AddNote(TDoc& doc, int32_t par, const std::vector<std::string>& text, bool endnote = false);
  // A header or footer of `slot` in section `section` with one paragraph per entry.
  uint32_t AddHeaderFooter(TDoc& doc, int32_t section, int slot, const std::vector<std::string>& pars);
  // Page setup of every section: paper height and margins in twips.
  void SetPage(TDoc& doc, int32_t paperHeight, int32_t top = 1440, int32_t bottom = 1440);
  // A paragraph of `n` words "xxxx" (5 characters each with the space).
  static std::string Words(int n);
  // Lines of a paragraph after layout.
  static const std::vector<std::unique_ptr<TLine>>& LinesOf(const TPar& par);
  // The 0-based page index holding paragraph `par`'s line `line`.
  static int32_t PageOf(TDoc& doc, int32_t par, int32_t line = 0);

  TFakeFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
  std::unique_ptr<TKerningManager> kerning;
  std::unique_ptr<TTabManager> tabs;
};
