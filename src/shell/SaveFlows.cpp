// The save flows of the dispatcher: Save, Save As, Save Copy As, Save All,
// and the Open dialog.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/History.h"
#include "formats/Driver.h"
#include "model/Document.h"
#include "platform/FileDialogs.h"
#include "settings/OptionsHolder.h"
#include "shell/BackupFlows.h"
#include "shell/DocDispatcher.h"

namespace fs = std::filesystem;

namespace {
// Shortcut to the options record held by OptionsHolder.
TOptions& Opts() { return OptionsHolder().Options; }

// ODT and WRI are never offered for writing, even when their handler has a Write entry.
bool CanWrite(int format) { return format != fcOdt && format != fcWri && FormatHandlers(format).Write; }

// The Save dialog filters follow this order, and AskSaveName maps FilterIndex back through the
// same list, so both must come from this function.
std::vector<int> SaveFormats() {
  std::vector<int> out;
  for (int f = 0; f < kFormatCount; ++f)
    if (CanWrite(f)) out.push_back(f);
  return out;
}

// DefDocFmt is lowercased before the lookup; an unknown or unwritable extension falls back to RTF.
int DefaultSaveFormat() {
  std::string e = Opts().DefDocFmt;
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  int f = FormatOfExtension(e.c_str());
  return CanWrite(f) ? f : fcRtf;
}

std::string Shown(const TDoc& doc) { return doc.FileName.filename().string(); }

// 0 free, 1 locked by another program, 2 cannot be opened.
int FileState(const fs::path& p) {
  // O_NONBLOCK keeps the open from hanging on special files. A shared non-blocking flock fails
  // (state 1) while another process holds an exclusive lock.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 2;
  int state = ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 0 : 1;
  ::close(fd);
  return state;
}
}  // namespace

bool TDocDispatcher::AskLostFormatting(TDoc& doc, int format) {
  // After one Yes, later saves stop asking; SaveAs and SaveCopyAs clear the flag so that each new
  // format asks again.
  if (doc.File.LostFormattingAsked) return true;
  std::string lines = LostFormatting(doc, format);
  if (lines.empty()) return true;
  const char* name = kFormatInfo[format].DisplayName;
  TPromptAnswer a =
      Ask(Format("\"%s\" contains formatting which will be lost as a result of converting to format \"%s\".%s\r\r"
                 "Press \"Yes\" to save in format \"%s\".\rPress \"No\" to select another format.",
                 Shown(doc), name, "\rThe following formatting will be lost:\r" + lines, name),
          TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Warning);
  // Both No and a closed prompt return false, which sends the caller back to choosing a format.
  if (a != TPromptAnswer::Yes) return false;
  doc.File.LostFormattingAsked = true;
  return true;
}

bool TDocDispatcher::SaveTo(TDoc& doc, const fs::path& name, int format, bool copy) {
  TDocSavingOptions o;
  o.Format = format;
  o.FileName = name;
  o.Copy = copy;
  o.Supercompact = Opts().SuperCmpctSave;
  o.StoreCaret = Opts().SaveCaretPos;
  // The file about to be replaced is the document's own: keep a copy of it first.
  if (!copy && !IsUntitled(doc) && fs::absolute(name).lexically_normal() == doc.FileName &&
      !BackUpBeforeSaving(doc.FileName, ShowBackupOptions))
    return false;
  // Only a real save marks the history saved, deletes the safe copy and clears Modified; a copy
  // leaves the document's state alone, but both kinds enter the recent list.
  if (SaveDocument(doc, o) != srSaved) return false;
  if (!copy) {
    // UndoAfterSave is passed on to the history.
    HistoryOf(doc).Saved(Opts().UndoAfterSave);
    SafeCopyStore.Remove(doc);
    doc.SetModified(false);
  }
  Opts().RecentDocs.Add(fs::absolute(name).lexically_normal().string(), Opts().DocsToKeep);
  if (Windows) Windows->DocListChanged();
  return true;
}

bool TDocDispatcher::Save(TDoc& doc) {
  if (IsUntitled(doc)) return SaveAs(doc);
  // A read-only document is never written in place; the user is told why and given Save As.
  if (doc.File.ReadOnly) {
    ShowMessage(Format("Document \"%s\" was opened as read-only.", doc.FileName.string()), TPromptIcon::Information);
    return SaveAs(doc);
  }
  if (doc.File.FromCopy) {
    // A document opened from a copy is checked against its original file: a file locked by another
    // program or unopenable goes to Save As, and a free file needs confirmation, where Yes falls
    // through to the save below.
    switch (FileState(doc.FileName)) {
      case 1:
        ShowMessage(Format("File \"%s\" is used by another program.", doc.FileName.string()), TPromptIcon::Warning);
        return SaveAs(doc);
      case 2:
        ShowMessage(Format("Cannot open file \"%s\".", doc.FileName.string()), TPromptIcon::Error);
        return SaveAs(doc);
      default: {
        TPromptAnswer a = Ask(Format("Document \"%s\" has been edited by another application. Saving will discard "
                                     "all changes made to that document by the other application. Save document?",
                                     doc.FileName.string()),
                              TPromptButtons::YesNoCancel, TPromptAnswer::Cancel, TPromptIcon::Warning);
        if (a == TPromptAnswer::Cancel) return false;
        if (a == TPromptAnswer::No) return SaveAs(doc);
      }
    }
  }
  // An unwritable format, or a declined loss of formatting, sends the user to Save As instead.
  if (!CanWrite(doc.FileFormat) || !AskLostFormatting(doc, doc.FileFormat)) return SaveAs(doc);
  return SaveTo(doc, doc.FileName, doc.FileFormat, false);
}

