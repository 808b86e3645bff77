#pragma once
// Documents built from stream notation and snapshots of their state.
#include <memory>
#include <string>
#include <vector>

#include "editing/DocView.h"
#include "model/Document.h"

// A document (with a history) holding one paragraph per notation string;
// each string ends with {P} or a section break.
std::unique_ptr<TDoc> MakeDoc(const std::vector<std::string>& pars);

// The same with the styles "Heading" (1: bold, 16 pt, space before, next
// style Normal) and "Quote" (2: italic, left indent 720), both based on Normal.
std::unique_ptr<TDoc> StyledDoc(const std::vector<std::string>& pars);

// Everything an undo must give back.
struct TDocState {
  std::vector<std::string> Streams;  // normalized, in notation
  std::vector<TParFormat> Formats;
  int32_t StoryCounts[4];
  size_t Styles = 0;
  std::vector<std::string> StyleNames;
  std::vector<TCharFormat> StyleChars;
  std::vector<TParFormat> StylePars;
  TCompoundFragment Selection;
  int32_t DefaultLanguage = 0, DefaultTabWidth = 0;
  size_t Sections = 0, Ranges = 0;
  // Settings of each section, the texts of the range objects and the lists,
  // written out.
  std::vector<std::string> SectionSettings, RangeTexts, Lists;
  bool operator==(const TDocState&) const;
};
TDocState StateOf(TDoc& doc);
std::string Describe(const TDocState& s);
// The paragraph texts in notation, normalized.
std::vector<std::string> Texts(TDoc& doc);

void Select(TDoc& doc, TPosition start, TPosition end);
void Type(TDoc& doc, std::u16string_view text);

// Records the calls of the post-action pass.
class TRecordingView : public TDocView {
 public:
  std::vector<std::string> Calls;
  TViewSnapshot State;
  TViewSnapshot Snapshot() override { return State; }
  void PlaceCaret(const TPosition& c) override { Calls.push_back("caret " + std::to_string(c.Par) + "," + std::to_string(c.Char)); }
  int32_t PageOfParagraph(int32_t par) override { return par / 10; }
  void Paginate(int32_t from, int32_t to) override { Calls.push_back("paginate " + std::to_string(from) + "," + std::to_string(to)); }
  void Relayout(int32_t from) override { Calls.push_back("relayout " + std::to_string(from)); }
  void RecreateCaret() override {}
  void RepaintAll() override { Calls.push_back("repaint all"); }
  void RepaintWaitingLines() override {}
  void RepaintSelection(const TCompoundFragment&, const TCompoundFragment&) override { Calls.push_back("repaint selection"); }
  void RepaintFrom(int32_t par) override { Calls.push_back("repaint from " + std::to_string(par)); }
  void ClearPagePictures() override { Calls.push_back("clear pictures"); }
  void RefreshStatus() override {}
  void ScrollCaretIntoView(bool typing) override { Calls.push_back(typing ? "scroll typing" : "scroll"); }
  void RefreshCommands() override {}
  void Activate() override { Calls.push_back("activate"); }
  void StartProgress(std::string_view text, int32_t steps) override {
    Calls.push_back("progress " + std::string(text) + " " + std::to_string(steps));
  }
  void StepProgress() override {}
  void EndProgress() override { Calls.push_back("progress end"); }
  bool Has(std::string_view call) const;
};
