/*
 * Writes copies of documents, in their own format when it can be written and RTF otherwise, into a
 * ZIP archive or as separate files, and hands files to the desktop's mail program.
 * AttachmentFormat and AttachmentName fix each copy's format and name; SaveCopy renders a copy
 * into memory, which SaveDocsIntoZip adds to an archive and SendDocsByEmail writes into a private
 * temporary folder. The command entry points choose the active document or all open ones through
 * Targets, and failures surface as TError.
 */
#include "shell/ZipAndMail.h"

#include <system_error>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Memory.h"
#include "base/Prompt.h"
#include "base/TempFolder.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/zip/ZipFile.h"
#include "model/Document.h"
#include "platform/FileDialogs.h"
#include "platform/XdgTools.h"
#include "shell/DocDispatcher.h"

namespace fs = std::filesystem;

int AttachmentFormat(const TDoc& doc) {
  int f = doc.FileFormat;
  // An invalid format code, or one without a writer, falls back to RTF.
  return IsFormatCode(f) && FormatHandlers(f).Write ? f : fcRtf;
}

std::string AttachmentName(const TDoc& doc) {
  std::string stem = doc.FileName.stem().string();
  // An unnamed document is called Document, with its format's extension.
  if (stem.empty()) stem = "Document";
  return stem + "." + kFormatInfo[AttachmentFormat(doc)].Extension;
}

namespace {
// Saves a copy into memory in the attachment format; any result but srSaved throws, naming the
// attachment.
TMemory SaveCopy(TDoc& doc) {
  TMemory data;
  TDocSavingOptions save;
  save.Memory = &data;
  save.Copy = true;
  save.Format = AttachmentFormat(doc);
  if (SaveDocument(doc, save) != srSaved)
    throw TError(Format("The document \"%s\" could not be saved.", AttachmentName(doc)));
  return data;
}

// Empty when there is no active document.
std::vector<TDoc*> Targets(TDocDispatcher& d, bool all) {
  if (all) return d.OpenDocs();
  TDoc* doc = d.ActiveDoc();
  return doc ? std::vector<TDoc*>{doc} : std::vector<TDoc*>{};
}
}  // namespace

void SaveDocsIntoZip(const std::vector<TDoc*>& docs, const fs::path& zip) {
  TZipFile archive;
  bool ok = archive.Open(zip);
  // After the first failed add no further copies are made; a TError from SaveCopy leaves the loop
  // at once.
  for (TDoc* doc : docs) {
    if (!ok) break;
    TMemory data = SaveCopy(*doc);
    ok = archive.AddData(AttachmentName(*doc), std::span<const uint8_t>(data.Data(), data.Size()), false,
                         std::time(nullptr));
  }
  // Closing writes the archive in place only when everything before succeeded.
  if (!archive.Close() || !ok)
    throw TError(archive.Error().empty() ? Format("Cannot create file \"%s\".", zip.string()) : archive.Error());
}

// Nothing happens with no documents, no dialog service, or an empty answer from the save dialog.
void SaveAsZip(TDocDispatcher& d, bool all) {
  std::vector<TDoc*> docs = Targets(d, all);
  if (docs.empty() || !d.Dialogs) return;
  TFileDialogRequest request;
  request.Title = all ? "Save All As Zip" : "Save As Zip";
  request.Filters = {"Zip Archives (*.zip)|*.zip"};
  const TDoc& first = *docs.front();
  if (first.FileName.has_parent_path()) request.Folder = first.FileName.parent_path().string();
  // Several documents under all suggest Documents.zip; otherwise the first document's attachment
  // name with .zip as extension.
  request.FileName = (all && docs.size() > 1 ? std::string("Documents") : fs::path(AttachmentName(first)).stem().string()) + ".zip";
  std::string chosen = d.Dialogs->Save(request);
  if (chosen.empty()) return;
  fs::path zip(chosen);
  if (zip.extension().empty()) zip += ".zip";
  SaveDocsIntoZip(docs, zip);
}

void SendByEmail(TDocDispatcher& d, bool all, bool zipped) {
  std::vector<TDoc*> docs = Targets(d, all);
  if (!docs.empty()) SendDocsByEmail(docs, zipped);
}

// The zipped branch reads docs.front(), so docs must not be empty; SendByEmail checks that before
// calling.
std::vector<std::string> SendDocsByEmail(const std::vector<TDoc*>& docs, bool zipped) {
  // A folder of its own keeps the attachments under their own names.
  fs::path folder = NewTempPath("mail");
  std::error_code ec;
  // Errors from creating the folder or restricting it to the owner are collected in ec and not
  // checked.
  fs::create_directories(folder, ec);
  fs::permissions(folder, fs::perms::owner_all, ec);
  std::vector<std::string> files;
  if (zipped) {
    fs::path zip = folder / ((docs.size() > 1 ? std::string("Documents") : fs::path(AttachmentName(*docs.front())).stem().string()) + ".zip");
    SaveDocsIntoZip(docs, zip);
    files.push_back(zip.string());
  } else {
    for (TDoc* doc : docs) {
      fs::path file = folder / AttachmentName(*doc);
      // Equal attachment names get numbers: two Letter.rtf become Letter.rtf and Letter (2).rtf.
      for (int n = 2; fs::exists(file, ec); ++n)
        file = folder / (fs::path(AttachmentName(*doc)).stem().string() + " (" + std::to_string(n) + ")" +
                         fs::path(AttachmentName(*doc)).extension().string());
      TMemory data = SaveCopy(*doc);
      data.SaveToFile(file);
      files.push_back(file.string());
    }
  }
  // A tool that could not start and one that exits non-zero get different messages; the saved
  // files stay in the folder either way.
  TToolResult r = XdgEmail(files);
  if (!r.Started)
    throw TError("No e-mail program can be started: the xdg-email tool (package xdg-utils) is missing.");
  if (r.ExitCode != 0)
    throw TError(
        "No e-mail program is set up for your account. Choose one in your desktop's default applications, "
        "or attach the saved document to a message yourself.");
  return files;
}
