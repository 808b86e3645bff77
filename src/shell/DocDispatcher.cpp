/*
 * Keeps the program's list of open documents and runs opening, creating, closing, projects,
 * sessions and safe copies. Documents are owned by docs_, while order_ holds the same pointers in
 * bar order, with the back one used as the fallback active document. The dispatcher registers
 * itself as the global instance and as the document host, so documents call back into it for
 * windows, modification and destruction. DispatchFlags bits are set only around a step, such as
 * reading, the opening sequence, a project or a session restore, and cleared afterwards, so other
 * code can tell why a document is being opened.
 */
#include "shell/DocDispatcher.h"

#include "shell/Project.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "base/TextCompare.h"
#include "editing/History.h"
#include "editing/PictureActions.h"
#include "formats/Driver.h"
#include "formats/Templates.h"
#include "layout/FieldsAtOpen.h"
#include "model/Document.h"
#include "platform/FileDialogs.h"
#include "settings/OptionsHolder.h"

namespace fs = std::filesystem;

namespace {
TDocDispatcher* g_dispatcher = nullptr;

constexpr const char* kPictureExtensions[] = {"jpg", "jpeg", "jpe", "png", "bmp", "gif", "tif",
                                              "tiff", "pcx", "tga", "pcd", "wmf", "emf"};

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ExtensionOf(const fs::path& p) {
  std::string e = p.extension().string();
  // Drops the leading dot and lowercases, e.g. "Photo.JPG" gives "jpg"; a name with no extension
  // gives an empty string.
  return Lower(e.empty() ? e : e.substr(1));
}

bool IsPictureFile(const fs::path& p) {
  std::string e = ExtensionOf(p);
  return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                     [&](const char* x) { return e == x; });
}

// Device and inode of an existing file.
bool FileId(const fs::path& p, dev_t& dev, ino_t& ino) {
  // Device plus inode identify a file however it is reached, so links and differently spelled
  // paths to one file compare equal.
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return false;
  dev = st.st_dev, ino = st.st_ino;
  return true;
}

TOptions& Opts() { return OptionsHolder().Options; }

std::string DisplayName(const TDoc& doc) { return doc.FileName.filename().string(); }

int DefaultFormat() {
  int f = FormatOfExtension(Lower(Opts().DefDocFmt).c_str());
  // An unknown DefDocFmt extension falls back to RTF.
  return f < 0 ? fcRtf : f;
}

std::string TemplateFor(int format) {
  const TOptions& o = Opts();
  switch (format) {
    case fcDoc: return o.Template_DOC;
    case fcDocx: return o.Template_DOCX;
    case fcCod: return o.Template_COD;
    case fcTxt: return o.Template_TXT;
    // RTF and every format without its own template setting share the RTF template.
    default: return o.Template_RTF;
  }
}

bool CanWrite(int format) { return format != fcOdt && format != fcWri && FormatHandlers(format).Write; }

fs::path DocumentsFolder() {
  const TOptions& o = Opts();
  // The chosen documents folder is used only when it is both enabled and non-empty; otherwise the
  // system documents folder.
  if (o.UseDocFolder && !o.DocFolder.empty()) return o.DocFolder;
  return OptionsHolder().Folders().Documents;
}
}  // namespace

TDocDispatcher* DocDispatcher() { return g_dispatcher; }

TDocDispatcher::TDocDispatcher() {
  g_dispatcher = this;
  SetDocHost(this);
}

TDocDispatcher::~TDocDispatcher() {
  // Set first so that CloseDoc skips list-change notifications while everything is torn down.
  terminating_ = true;
  // Documents still open go without questions; their safe copies stay.
  while (!order_.empty()) CloseDoc(*order_.back(), true);
  SetDocHost(nullptr);
  if (g_dispatcher == this) g_dispatcher = nullptr;
}

// --- TDocHost ---

