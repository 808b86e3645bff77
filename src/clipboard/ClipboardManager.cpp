/*
 * Connects documents to the system clipboard through a TClipboardPlatform. Copies render the
 * selection to RTF and text offers at once. Pastes pick a format, read it with a size cap and hand
 * it to PasteData, which dispatches on the MIME type to link, file, picture, plain text or RTF
 * insertion. A paste counts as done only when the document's undo history gains a step. Each
 * change of the clipboard made by another program may be saved to a temporary file as a history
 * item, newest first; pasting an item sets pastingItem_ so Paste reads that file instead of the
 * clipboard.
 */
#include "clipboard/ClipboardManager.h"

#include <algorithm>
#include <fstream>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "base/TempFolder.h"
#include "base/Utf8.h"
#include "clipboard/ClipFormats.h"
#include "clipboard/InsertFile.h"
#include "model/FieldCode.h"
#include "editing/CaseConversion.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/Perform.h"
#include "editing/PictureActions.h"
#include "formats/Driver.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "model/Tags.h"

namespace {
TClipboardManager* g_manager = nullptr;

// Copies the memory's bytes as they are, so embedded NULs are kept.
std::string ToString(const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data()), m.Size()); }

// Saves only the range, in the given file format, into memory; a failed save gives an empty
// string, so that range adds nothing to the copied text.
std::string SaveRange(TDoc& doc, const TRange& r, int format) {
  TMemory m;
  TDocSavingOptions o;
  o.Memory = &m;
  o.Copy = true;
  o.RangeOnly = true;
  o.Range = r;
  o.Format = format;
  if (SaveDocument(doc, o) != srSaved) return {};
  return ToString(m);
}

// The range starts or ends inside a word.
bool CutsWords(TDoc& doc, const TRange& r) {
  // True when p has a letter or digit on both sides within its paragraph: in "hello", Char 2 lies
  // between 'e' and 'l' and counts. Char 0, the end of the text, or a paragraph past the last one
  // never counts.
  auto inside = [&](const TPosition& p) {
    if (p.Par >= doc.ParCount()) return false;
    const std::u16string& w = doc.Par(p.Par)->WideText();
    return p.Char > 0 && p.Char < int32_t(w.size()) && IsCaseAlnum(w[size_t(p.Char - 1)]) &&
           IsCaseAlnum(w[size_t(p.Char)]);
  };
  return inside(r.Start) || inside(r.End);
}

bool Has(const std::vector<std::string>& formats, std::string_view f) {
  return std::find(formats.begin(), formats.end(), f) != formats.end();
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// kMaxClipboardData is 256 << 20 = 268435456 bytes, the 256 MB this message names.
void TooLarge() { ShowMessage("The clipboard holds too much data to paste (more than 256 MB).", TPromptIcon::Warning); }
}  // namespace

TClipboardManager* ClipboardManager() { return g_manager; }
void SetClipboardManager(TClipboardManager* manager) { g_manager = manager; }

TClipboardManager::TClipboardManager(TClipboardPlatform& platform) : platform_(platform) {}

// Every history file is deleted first; the global pointer is cleared only if it still refers to
// this manager.
TClipboardManager::~TClipboardManager() {
  ClearHistory();
  if (g_manager == this) g_manager = nullptr;
}

