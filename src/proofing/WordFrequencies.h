#pragma once
// Word frequencies of a document: every word and repeated phrase (up to 32
// words, inside a sentence) with its occurrences, the removal rules, and the
// list as the dialog shows it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDoc;

struct TWordOccurrence {
  int32_t Par = 0, Char = 0, Length = 0;
};

struct TFrequencyEntry {
  std::u16string Text;
  std::vector<TWordOccurrence> Occurrences;
  int32_t Words = 1;
  bool Numeral = false, Unwanted = false;
  bool Phrase() const { return Words > 1; }
};

struct TFrequencyOptions {
  bool ReportNumerals = false;
  bool ReportPhrases = true;
  bool GroupInflected = true;
  bool AlphaSort = false;
  bool BringUnwantedToTop = true;
};

constexpr int32_t kMaxPhraseWords = 32;

// Steps 1-3: the words and phrases of the main text, footnotes and endnotes.
// `cancelled` is asked between paragraphs; when it answers true the run
// stops and the result is empty.
std::vector<TFrequencyEntry> CollectWordFrequencies(TDoc& doc, int32_t language,
                                                    const std::function<bool()>& cancelled = {});
// The English rule: a phrase (its words) that is not listed.
bool DroppedEnglishPhrase(const std::vector<std::u16string>& words);
// Step 4: the list shown. `unwanted` is the sorted unwanted list (lower
// case); `sameWord(a, b)` tells inflected forms of one word.
std::vector<TFrequencyEntry> FrequencyList(std::vector<TFrequencyEntry> entries, const TFrequencyOptions& options,
                                           const std::vector<std::u16string>& unwanted,
                                           const std::function<bool(const std::u16string&, const std::u16string&)>& sameWord = {});
// "Send to Clipboard": one line per entry, the text, a TAB and the count, CR LF between lines.
std::u16string FrequencyListText(const std::vector<TFrequencyEntry>& list);