TDocWindow* TDocDispatcher::CreateWindow(TDoc& doc) { return Windows ? Windows->CreateDocWindow(doc) : nullptr; }

void TDocDispatcher::StartCriticalAction(TDoc& doc) {
  criticalDoc_ = &doc;
  // Depth counts nested actions; only the most recent document is remembered.
  ++criticalDepth_;
}

void TDocDispatcher::FinishCriticalAction() {
  if (criticalDepth_ == 0) throw TError("CriticalActionDepth is 0 - TDocDispatcher.FinishCriticalAction");
  --criticalDepth_;
}

void TDocDispatcher::ModifiedChanged(TDoc&) {
  if (Windows) Windows->DocListChanged();
}

void TDocDispatcher::DocumentDestroyed(TDoc& doc) {
  // Clears pointers that would otherwise dangle once the document is gone.
  if (criticalDoc_ == &doc) criticalDoc_ = nullptr;
  if (startDoc_ == &doc) startDoc_ = nullptr;
}

// --- the list ---

TDoc* TDocDispatcher::ActiveDoc() const {
  if (Windows) {
    // The window's choice counts only while that document is still listed; otherwise the document
    // at the back of order_ is used.
    TDoc* d = Windows->ActiveDoc();
    if (d && std::find(order_.begin(), order_.end(), d) != order_.end()) return d;
  }
  return order_.empty() ? nullptr : order_.back();
}

void TDocDispatcher::Activate(TDoc& doc) {
  if (Windows) Windows->ActivateDoc(doc);
}

void TDocDispatcher::MoveDoc(TDoc& doc, int index) {
  auto it = std::find(order_.begin(), order_.end(), &doc);
  if (it == order_.end()) return;
  order_.erase(it);
  // The index counts positions after removal, e.g. index 10 with three remaining documents clamps
  // to 3, the end.
  index = std::clamp(index, 0, int(order_.size()));
  order_.insert(order_.begin() + index, &doc);
  if (Windows) Windows->DocListChanged();
}

TDoc* TDocDispatcher::FindOpen(const fs::path& name) const {
  fs::path full = fs::absolute(name).lexically_normal();
  dev_t dev;
  ino_t ino;
  bool exists = FileId(full, dev, ino);
  for (TDoc* d : order_) {
    // Titled documents are matched by device and inode when the searched file exists; every
    // document, untitled ones included, also matches by equal normalized path, which lets
    // UntitledName avoid names already in use.
    if (exists && !IsUntitled(*d)) {
      dev_t dd;
      ino_t di;
      if (FileId(d->FileName, dd, di) && dd == dev && di == ino) return d;
    }
    if (d->FileName == full) return d;
  }
  return nullptr;
}

bool TDocDispatcher::CanOpenAnother(bool quiet) const {
  if (DocCount() < kMaxDocs) return true;
  if (!quiet)
    ShowMessage(Format("In order to spare your system resources and to ensure that editing in Korvelin remains "
                       "fluid, no more than %d documents can be opened together. Please close some of the "
                       "presently opened documents before opening or creating any new document.",
                       kMaxDocs),
                TPromptIcon::Warning);
  return false;
}

// A document made from a template counts as untitled even when it already has a file name.
bool TDocDispatcher::IsUntitled(const TDoc& doc) { return doc.File.FromTemplate || doc.FileName.empty(); }

std::unique_ptr<TDoc> TDocDispatcher::MakeDoc() {
  auto doc = std::make_unique<TDoc>();
  doc->ViewMode = uint8_t(Opts().NewDoc_ViewMode);
  return doc;
}

void TDocDispatcher::Register(std::unique_ptr<TDoc> doc, bool show) {
  TDoc* d = doc.get();
  // Fields are filled before the document enters the lists and before any window is shown for it.
  FillFieldsWithoutResult(*d);
  docs_.push_back(std::move(doc));
  order_.push_back(d);
  ++openedCount_;
  if (Windows && show) {
    // A new window opens maximized only if the last closed document was maximized and the option
    // allows it.
    Windows->ShowDocWindow(*d, lastWasMaximized_ && Opts().NewDoc_Maximize);
    Windows->DocListChanged();
  }
}

