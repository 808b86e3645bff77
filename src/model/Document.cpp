/*
 * Owns one document's paragraphs for all four stories in a single vector, keeping story counts,
 * paragraph indexes and section ranges consistent as paragraphs come and go. An installed host is
 * told of window creation, modified-state changes, critical actions and destruction; with no host
 * these steps are skipped. A flag array with a save-and-restore stack lets callers set shared
 * state flags for a while.
 */
#include "model/Document.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "model/DocHost.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/Sections.h"
#include "model/Styles.h"

namespace {
// The last serial handed out; each new TDoc pre-increments it, and NextDocSerial reports the next
// value without taking it.
int32_t g_serial = 0;
TDocHost* g_host = nullptr;
}  // namespace

TDocHost* DocHost() { return g_host; }
void SetDocHost(TDocHost* host) { g_host = host; }
int32_t NextDocSerial() { return g_serial + 1; }

TDoc::TDoc(bool hidden) : SerialNumber(++g_serial) {
  flags_[dfConstructing] = 1;
  flags_[dfHidden] = hidden ? 1 : 0;
  StyleList = std::make_unique<TStyleList>(this);
  DefaultTabWidth = 720;
  Zoom = 100;
  WorkBlock.SetSize(800);
  WriterBaseFormat = DefaultCharFormat();
  CurrentFormat = DefaultCharFormat();
  InsBeforeFormat = InsAfterFormat = InsFormat = DefaultCharFormat();
  BackupTime = std::chrono::system_clock::now();
  // A new document's first paragraph holds its paragraph mark.
  auto par = NewPar();
  // The paragraph is finished and counted into the main story, then paired with one section
  // covering paragraph 0.
  par->Finish();
  Paragraphs.push_back(std::move(par));
  StoryParCount[stMain] = 1;
  Sections.push_back(std::make_unique<TSection>(this));
  SectionRanges.push_back({0, 0});
  if (!hidden && g_host) Window = g_host->CreateWindow(*this);
  flags_[dfConstructing] = 0;
}

TDoc::~TDoc() {
  // Releases the file lock and any temporary copy before anything else goes away.
  File.Close();
  // Paragraph layouts are dropped first, then the host and the window are told, then the
  // higher-layer parts go in a fixed order before the paragraphs.
  for (auto& p : Paragraphs) p->Layout.reset();
  if (g_host) g_host->DocumentDestroyed(*this);
  if (Window) {
    Window->DocumentDestroyed();
    Window = nullptr;
  }
  Pages.reset();
  PostActions.reset();
  History.reset();
  Paragraphs.clear();
  RelayoutList.clear();
  StyleList.reset();
  Ranges.clear();
  Objects.reset();
  AutoLists.clear();
  Extra.reset();
  Sections.clear();
  SectionRanges.clear();
  // A flag stack left unbalanced is reported, except while a fatal-error recovery runs.
  if (!flagStack_.empty() && !(g_host && g_host->InFatalRecovery()))
    ShowMessage(Format("Flag stack of \"%s\" not empty - TDoc.Destroy", FileName.string()),
                TPromptIcon::Error);
}

std::unique_ptr<TPar> TDoc::NewPar() { return std::make_unique<TPar>(this); }

int TDoc::Story(int32_t parIndex) const {
  int32_t end = 0;
  // Stories sit back to back in Paragraphs: counts {10, 2, 1} put index 11 in story 1 and 12 in
  // story 2; anything past the first three stories belongs to headers and footers.
  for (int s = 0; s < 3; ++s) {
    end += StoryParCount[s];
    if (parIndex < end) return s;
  }
  return stHeadersFooters;
}

int32_t TDoc::StoryFirst(int story) const {
  int32_t first = 0;
  for (int s = 0; s < story; ++s) first += StoryParCount[s];
  return first;
}

int32_t TDoc::StoryLast(int story) const { return StoryFirst(story) + StoryParCount[story] - 1; }

void TDoc::RenumberFrom(int32_t at) {
  for (size_t i = size_t(std::max(at, 0)); i < Paragraphs.size(); ++i) Paragraphs[i]->Index = int32_t(i);
}

void TDoc::InsertPars(int32_t at, std::vector<std::unique_ptr<TPar>> pars, int story) {
  // `at == ParCount()` appends. The caller's story must match where `at` lies, since only that
  // story's count grows.
  if (at < 0 || at > ParCount()) throw TError("Paragraph index out of range - TDoc.InsertPars");
  int32_t n = int32_t(pars.size());
  for (auto& p : pars) p->Doc = this;
  Paragraphs.insert(Paragraphs.begin() + at, std::make_move_iterator(pars.begin()),
                    std::make_move_iterator(pars.end()));
  StoryParCount[story] += n;
  RenumberFrom(at);
}

