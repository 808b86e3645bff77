#pragma once
// Find and replace over a document: the dialog's state (texts, options,
// histories, format patterns), the search scope, and the actions Find Next,
// Replace, Find and Select All and Replace All with their questions and
// messages. The dialog and the commands drive it; tests and the command line
// use it directly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Document.h"
#include "proofing/Search.h"

enum TFindFlag : uint32_t { ffCaseSensitive = 1, ffWholeWords = 2, ffBackward = 4 };
enum TFindAction : int { faFindNext = 0, faReplace = 1, faReplaceAll = 3 };
enum TSearchScope : int { ssDocument = 0, ssSelection = 1, ssRemainder = 2 };

constexpr int kHistoryLimit = 30;
constexpr int kMaxWraps = 32;
constexpr int32_t kMaxSelectedRanges = 32767;

// Adds a text at the top of a history: an entry already there moves up; a
// new one pushes out the last while the list holds `keep` (at least 1).
void AddToHistory(std::vector<std::u16string>& list, const std::u16string& text, bool caseSensitive, int keep);

// The scope a search takes for the document's selection (rules 2-5; a scope
// in force is kept by the caller).
int DecideSearchScope(TDoc& doc, std::u16string_view findText);
// The selection holds no range that is a single character or lies inside one
// word: the dialog offers the selection / whole document choice.
bool OffersScopeChoice(TDoc& doc);

class TFindReplace {
 public:
  // Dialog state.
  std::u16string FindText, ReplaceText;
  std::vector<std::u16string> FindHistory, ReplaceHistory;
  uint32_t Flags = 0;  // TFindFlag bits
  bool Expanded = false;
  bool FindFormatOn = false, ReplaceFormatOn = false;
  TFindFormat FindFormat, ReplaceFormat;
  int HistoryKeep = kHistoryLimit;  // "DocsToKeep"
  int ScopeChoice = -1;             // the radio buttons: -1 none, 0 whole document, 1 selection
  int LastAction = faFindNext;
  bool Searched = false, Replaced = false;
  bool Quiet = false;     // the command manager's quiet mode: no questions, no messages
  bool Spanish = false, FrenchFold = false;

  // Window hooks (all optional).
  std::function<void(TDoc&)> SelectionShown;  // scroll the match into view, play the sound
  std::function<bool()> CancelRequested;      // Esc between paragraphs
  std::function<void(int32_t steps)> ProgressStart;
  std::function<void()> ProgressStep, ProgressEnd;

  bool FindNext(TDoc& doc);
  bool Replace(TDoc& doc);
  int32_t FindAll(TDoc& doc);
  int32_t ReplaceAll(TDoc& doc);
  // Repeats the last action.
  bool Repeat(TDoc& doc);

  // The request is usable; otherwise its message is shown (false).
  bool CheckRequest();
  int Scope() const { return scope_; }
  // The label shown in place of the radio buttons.
  std::string ScopeLabel() const;
  // Forget the scope in force (the selection changed).
  void ResetScope() { scope_ = ssDocument; }

 private:
  TSearchOptions Options() const;
  TSearchEngine Engine(TDoc& doc) const;
  TFindFormat ActiveReplaceFormat() const;
  bool ReplaceIsFormatOnly() const;
  void PrepareScope(TDoc& doc);
  TCompoundFragment Area(TDoc& doc) const;
  bool AskWrap(TDoc& doc);
  bool FindNextWith(TDoc& doc, TSearchEngine& engine, const TRange* formatted);
  void Select(TDoc& doc, const TRange& r);
  void ApplyReplaceFormat(TDoc& doc, TRange r);
  void Notify(const char* text);

  int scope_ = ssDocument;
  TCompoundFragment area_;  // the selection copied for scope 1
  TCompoundFragment madeSelection_;
  bool hasMadeSelection_ = false;
  int wraps_ = 0;
};