void TDocDispatcher::AddRecent(const fs::path& name) {
  TOptions& o = Opts();
  o.RecentDocs.Add(name.string(), o.DocsToKeep);
}

// --- opening ---

bool TDocDispatcher::OpenByName(const fs::path& name) {
  // Project files, then picture extensions, are tried before the name is treated as a document.
  if (ExtensionOf(name) == "kdpr") return OpenProject(name);
  if (IsPictureFile(name)) return OpenPicture(name);
  return OpenDoc(name) != nullptr;
}

bool TDocDispatcher::OpenPicture(const fs::path& name) {
  if (!CanOpenAnother()) return false;
  auto doc = MakeDoc();
  if (!NewFromTemplate(*doc, OptionsHolder().Folders().Templates, TemplateFor(fcRtf))) return false;
  if (!InsertPictureFile(*doc, name)) return false;
  // The picture insertion is removed from undo so the new document starts with nothing to undo.
  HistoryOf(*doc).ClearUndo();
  // Named after the picture, but untitled: Save never writes over the picture.
  fs::path docName = fs::absolute(name).replace_extension(kFormatInfo[DefaultFormat()].Extension);
  if (FindOpen(docName))
    docName = UntitledName(DefaultFormat(), DocumentsFolder(), [this](const fs::path& p) { return FindOpen(p); });
  doc->FileName = docName.lexically_normal();
  doc->FileFormat = DefaultFormat();
  doc->File.FromTemplate = true;
  doc->SetModified(false);
  Register(std::move(doc), true);
  return true;
}

TDoc* TDocDispatcher::OpenDoc(const fs::path& name, TDocOpeningOptions options) {
  fs::path full = fs::absolute(name).lexically_normal();
  if (TDoc* open = FindOpen(full)) {
    Activate(*open);
    // During the opening sequence a second request for the same file just brings it forward
    // without asking.
    if (DispatchFlags & dfOpeningSequence) return open;
    std::string shown = full.string();
    TPromptAnswer a =
        Ask(Format("You are trying to open \"%s\". This document is already being edited in Korvelin.\rDo you "
                   "want to ignore all possible changes made to the currently open document and revert to the "
                   "version of \"%s\" that was last saved on your hard drive?",
                   shown, shown),
            TPromptButtons::YesNo, TPromptAnswer::No);
    // Any answer but Yes keeps the open copy and its edits.
    if (a != TPromptAnswer::Yes) {
      AddRecent(full);
      return open;
    }
    // The file is read first; the open copy goes only when that worked.
    auto fresh = MakeDoc();
    options.FileName = full;
    fresh->File.Close();
    open->File.Close();  // its lock would refuse the new read
    if (!OpenDocument(*fresh, options)) return nullptr;
    TDoc* f = fresh.get();
    Register(std::move(fresh), true);
    try {
      // The old copy is closed after the new one is registered; failures there are swallowed so
      // the caller still gets the freshly read document.
      CloseDoc(*open, true);
      SafeCopyStore.Remove(*open);
    } catch (const std::exception&) {
    }
    return f;
  }
  if (!CanOpenAnother()) return nullptr;
  auto doc = MakeDoc();
  options.FileName = full;
  std::error_code ec;
  // The reading flag brackets only the actual read and is cleared whether it succeeded or not.
  DispatchFlags |= dfReading;
  bool ok;
  // A missing Normal.rtf or Plain.rtf asked for inside the templates folder is built from the
  // template store instead of read from disk.
  if (!fs::exists(full, ec) && full.parent_path() == fs::path(OptionsHolder().Folders().Templates).lexically_normal() &&
      (full.filename() == "Normal.rtf" || full.filename() == "Plain.rtf")) {
    ok = NewFromTemplate(*doc, full.parent_path(), full.filename().string());
    if (ok) doc->FileName = full;
  } else {
    ok = OpenDocument(*doc, options);
  }
  DispatchFlags &= ~dfReading;
  if (!ok) return nullptr;
  auto caret = CaretPositions.find(full.string());
  if (caret != CaretPositions.end() && Opts().SaveCaretPos) {
    TPosition p = caret->second;
    // The saved caret is used only if its paragraph still exists; the character is clamped, e.g. a
    // stored 50 in a 20-character paragraph becomes 19.
    if (p.Par < doc->ParCount()) {
      p.Char = std::min(p.Char, doc->Par(p.Par)->CharCount() - 1);
      doc->Caret = p;
      doc->Selection.Set(TRange{p, p});
    }
  }
  AddRecent(full);
  TDoc* d = doc.get();
  // The untouched empty document of the start-up gives way to the first one opened.
  TDoc* replaced = (startDoc_ && order_.size() == 1 && order_[0] == startDoc_ && !startDoc_->Modified() &&
                    !HistoryOf(*startDoc_).CanUndo() && !HistoryOf(*startDoc_).CanRedo())
                       ? startDoc_
                       : nullptr;
  Register(std::move(doc), true);
  if (replaced) CloseDoc(*replaced, true);
  startDoc_ = nullptr;
  return d;
}