std::vector<std::unique_ptr<TPar>> TDoc::RemovePars(int32_t at, int32_t count) {
  if (at < 0 || count < 0 || at + count > ParCount())
    throw TError("Paragraph index out of range - TDoc.RemovePars");
  std::vector<std::unique_ptr<TPar>> out;
  if (count == 0) return out;
  // The story comes from the first paragraph removed, so the whole run is expected to lie in it.
  int story = Story(at);
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) out.push_back(std::move(Paragraphs[size_t(at + i)]));
  Paragraphs.erase(Paragraphs.begin() + at, Paragraphs.begin() + at + count);
  StoryParCount[story] -= count;
  RenumberFrom(at);
  return out;
}

int32_t TDoc::SectionIndexOf(int32_t parIndex) const {
  if (Sections.empty()) return -1;
  if (Story(parIndex) == stMain && !SectionRanges.empty()) {
    // Finds the first range whose Last is not below parIndex; paragraphs of other stories or past
    // every range go to the last section.
    auto it = std::lower_bound(SectionRanges.begin(), SectionRanges.end(), parIndex,
                               [](const TSectionRange& r, int32_t p) { return r.Last < p; });
    if (it != SectionRanges.end()) return int32_t(std::min<size_t>(size_t(it - SectionRanges.begin()), Sections.size() - 1));
  }
  return int32_t(Sections.size()) - 1;
}

void TDoc::UpdateSectionRanges() {
  std::vector<std::unique_ptr<TSection>> ordered;
  ordered.reserve(Sections.size());
  SectionRanges.clear();
  int32_t first = 0, last = StoryLast(stMain);
  for (int32_t i = 0; i <= last; ++i) {
    const TPar& p = *Paragraphs[size_t(i)];
    // Only paragraphs ending in a section break carry a section handle, stored in their trailing
    // tag.
    if (p.EndChar() != ccSectionBreak || p.Content.Size() < kTagSize) continue;
    uint32_t handle = TagValue(p.Content.Data() + p.Content.Size() - kTagSize);
    auto it = std::find_if(Sections.begin(), Sections.end(),
                           [&](const auto& s) { return s && s->Handle() == handle; });
    if (it == Sections.end()) continue;  // a break whose section is gone ends nothing
    // Moving leaves a null in Sections, so a second break with the same handle finds nothing and
    // is skipped.
    ordered.push_back(std::move(*it));
    SectionRanges.push_back({first, i});
    first = i + 1;
  }
  // The section after the last break; there is always one.
  for (auto& s : Sections)
    if (s) ordered.push_back(std::move(s));
  // When every section was claimed by a break, a new one is made for the text after the last
  // break.
  if (ordered.size() == SectionRanges.size()) ordered.push_back(std::make_unique<TSection>(this));
  // With breaks at 3 and 7, main text ending at 9 and four sections, the ranges become {0,3},
  // {4,7}, {8,9}, {10,9}.
  SectionRanges.push_back({first, last});
  // Sections not named by a break beyond the last one have no paragraphs.
  while (SectionRanges.size() < ordered.size()) SectionRanges.push_back({last + 1, last});
  Sections = std::move(ordered);
  for (size_t i = 0; i < Sections.size(); ++i) {
    Sections[i]->Doc = this;
    Sections[i]->FirstPar = SectionRanges[i].First;
    Sections[i]->LastPar = SectionRanges[i].Last;
  }
}

TSection* TDoc::SectionOf(int32_t parIndex) const {
  int32_t i = SectionIndexOf(parIndex);
  return i < 0 ? nullptr : Sections[size_t(i)].get();
}

void TDoc::SetModified(bool value) {
  if (modified_ == value) return;
  modified_ = value;
  if (g_host) g_host->ModifiedChanged(*this);
}

void TDoc::PushSetFlag(int n) {
  // Saves the old value so that PopFlags restores it; pushes and pops must pair up in reverse
  // order.
  flagStack_.emplace_back(n, flags_[size_t(n)]);
  flags_[size_t(n)] = 1;
}

void TDoc::PushClearFlag(int n) {
  flagStack_.emplace_back(n, flags_[size_t(n)]);
  flags_[size_t(n)] = 0;
}

void TDoc::PopFlags(int count) {
  for (int i = 0; i < count; ++i) {
    if (flagStack_.empty()) throw TError("Popping flag from empty stack - TDoc.PopFlags");
    auto [n, v] = flagStack_.back();
    flagStack_.pop_back();
    flags_[size_t(n)] = v;
  }
}

void TDoc::StartCriticalAction() {
  if (g_host) g_host->StartCriticalAction(*this);
}

void TDoc::FinishCriticalAction() {
  if (g_host) g_host->FinishCriticalAction();
}
