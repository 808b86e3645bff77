#pragma once
// What the editing layer's post-actions ask of layout, for a document with no
// window (and the part a document window builds on): relayout and
// pagination as far as the view needs; painting and the caret do nothing.
#include <cstdint>

#include "editing/DocView.h"

class TDoc;

class TLayoutView : public TDocView {
 public:
  explicit TLayoutView(TDoc& doc) : doc_(doc) {}

  // The last page the view shows; pagination runs at least this far.
  int32_t VisibleLastPage = 0;

  TViewSnapshot Snapshot() override { return {}; }
  void PlaceCaret(const TPosition&) override {}
  int32_t PageOfParagraph(int32_t par) override;
  void Paginate(int32_t fromPage, int32_t toPage) override;
  void Relayout(int32_t fromPar) override;
  void RecreateCaret() override {}
  void RepaintAll() override {}
  void RepaintWaitingLines() override {}
  void RepaintSelection(const TCompoundFragment&, const TCompoundFragment&) override {}
  void RepaintFrom(int32_t) override {}
  void ClearPagePictures() override {}
  void RefreshStatus() override {}
  void ScrollCaretIntoView(bool) override {}
  void RefreshCommands() override {}
  void Activate() override {}
  void StartProgress(std::string_view, int32_t) override {}
  void StepProgress() override {}
  void EndProgress() override {}

 protected:
  TDoc& doc_;
};