TDoc* TDocDispatcher::NewDoc(int format, const std::string& templateName) {
  if (!CanOpenAnother()) return nullptr;
  if (format < 0) format = DefaultFormat();
  auto doc = MakeDoc();
  std::string tmpl = templateName.empty() ? TemplateFor(format) : templateName;
  // With no template configured for the format, the plain RTF template is used.
  if (tmpl.empty()) tmpl = "Normal.rtf";
  if (!NewFromTemplate(*doc, OptionsHolder().Folders().Templates, tmpl)) return nullptr;
  doc->FileName = UntitledName(format, DocumentsFolder(), [this](const fs::path& p) { return FindOpen(p); });
  doc->FileFormat = format;
  // Marking it as from a template makes IsUntitled true, so Save must ask for a name.
  doc->File.FromTemplate = true;
  doc->SetModified(false);
  HistoryOf(*doc).ClearUndo();
  TDoc* d = doc.get();
  Register(std::move(doc), true);
  return d;
}

// --- closing ---

bool TDocDispatcher::QueryClose(TDoc& doc) {
  // An unmodified document closes silently, and any safe copy it has is deleted.
  if (!doc.Modified()) {
    SafeCopyStore.Remove(doc);
    return true;
  }
  Activate(doc);
  TPromptAnswer a = Ask(Format("Document \"%s\" has been modified. Save changes?", DisplayName(doc)),
                        TPromptButtons::YesNoCancel, TPromptAnswer::Cancel);
  // Cancel is also the default answer, so dismissing the prompt keeps the document open.
  if (a == TPromptAnswer::Cancel) return false;
  if (a == TPromptAnswer::No) {
    SafeCopyStore.Remove(doc);
    return true;
  }
  // With Yes the close goes ahead only if saving succeeds.
  return Save(doc);
}

bool TDocDispatcher::CloseDoc(TDoc& doc, bool withoutQuestions) {
  auto it = std::find(order_.begin(), order_.end(), &doc);
  if (it == order_.end()) return false;
  if (!withoutQuestions && !QueryClose(doc)) return false;
  // Closing without questions releases the safe copy instead of deleting it, so it can be found
  // again at the next start.
  if (withoutQuestions) SafeCopyStore.Release(doc);
  if (Windows) Windows->DocClosing(doc);
  // Closing the last document records whether it was maximized, which Register uses for the next
  // new window.
  if (order_.size() == 1 && Windows) lastWasMaximized_ = Windows->IsMaximized(doc);
  // The caret is remembered by file name so OpenDoc can restore it when this file is opened again.
  if (!IsUntitled(doc)) CaretPositions[doc.FileName.string()] = doc.Caret;
  order_.erase(std::find(order_.begin(), order_.end(), &doc));
  auto owned = std::find_if(docs_.begin(), docs_.end(), [&](const auto& p) { return p.get() == &doc; });
  std::unique_ptr<TDoc> victim = std::move(*owned);
  docs_.erase(owned);
  // The document is destroyed only after it has been removed from both lists.
  victim.reset();
  if (Windows && !terminating_) Windows->DocListChanged();
  return true;
}

