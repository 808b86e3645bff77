/*
 * Converts a planned list of batch items one at a time and reports what happened to each. RunBatch
 * swaps in a prompter that collects every question and message, calls ConvertOne for each item not
 * marked to be skipped, and files the item as converted, skipped or failed in a TBatchReport.
 * ConvertOne opens the source silently and read-only, fills fields that lack a result, creates the
 * target folder and saves a copy in the chosen format. A local guard object puts the previous
 * prompter back when RunBatch returns or throws.
 */
#include "shell/BatchConvert.h"

#include <memory>
#include <utility>
#include <system_error>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "layout/FieldsAtOpen.h"
#include "model/Document.h"

namespace fs = std::filesystem;

namespace {
// Questions take their safe answer; messages become the file's report.
class TCollectingPrompter : public TPrompter {
 public:
  // Answering with the caller's safe default lets an unattended conversion go on without a window,
  // while the question's text still becomes part of the file's report.
  TPromptAnswer Ask(std::string_view text, TPromptIcon, TPromptButtons, TPromptAnswer safeDefault) override {
    Add(text);
    return safeDefault;
  }
  void Message(std::string_view text, TPromptIcon) override { Add(text); }
  // Hands back the collected text and leaves the buffer empty, so each file's report starts fresh.
  std::string Take() { return std::exchange(text_, {}); }

 private:
  void Add(std::string_view text) {
    // Successive texts are joined by one space, e.g. "A." then "B." gives "A. B.".
    if (!text_.empty()) text_ += " ";
    text_ += DisplayText(text);
  }
  std::string text_;
};

void ConvertOne(const TBatchItem& item, int format) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = item.Source;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) throw TError("The document could not be opened.");
  // Fields without a result get one, as the window would show them.
  if (!FieldsWithoutResult(doc).empty()) {
    doc.ViewMode = 0;
    FillFieldsWithoutResult(doc, true);
  }
  std::error_code ec;
  // The error_code overload keeps a folder that cannot be made from throwing here; the save that
  // follows is left to fail.
  fs::create_directories(item.Target.parent_path(), ec);
  TDocSavingOptions save;
  save.Format = format;
  save.Copy = true;
  save.FileName = item.Target;
  if (SaveDocument(doc, save) != srSaved) throw TError("The document could not be saved.");
}
}  // namespace

std::string TBatchReport::Text() const {
  std::string s = "Converted: " + std::to_string(Converted.size()) + ", skipped: " + std::to_string(Skipped.size()) +
                  ", failed: " + std::to_string(Failed.size()) + (Cancelled ? " (cancelled)" : "") + "\n";
  // Failed files are listed before skipped ones, each name followed by its message on an indented
  // line.
  for (const TEntry& e : Failed) s += "\nFailed: " + e.File + "\n    " + e.Message;
  for (const TEntry& e : Skipped) s += "\nSkipped: " + e.File + "\n    " + e.Message;
  return s;
}

std::vector<int> BatchTargetFormats() {
  std::vector<int> formats;
  // Every format code that has a writer, except fcCod, in ascending code order.
  for (int code = 0; code < kFormatCount; ++code)
    if (code != fcCod && FormatHandlers(code).Write) formats.push_back(code);
  return formats;
}

TBatchReport RunBatch(const std::vector<TBatchItem>& items, int format,
                      const std::function<bool(size_t, size_t, const std::string&)>& progress) {
  TBatchReport report;
  TCollectingPrompter prompter;
  TPrompter* previous = SetPrompter(&prompter);
  // The guard's destructor restores the previous prompter on every way out, including an exception
  // thrown by the progress callback.
  struct TRestore {
    TPrompter* Previous;
    ~TRestore() { SetPrompter(Previous); }
  } restore{previous};
  for (size_t i = 0; i < items.size(); ++i) {
    const TBatchItem& item = items[i];
    const std::string name = item.Source.string();
    // The callback gets the index of the file about to start; false marks the report cancelled and
    // leaves this item and all later ones out of every list.
    if (progress && !progress(i, items.size(), name)) {
      report.Cancelled = true;
      break;
    }
    if (item.Action == TBatchAction::SkipExists) {
      report.Skipped.push_back({name, item.Target.string() + " exists already."});
      continue;
    }
    if (item.Action == TBatchAction::SkipSelf) {
      report.Skipped.push_back({name, "The document is in that format and folder already."});
      continue;
    }
    try {
      ConvertOne(item, format);
      // Whatever a successfully converted file said is discarded.
      prompter.Take();
      report.Converted.push_back(name);
    } catch (const TAbort&) {
      // What the file said is preferred to the exception; a TAbort with nothing said is reported
      // as "Cancelled.".
      std::string said = prompter.Take();
      report.Failed.push_back({name, said.empty() ? "Cancelled." : said});
    } catch (const std::exception& e) {
      std::string said = prompter.Take();
      report.Failed.push_back({name, said.empty() ? DisplayText(e.what()) : said});
    }
  }
  // A closing call with done equal to total and an empty name is made even after a cancel; its
  // result is ignored.
  if (progress) progress(items.size(), items.size(), {});
  return report;
}