namespace {
// The Save dialog loop shared by Save As and Save Copy As; the name and format or "".
fs::path AskSaveName(TDocDispatcher& d, TDoc& doc, const char* title, int& format) {
  // Without a dialog provider, nothing is asked, and the empty path means cancelled.
  if (!d.Dialogs) return {};
  std::vector<int> formats = SaveFormats();
  TFileDialogRequest r;
  r.Title = title;
  for (int f : formats) r.Filters.push_back(kFormatInfo[f].Filter);
  // FilterIndex is 1-based: with save formats {0, 2, 5} and a document in format 2, the second
  // filter is preselected.
  int want = CanWrite(doc.FileFormat) ? doc.FileFormat : DefaultSaveFormat();
  for (size_t i = 0; i < formats.size(); ++i)
    if (formats[i] == want) r.FilterIndex = int(i) + 1;
  fs::path name = doc.FileName;
  // Only a name in an unwritable format gets its extension swapped, for example report.odt
  // proposed as report.rtf when RTF is the default.
  if (!CanWrite(doc.FileFormat)) name.replace_extension(kFormatInfo[want].Extension);
  r.Folder = name.parent_path().string();
  r.FileName = name.string();
  for (;;) {
    std::string chosen = d.Dialogs->Save(r);
    if (chosen.empty()) return {};
    // The index is clamped into 1..count, so a dialog that returns 0 or an index past the end
    // still yields a valid format.
    format = formats[size_t(std::clamp(r.FilterIndex, 1, int(formats.size())) - 1)];
    fs::path p = fs::absolute(chosen).lexically_normal();
    // The extension of the chosen filter is added only when none was typed; a typed extension is
    // kept even if it belongs to another format.
    if (p.extension().empty()) p += std::string(".") + kFormatInfo[format].Extension;
    TDoc* other = d.FindOpen(p);
    // Saving over the document's own file is allowed; the name of another open document reopens
    // the dialog with the rejected name filled in.
    if (other && other != &doc) {
      ShowMessage(Format("You cannot overwrite open documents. A document with same name (\"%s\") is already open "
                         "from the same folder. You can either save the present document to a different name, or "
                         "retain the same name for this second document by saving it to a different folder.",
                         p.filename().string()),
                  TPromptIcon::Warning);
      r.FileName = p.string();
      continue;
    }
    return p;
  }
}
}  // namespace

bool TDocDispatcher::SaveAs(TDoc& doc) {
  for (;;) {
    int format = fcRtf;
    fs::path p = AskSaveName(*this, doc, "Save Document As", format);
    if (p.empty()) {
      // Cancelling clears the flag, so the next Save asks about lost formatting again.
      doc.File.LostFormattingAsked = false;
      return false;
    }
    bool askedBefore = doc.File.LostFormattingAsked;
    // The flag is cleared to force the question for the newly chosen format; on No, the earlier
    // answer is restored and the dialog is shown again.
    doc.File.LostFormattingAsked = false;
    if (!AskLostFormatting(doc, format)) {
      doc.File.LostFormattingAsked = askedBefore;
      continue;
    }
    return SaveTo(doc, p, format, false);
  }
}

bool TDocDispatcher::SaveCopyAs(TDoc& doc) {
  for (;;) {
    int format = fcRtf;
    fs::path p = AskSaveName(*this, doc, "Save Copy As...", format);
    if (p.empty()) return false;
    bool asked = doc.File.LostFormattingAsked;
    doc.File.LostFormattingAsked = false;
    bool go = AskLostFormatting(doc, format);
    // The flag is always restored, because a copy does not change the document's own format.
    doc.File.LostFormattingAsked = asked;
    if (!go) continue;
    return SaveTo(doc, p, format, true);
  }
}

bool TDocDispatcher::SaveAll() {
  // The loop walks a snapshot of order_, so changes to the list during a save do not disturb it;
  // the first failed or cancelled save stops the rest.
  for (TDoc* d : std::vector<TDoc*>(order_))
    if (d->Modified() && !Save(*d)) return false;
  return true;
}

void TDocDispatcher::OpenWithDialog() {
  if (!Dialogs) return;
  TFileDialogRequest r;
  r.Title = "Open";
  for (int f = 0; f < kFormatCount; ++f) r.Filters.push_back(kFormatInfo[f].Filter);
  r.Filters.push_back("All Document Types|*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt");
  r.Filters.push_back("All Files (*)|*");
  // The chosen filter and the folder of the first file picked are remembered in the options for
  // the next Open dialog.
  r.FilterIndex = Opts().OpenDocDlgFilter;
  r.Multiple = true;
  if (!Opts().OpenDoc_Files.Names().empty()) r.Folder = Opts().OpenDoc_Files.Names().front();
  std::vector<std::string> names = Dialogs->Open(r);
  if (names.empty()) return;
  Opts().OpenDocDlgFilter = r.FilterIndex;
  Opts().OpenDoc_Files.Add(fs::path(names.front()).parent_path().string(), Opts().DocsToKeep);
  // Opening stops at the first file that fails; the files after it are not tried.
  for (const std::string& n : names)
    if (!OpenByName(n)) break;
}