bool TDocDispatcher::CloseAll(bool withoutQuestions) {
  // Closes from the back; the first refusal stops the loop and leaves the remaining documents
  // open.
  while (!order_.empty())
    if (!CloseDoc(*order_.back(), withoutQuestions)) return false;
  return true;
}

// --- projects ---

bool TDocDispatcher::OpenProject(const fs::path& name) {
  std::error_code ec;
  struct stat st;
  // Project files must be regular files of at most 1 MiB (1 << 20 = 1048576 bytes); the same limit
  // applies to the read below.
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20)) {
    ShowMessage(Format("Cannot open file \"%s\".", name.string()), TPromptIcon::Error);
    return false;
  }
  TMemory data;
  try {
    data.LoadFromFile(name, 1 << 20);
  } catch (const std::exception&) {
    ShowMessage(Format("Cannot open file \"%s\".", name.string()), TPromptIcon::Error);
    return false;
  }
  std::string text(reinterpret_cast<const char*>(data.Data()), data.Size());
  // Relative entries are resolved against the project file's folder.
  TProjectList list = ParseProject(text, fs::absolute(name).parent_path());
  if (!list.Valid) {
    ShowMessage(Format("Cannot open file \"%s\".", name.string()), TPromptIcon::Error);
    return false;
  }
  // Every document is asked about before any is closed, so a Cancel leaves all of them open; the
  // copy of the list guards against changes to order_ during the prompts.
  for (TDoc* d : std::vector<TDoc*>(order_))
    if (!QueryClose(*d)) return false;
  if (!CloseProject()) return false;
  CloseAll(true);
  project_ = fs::absolute(name).lexically_normal();
  DispatchFlags |= dfOpeningProject;
  TDoc* toActivate = nullptr;
  for (size_t i = 0; i < list.Paths.size(); ++i) {
    // Entries that fail to open are skipped; the active index still refers to the entry's position
    // in the list.
    TDoc* d = OpenDoc(list.Paths[i]);
    if (d && int(i) == list.Active) toActivate = d;
  }
  DispatchFlags &= ~dfOpeningProject;
  if (toActivate) Activate(*toActivate);
  return true;
}

bool TDocDispatcher::SaveProject(const fs::path& name) {
  std::string text;
  TDoc* active = ActiveDoc();
  // One absolute path per line, the active one prefixed with '*', e.g. "*a.rtf\nb.txt\n"; untitled
  // documents are left out.
  for (TDoc* d : order_) {
    if (IsUntitled(*d)) continue;
    if (d == active) text += '*';
    text += d->FileName.string() + "\n";
  }
  try {
    // Written atomically, so a failed write leaves the old project file in place.
    WriteFileAtomic(name, text);
  } catch (const std::exception&) {
    ShowMessage(Format("Cannot create file \"%s\".", name.string()), TPromptIcon::Error);
    return false;
  }
  project_ = fs::absolute(name).lexically_normal();
  return true;
}

bool TDocDispatcher::CloseProject() {
  project_.clear();
  return true;
}

// --- safe copies ---

bool TDocDispatcher::FindSafeCopies() {
  safeCopies_ = SafeCopyStore.FindOrphans();
  return !safeCopies_.empty();
}