std::vector<TPasteChoice> TClipboardManager::PasteChoices() {
  const std::vector<std::string> formats = platform_.Formats();
  std::vector<TPasteChoice> out;
  const bool hasLink = Has(formats, kMimeMozUrl);
  for (TPasteChoice& c : PasteChoicesOf(formats)) {
    // A file list that names no local files is kept only as a hyperlink. It is dropped when
    // text/x-moz-url is also offered or when it holds no web or mail address; otherwise its
    // caption becomes "Hyperlink".
    if (IsFilesMime(c.Mime)) {
      const std::string list = platform_.Data(c.Mime).value_or(std::string());
      TClipLink link;
      if (LocalFiles(list).empty()) {
        if (hasLink || !LinkFromUriList(list, link)) continue;
        c.Caption = "Hyperlink";
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

int TClipboardManager::ContentKind() { return ContentKindOf(platform_.Formats()); }
std::string TClipboardManager::PreferredPasteFormat() { return PreferredPasteFormatOf(platform_.Formats()); }

std::vector<TClipOffer> TClipboardManager::RenderSelection(TDoc& doc) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  std::vector<TClipOffer> offers;
  // A bare caret gives no offers, and Copy reads an empty result as nothing copied.
  if (sel.IsCaret()) return offers;
  std::string text;
  bool partWords = false;
  // Several ranges are joined with one LF each; partWords becomes true when any range begins or
  // ends inside a word.
  for (int i = 0; i < sel.Count(); ++i) {
    if (i) text += '\n';
    text += SaveRange(doc, sel.Range(i), fcTxt);
    partWords = partWords || CutsWords(doc, sel.Range(i));
  }
  // Data is taken now, so later edits do not change what was copied.
  if (sel.Count() == 1) {
    // RTF is offered only for a single range, and it goes ahead of the two text types.
    std::string rtf = SaveRange(doc, sel.First(), fcRtf);
    offers.push_back({std::string(kMimeRtf), [rtf] { return rtf; }});
  }
  offers.push_back({std::string(kMimeUtf8Text), [text] { return text; }});
  offers.push_back({std::string(kMimeText), [text] { return text; }});
  // Only the presence of this one-byte offer matters: PasteData turns off smart insertion when
  // this type is on the clipboard.
  if (partWords) offers.push_back({std::string(kMimeNonWholeWords), [] { return std::string(1, '\1'); }});
  return offers;
}

bool TClipboardManager::Copy(TDoc& doc) {
  std::vector<TClipOffer> offers = RenderSelection(doc);
  if (offers.empty()) return false;
  // While copying_ is set, ClipboardChanged ignores the change notice that Put may raise, so the
  // program's own copy is not added to the history.
  copying_ = true;
  std::string primary;
  for (const TClipOffer& o : offers)
    if (o.Mime == kMimeUtf8Text) primary = o.Render();
  platform_.Put(std::move(offers));
  platform_.PutSelection(primary);
  copying_ = false;
  // MayClose reads this to decide whether to ask about data copied from an fcCod document.
  lastCopyFormat_ = doc.FileFormat;
  return true;
}

bool TClipboardManager::Cut(TDoc& doc) {
  if (!Copy(doc)) return false;
  // Nothing is deleted when Copy fails, so a bare caret never deletes.
  PerformOperation(doc, acDeleteText, TActionArgs(std::monostate(), int32_t(DeleteCommandOptions(doc))));
  return true;
}

void TClipboardManager::PutPlainText(const std::string& utf8) {
  copying_ = true;
  platform_.Put({{std::string(kMimeText), [utf8] { return utf8; }}});
  copying_ = false;
}

bool TClipboardManager::Paste(TDoc& doc, const std::string& requested, bool plainText) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  // With ReplaceSel on, a single non-empty selection that takes in a note's last paragraph mark is
  // refused before any clipboard data is read.
  if (sel.Count() == 1 && !sel.First().Empty() && EditOptions().ReplaceSel && IncludesLastNoteMark(doc, sel.First())) {
    ShowMessage("Sorry, but this action is not possible when the selection includes the last paragraph mark of a footnote/endnote.");
    return false;
  }
  std::string format;
  std::string data;
  bool plain = false;
  // During PasteHistoryItem the item's file is read instead of the clipboard; its size is checked
  // before reading, so an oversized file is never loaded.
  if (pastingItem_) {
    format = pastingItem_->Format;
    std::error_code ec;
    if (std::filesystem::file_size(pastingItem_->File, ec) > kMaxClipboardData) {
      TooLarge();
      return false;
    }
    data = ReadWhole(pastingItem_->File);
    plain = IsTextMime(format);
    return PasteData(doc, format, data, plain, true);
  }
  const std::vector<std::string> formats = platform_.Formats();
  const std::string textFormat = PreferredTextFormatOf(formats);
  // With plainText and a text type offered, that text type is used; otherwise the requested type
  // if it is offered; otherwise the preferred type. For example, plainText with only image/png
  // offered falls through to the requested or preferred type.
  const bool plainStands = plainText && !textFormat.empty();
  if (plainStands)
    format = textFormat;
  else if (!requested.empty() && Has(formats, requested))
    format = requested;
  else
    format = PreferredPasteFormatOf(formats);
  if (format.empty()) return false;
  // A text MIME type is pasted as plain text whether or not plainText was asked for.
  plain = plainStands || IsTextMime(format);
  std::optional<std::string> got = platform_.Data(format);
  if (!got) {
    // Fallback: text, then RTF, then a picture.
    for (const std::string& f : {textFormat, std::string(kMimeRtf), std::string(kMimePng)}) {
      // Types that are empty, already tried or not offered are skipped; the first type that gives
      // data replaces both format and plain.
      if (f.empty() || f == format || !Has(formats, f)) continue;
      if ((got = platform_.Data(f))) {
        format = f;
        plain = IsTextMime(f);
        break;
      }
    }
  }
  if (!got) return false;
  // The cap is applied after fetching, to whichever format finally gave data.
  if (got->size() > kMaxClipboardData) {
    TooLarge();
    return false;
  }
  data = std::move(*got);
  return PasteData(doc, format, data, plain, false);
}

bool TClipboardManager::PasteData(TDoc& doc, const std::string& format, std::string& data, bool plain,
                                  bool fromHistory) {
  // Every branch reports success as a change of the history's last serial, so an operation that
  // records no step counts as nothing pasted.
  TUndoHistory& h = HistoryOf(doc);
  const int32_t before = h.LastSerial();
  const bool several = doc.Selection.Count() > 1 && EditOptions().ReplaceSel;
  const std::vector<std::string> formats = fromHistory ? std::vector<std::string>() : platform_.Formats();
  uint32_t options = 0;
  // Smart insertion is off when several ranges are replaced, when the data carries the
  // non-whole-words marker, and for pictures. History pastes see no formats, so the marker never
  // applies to them.
  if (EditOptions().WiseCutPaste && !several && !Has(formats, kMimeNonWholeWords) && !IsPictureMime(format))
    options |= eoSmartInsert;
  TClipLink link;
  // A file list with no local files but a web or mail address is inserted as a hyperlink that
  // shows the link's title.
  if (IsFilesMime(format) && LocalFiles(data).empty() && LinkFromUriList(data, link)) {
    THyperlinkCode code;
    code.Target = link.Target;
    PerformOperation(doc, acHyperlink, TActionArgs(&code, std::string_view(link.Title)));
    return h.LastSerial() != before;
  }
  if (IsFilesMime(format)) {
    const std::vector<std::filesystem::path> files = LocalFiles(data);
    if (files.empty()) return false;
    InsertFiles(doc, files, okPaste);
    return h.LastSerial() != before;
  }
  if (format == kMimeMozUrl) {
    // A link becomes a hyperlink field showing its title; unsafe targets paste nothing.
    if (!LinkFromClip(data, link)) return false;
    THyperlinkCode code;
    code.Target = link.Target;
    PerformOperation(doc, acHyperlink, TActionArgs(&code, std::string_view(link.Title)));
    return h.LastSerial() != before;
  }
  TFragment f;
  if (IsPictureMime(format)) {
    TMemory bytes;
    bytes.Append(data.data(), data.size());
    std::unique_ptr<TDocPicture> picture;
    try {
      // A load error is shown to the user and pastes nothing.
      picture = LoadPictureData(doc, PictureKindOfMime(format), std::move(bytes), 96);
    } catch (const TDataError& e) {
      ShowMessage(e.what(), TPromptIcon::Error);
      return false;
    }
    if (!picture) return false;
    // The object is registered before insertion so that its tag can carry the handle. It is freed
    // again when insertion records no step, or throws before recording one, so a failed paste
    // leaves no unused object behind.
    TDocObject* object = RegisterObject(doc, std::move(picture));
    AppendTag(f.Stream, object->TagKind(), object->Handle());
    try {
      PerformOperation(doc, acInsertFragment, TActionArgs(&f, int32_t(options), int32_t(okPaste), int32_t(1)));
    } catch (...) {
      if (DocObjects(doc).Contains(object) && h.LastSerial() == before) FreeObject(doc, object);
      throw;
    }
    if (h.LastSerial() == before && DocObjects(doc).Contains(object)) FreeObject(doc, object);
    return h.LastSerial() != before;
  }
  // Any paste marked plain, and any type that is not RTF, is read as text.
  if (plain || !IsRtfMime(format)) {
    std::u16string text = ClipboardText(data);
    // Pasted text takes the language and format at the caret.
    f = PlainTextFragment(doc, text, doc.CurrentFormat, doc.Selection.First().Start.Par);
  } else {
    // RTF is parsed silently from memory into a scratch document, and its content is then taken
    // into a fragment for doc.
    TDoc temp(true);
    TDocOpeningOptions o;
    o.SourceKind = 1;
    o.Format = fcRtf;
    o.Memory = reinterpret_cast<const uint8_t*>(data.data());
    o.MemoryLength = data.size();
    o.FileName = "clipboard.rtf";
    o.Silent = true;
    if (!OpenDocument(temp, o)) return false;
    f = TakeDocumentContent(temp, doc);
  }
  PerformOperation(doc, acInsertFragment, TActionArgs(&f, int32_t(options), int32_t(okPaste), int32_t(1)));
  return h.LastSerial() != before;
}

void TClipboardManager::ClipboardChanged() {
  // Nothing is recorded while history is off, during the program's own copy, or while this program
  // still owns the clipboard, so only other programs' content enters the history.
  if (!HistoryOn || MaxHistory <= 0 || copying_ || platform_.Owns()) return;
  const std::vector<std::string> formats = platform_.Formats();
  // Password managers mark what must not be remembered.
  if (Has(formats, kMimePasswordHint)) return;
  const std::string format = PreferredPasteFormatOf(formats);
  if (format.empty()) return;
  std::optional<std::string> data = platform_.Data(format);
  if (!data || data->empty() || data->size() > kMaxClipboardData) return;
  std::u16string text;
  const std::string textFormat = PreferredTextFormatOf(formats);
  if (!textFormat.empty()) {
    if (textFormat == format) {
      // 4 * 76 = 304 bytes always hold at least 76 UTF-8 characters (at most 4 bytes each). That
      // is enough for the 75-character caption to see that the text goes on and add "...".
      text = ClipboardText(data->substr(0, 4 * 76));
    } else if (std::optional<std::string> t = platform_.Data(textFormat)) {
      text = ClipboardText(t->substr(0, 4 * 76));
    }
  }
  TClipHistoryItem item;
  item.Format = format;
  item.Caption = HistoryCaption(text, IsPictureMime(format), clipCounter_);
  // The data goes to a fresh temporary file; if writing fails, the change is not recorded at all.
  item.File = NewTempPath("clip", ".dat");
  try {
    WriteFileAtomic(item.File, std::string_view(*data));
  } catch (const std::exception&) {
    return;
  }
  // Newest items go to the front; items beyond MaxHistory are removed from the back along with
  // their files.
  history_.insert(history_.begin(), std::move(item));
  while (int(history_.size()) > MaxHistory) DropHistoryItem(history_.size() - 1);
}

void TClipboardManager::DropHistoryItem(size_t i) {
  std::error_code ec;
  // The error code keeps a missing file from stopping the entry's removal.
  std::filesystem::remove(history_[i].File, ec);
  history_.erase(history_.begin() + std::ptrdiff_t(i));
}

void TClipboardManager::ClearHistory() {
  while (!history_.empty()) DropHistoryItem(history_.size() - 1);
}

bool TClipboardManager::PasteHistoryItem(TDoc& doc, int index) {
  if (index < 0 || index >= int(history_.size())) return false;
  // A local copy, so pastingItem_ does not point into history_, whose elements move whenever it
  // changes.
  TClipHistoryItem item = history_[size_t(index)];
  pastingItem_ = &item;
  bool done = false;
  // pastingItem_ is reset on a normal return and on an exception alike, so later pastes read the
  // clipboard again.
  try {
    done = Paste(doc);
  } catch (...) {
    pastingItem_ = nullptr;
    throw;
  }
  pastingItem_ = nullptr;
  // The pasted item moves to the front and the items before it shift back one: index 2 in
  // [A,B,C,D] gives [C,A,B,D]. This happens whether or not anything was inserted.
  std::rotate(history_.begin(), history_.begin() + index, history_.begin() + index + 1);
  return done;
}

bool TClipboardManager::MayClose() {
  // The user is asked only when this program still owns the clipboard and the last copy came from
  // an fcCod document. Cancel keeps the window open, No empties the clipboard, and any other
  // answer leaves it as it is.
  if (platform_.Owns() && lastCopyFormat_ == fcCod) {
    switch (Ask("The Windows clipboard contains uncoded data copied from an encrypted document. Do you want to leave that data available to other applications?",
                TPromptButtons::YesNoCancel, TPromptAnswer::Cancel)) {
      case TPromptAnswer::Cancel: return false;
      case TPromptAnswer::No: platform_.Clear(); break;
      default: break;
    }
  }
  return true;
}