int TDocDispatcher::WriteSafeCopies() {
  int n = 0;
  for (TDoc* d : order_) {
    // Unmodified and hidden documents get no safe copy.
    if (!d->Modified() || d->Hidden()) continue;
    TUndoHistory& h = HistoryOf(*d);
    // An existing copy is rewritten only after further changes.
    if (SafeCopyStore.Has(*d) && !h.ChangedSinceSafeCopy) continue;
    if (SafeCopyStore.Write(*d)) {
      h.SafeCopyWritten();
      ++n;
    }
  }
  return n;
}

void TDocDispatcher::SafeCopyTick(int64_t nowMs) {
  int minutes = Opts().AutoSave;
  if (minutes <= 0) return;
  // The first tick only sets the baseline, e.g. with AutoSave 5 the first copies are written once
  // 300000 ms have passed since then.
  if (lastSafeCopyMs_ < 0) lastSafeCopyMs_ = nowMs;
  if (nowMs - lastSafeCopyMs_ < int64_t(minutes) * 60000) return;
  lastSafeCopyMs_ = nowMs;
  WriteSafeCopies();
}

TDoc* TDocDispatcher::RestoreSafeCopy(const fs::path& copy) {
  if (!CanOpenAnother()) return nullptr;
  auto doc = MakeDoc();
  TDocOpeningOptions o;
  o.FileName = copy;
  o.Format = fcRtf;
  o.Strict = true;
  o.Silent = true;
  // Safe copies are read strictly as RTF with no prompts.
  if (!OpenDocument(*doc, o)) return nullptr;  // the copy stays for another try
  doc->File.Close();
  int format = doc->Settings.OriginalFormat;
  if (!IsFormatCode(format)) format = fcRtf;
  fs::path original = doc->Settings.OriginalName;
  std::error_code ec;
  // The document stays titled only when its recorded original is an absolute path to an existing
  // regular file.
  bool titled = !original.empty() && original.is_absolute() && fs::is_regular_file(original, ec);
  // A missing, relative or already open original gets a fresh untitled name in the documents
  // folder.
  if (original.empty() || !original.is_absolute() || FindOpen(original))
    original = UntitledName(format, DocumentsFolder(), [this](const fs::path& p) { return FindOpen(p); });
  doc->FileName = original.lexically_normal();
  doc->FileFormat = format;
  doc->File.FromTemplate = !titled;
  // The original name and format are cleared from the document settings once they have been used.
  doc->Settings.OriginalName.clear();
  doc->Settings.OriginalFormat = -1;
  // Marked modified so the restored content must be saved or explicitly discarded.
  doc->SetModified(true);
  TDoc* d = doc.get();
  // The restored document takes over this copy file.
  SafeCopyStore.Adopt(*d, copy);
  Register(std::move(doc), true);
  return d;
}

fs::path TDocDispatcher::EmergencySave(TDoc& doc) {
  // Formats that cannot be written (ODT, WRI or no writer) are saved as RTF instead.
  int format = CanWrite(doc.FileFormat) ? doc.FileFormat : fcRtf;
  fs::path folder = IsUntitled(doc) ? DocumentsFolder() : doc.FileName.parent_path();
  std::string stem = Format("%s_Emergency saving", doc.FileName.stem().string());
  std::string ext = std::string(".") + kFormatInfo[format].Extension;
  std::error_code ec;
  fs::path target = folder / (stem + ext);
  // E.g. "Report_Emergency saving.rtf", then "Report_Emergency saving (2).rtf" and so on up to
  // 999; past that the last name is used even if it exists.
  for (int i = 2; fs::exists(target, ec) && i < 1000; ++i) target = folder / (stem + Format(" (%d)", i) + ext);
  TDocSavingOptions o;
  // Saved as a copy, with the given target name and format.
  o.Copy = true;
  o.Format = format;
  o.FileName = target;
  try {
    if (SaveDocument(doc, o) == srSaved) return target;
  } catch (const std::exception&) {
  }
  ShowMessage(Format("Error writing file \"%s\".", target.string()), TPromptIcon::Error);
  // An empty path tells the caller that nothing was written.
  return {};
}

// --- the opening sequence ---

void TDocDispatcher::RunOpeningSequence(const TOpeningContext& c) {
  DispatchFlags |= dfOpeningSequence;
  TOptions& o = Opts();
  if (!c.DontSaveSettings) EnsureTemplates(OptionsHolder().Folders().Templates);
  if (!safeCopies_.empty()) {
    if (Windows) Windows->ShowMainWindow();
    TPromptAnswer a = Ask(Format("Korvelin has found Safe Copies (%d). Restore documents?", int(safeCopies_.size())),
                          TPromptButtons::YesNo, TPromptAnswer::Yes);
    std::error_code ec;
    for (const fs::path& p : safeCopies_) {
      // Yes restores every copy; No deletes every copy file.
      if (a == TPromptAnswer::Yes)
        RestoreSafeCopy(p);
      else
        fs::remove(p, ec);
    }
    safeCopies_.clear();
  }
  // Sessions reload only for start modes 0 and 1.
  if (c.StartMode <= 1 && o.ReloadDocs && !o.DocsToReload.empty()) {
    DispatchFlags |= dfRestoringSession;
    const TDataFolderPaths& folders = OptionsHolder().Folders();
    TFileNameCodec codec{folders.Documents, folders.ProgramDrive, folders.Portable};
    TDoc* toActivate = nullptr;
    std::string active = codec.Decode(o.ReloadDoc_ToActivate);
    size_t start = 0;
    // Entries are semicolon-separated; e.g. "a;b" yields "a" and then "b", after which start is 4,
    // past the length 3, and the loop ends.
    while (start <= o.DocsToReload.size()) {
      size_t end = o.DocsToReload.find(';', start);
      if (end == std::string::npos) end = o.DocsToReload.size();
      std::string entry = codec.Decode(o.DocsToReload.substr(start, end - start));
      start = end + 1;
      std::error_code ec;
      // Empty entries and files that no longer exist are skipped without a message.
      if (entry.empty() || !fs::exists(entry, ec)) continue;
      TDocOpeningOptions opt;
      opt.Silent = true;
      TDoc* d = OpenDoc(entry, opt);
      if (d && entry == active) toActivate = d;
    }
    if (toActivate) Activate(*toActivate);
    DispatchFlags &= ~dfRestoringSession;
  }
  if (c.StartMode == 1 || c.StartMode == 2)
    for (const std::string& name : c.Documents)
      if (!OpenByName(name)) break;
  if (c.StartMode == 2) {
    if (!order_.empty()) ShowMessage("Printing is not available yet.", TPromptIcon::Information);
    if (Windows) Windows->Quit();
  }
  // A blank document is made only when nothing opened, the mode is below 2, the option asks for
  // one and the caller does not forbid it; it is remembered so the first real document can replace
  // it.
  if (order_.empty() && c.StartMode < 2 && o.NewDocAtStartUp && !c.DontCreateNewDoc) startDoc_ = NewDoc();
  DispatchFlags &= ~dfOpeningSequence;
}

void TDocDispatcher::StoreSession() {
  TOptions& o = Opts();
  if (!o.ReloadDocs) return;
  const TDataFolderPaths& folders = OptionsHolder().Folders();
  TFileNameCodec codec{folders.Documents, folders.ProgramDrive, folders.Portable};
  std::string list;
  for (TDoc* d : order_) {
    if (IsUntitled(*d)) continue;
    // Writes the list read back by RunOpeningSequence: encoded names joined by ';', untitled
    // documents left out.
    if (!list.empty()) list += ';';
    list += codec.Encode(d->FileName.string());
  }
  o.DocsToReload = list;
  TDoc* active = ActiveDoc();
  // An untitled or missing active document is stored as an empty string.
  o.ReloadDoc_ToActivate = active && !IsUntitled(*active) ? codec.Encode(active->FileName.string()) : "";
}
