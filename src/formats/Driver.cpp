/*
 * Fills a document from a file or memory block and writes it back, wrapping each format's reader
 * or writer with the work all formats share. Opening locks the file, offering a private copy when
 * another holder has it. It then picks the format by request or detection, may apply a template,
 * runs the reader into a TReadContext, and calls FinishReading to place collected stories and
 * rebuild sections, numbering and fields. Saving writes through a frame that is committed last,
 * then reopens and locks the new file. A failed open resets the document to one empty paragraph
 * and one section.
 */
#include "formats/Driver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "base/TempFolder.h"
#include "formats/Detect.h"
#include "formats/Templates.h"
#include "formats/html/HtmlExporter.h"
#include "model/AutoLists.h"
#include "model/FieldResults.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/Sections.h"
#include "model/StyleManager.h"

namespace {
// Packages are read whole; anything larger is not a document we can hold.
constexpr size_t kMaxPackageSize = size_t(1) << 30;

std::string NameOf(const std::filesystem::path& p) { return p.string(); }

// tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1; localtime_r fills the
// caller's struct rather than a shared one.
TDocDate Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Opens and locks `path` for the document. Returns the descriptor, or -1 when
// the user gave up; sets readOnly when only reading was allowed.
int OpenLocked(const std::filesystem::path& path, bool wantReadOnly, bool& readOnly, bool& locked) {
  // Each pass follows a Retry answer; readOnly is reset so a previous pass's read-only fallback
  // does not carry over.
  for (;;) {
    readOnly = wantReadOnly;
    int fd = ::open(path.c_str(), (wantReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    // When write access is refused by permissions or a read-only filesystem, the file is opened
    // for reading instead, and readOnly reports whether that worked.
    if (fd < 0 && !wantReadOnly && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      readOnly = fd >= 0;
    }
    struct stat st;
    // Directories and other non-regular files are closed and treated as failures, with errno set
    // to EISDIR for all of them.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      fd = -1;
      errno = EISDIR;
    }
    if (fd >= 0) {
      // Another instance holding the file is the sharing-violation case.
      locked = ::flock(fd, (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      return fd;
    }
    if (Ask(Format("Cannot open file \"%s\".", NameOf(path)), TPromptButtons::RetryCancel, TPromptAnswer::Cancel,
            TPromptIcon::Error) != TPromptAnswer::Retry)
      return -1;
  }
}

// Copies a locked file into the private temporary folder and opens the copy.
int OpenCopy(TDoc& doc, const std::filesystem::path& path) {
  // Each pass copies to a fresh temporary path. Success records the copy and sets FromCopy, which
  // makes OpenDocument close the handle after reading.
  for (;;) {
    std::filesystem::path copy = NewTempPath("copy", path.extension().string());
    std::error_code ec;
    if (std::filesystem::copy_file(path, copy, ec)) {
      int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        doc.File.TempCopy = copy;
        doc.File.FromCopy = true;
        return fd;
      }
    }
    if (Ask(Format("Error making a copy of file \"%s\".", NameOf(path)), TPromptButtons::RetryCancel,
            TPromptAnswer::Cancel, TPromptIcon::Error) != TPromptAnswer::Retry)
      return -1;
  }
}

// Story 0 is the main text. Each collected list for stories 1 to 3 is inserted at the end of its
// own story, at StoryFirst plus that story's current count. The list is then cleared.
void TakeStories(TReadContext& c) {
  TDoc& doc = c.Doc;
  for (int story = 1; story < 4; ++story) {
    auto& list = c.Stories[story];
    if (list.empty()) continue;
    int32_t at = doc.StoryFirst(story) + doc.StoryParCount[story];
    doc.InsertPars(at, std::move(list), story);
    list.clear();
  }
}

// The main text ends with exactly one final paragraph mark: an empty
// paragraph left behind by the reader after the last one goes.
void TrimMainText(TDoc& doc) {
  int32_t n = doc.StoryParCount[stMain];
  // An empty main text gets one finished empty paragraph, so the document never holds zero main
  // paragraphs.
  if (n == 0) {
    auto p = doc.NewPar();
    p->Finish();
    std::vector<std::unique_ptr<TPar>> one;
    one.push_back(std::move(p));
    doc.InsertPars(0, std::move(one), stMain);
    return;
  }
  TPar* last = doc.Par(n - 1);
  if (last->CharCount() > 0) return;
  // An unfinished paragraph after the last mark: dropped when it holds
  // nothing, finished when it holds range marks or follows a section break.
  bool holdsRanges = false;
  TStreamScanner s(last->Content);
  TStreamItem it;
  while (s.Next(it)) holdsRanges |= it.IsTag && IsRangeTag(it.Kind);
  // For "a¶" followed by an empty paragraph with no range tags, the empty one is removed. It is
  // finished instead when it is the only paragraph, holds range tags, or the one before ends in a
  // section break.
  if (n > 1 && !holdsRanges && doc.Par(n - 2)->EndChar() == scParMark)
    doc.RemovePars(n - 1, 1);
  else
    last->Finish();
}

// Cuts the main text into sections after each paragraph that ends in a section break, with the
// last paragraph always closing one. Five paragraphs with a break ending paragraph 1 give ranges
// {0,1} and {2,4}. Existing TSection objects take these bounds in order.
void RebuildSectionRanges(TDoc& doc) {
  doc.SectionRanges.clear();
  int32_t first = 0;
  int32_t n = doc.StoryParCount[stMain];
  size_t section = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (doc.Par(i)->EndChar() == ccSectionBreak || i == n - 1) {
      doc.SectionRanges.push_back({first, i});
      if (section < doc.Sections.size()) {
        doc.Sections[section]->FirstPar = first;
        doc.Sections[section]->LastPar = i;
      }
      ++section;
      first = i + 1;
    }
  }
  // A reader that made more sections than breaks: the extra ones are empty.
  while (doc.Sections.size() > doc.SectionRanges.size() && doc.Sections.size() > 1) doc.Sections.pop_back();
}
}  // namespace

namespace {
// Empty until SetTemplateFinder is called; it is tested before each call.
TTemplateFinder g_templateFinder;
// A template is opened inside an open; it takes no template itself.
thread_local int g_templateDepth = 0;

// Step 11 of opening: the template of a format without formatting of its own.
void ApplyTemplate(TReadContext& context, int format) {
  // Opening the template calls OpenDocument, which for a plain-text or Write template file would
  // come back here. The thread-local depth stops that nesting.
  if (g_templateDepth > 0) return;
  ++g_templateDepth;
  // The destructor lowers the depth on every exit, including early returns and exceptions thrown
  // by OpenDocument.
  struct TLeave {
    ~TLeave() { --g_templateDepth; }
  } leave;
  TDoc tmpl(true);
  bool read = false;
  std::filesystem::path path = g_templateFinder ? g_templateFinder(format) : std::filesystem::path();
  std::error_code ec;
  // A missing path, a path that is not a regular file, or a failed open all fall back to the
  // built-in template.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    TDocOpeningOptions o;
    o.FileName = path;
    o.ReadOnly = true;
    o.Silent = true;
    read = OpenDocument(tmpl, o);
  }
  if (!read) {
    // The built-in resource is PLAIN for plain text and NORMAL otherwise, always read as RTF from
    // memory; if even that fails, the document keeps its own defaults and no start formats are
    // set.
    std::string_view builtIn = TemplateResource(format == fcTxt ? "PLAIN" : "NORMAL");
    TDocOpeningOptions o;
    o.SourceKind = 1;
    o.Format = fcRtf;
    o.FileName = format == fcTxt ? "Plain.rtf" : "Normal.rtf";
    o.Memory = reinterpret_cast<const uint8_t*>(builtIn.data());
    o.MemoryLength = builtIn.size();
    if (!OpenDocument(tmpl, o)) return;
  }
  TDoc& doc = context.Doc;
  // Only the style sheet, the first section's page setup and the first template paragraph's
  // formats are taken; the reader then starts unformatted text from StartChar and StartPar.
  doc.StyleList->CopyFrom(*tmpl.StyleList);
  doc.Sections.front()->Page = tmpl.Sections.front()->Page;
  context.HasStartFormats = true;
  context.StartChar = tmpl.Par(0)->StartFormat();
  context.StartPar = tmpl.Par(0)->Format;
}
}  // namespace

void SetTemplateFinder(TTemplateFinder finder) { g_templateFinder = std::move(finder); }

TReadContext::TReadContext(TDoc& doc, TDocOpeningOptions& options, int format)
    : Doc(doc), Options(options), Format(format) {}
TReadContext::~TReadContext() = default;

void ResetDocument(TDoc& doc) {
  // The paragraph list and story counts are emptied before the single finished paragraph is
  // inserted. Ranges, lists, sections and selection are then cleared, leaving one section over
  // paragraph 0.
  doc.Paragraphs.clear();
  for (auto& c : doc.StoryParCount) c = 0;
  auto p = doc.NewPar();
  p->Finish();
  std::vector<std::unique_ptr<TPar>> one;
  one.push_back(std::move(p));
  doc.InsertPars(0, std::move(one), stMain);
  doc.Ranges.clear();
  doc.AutoLists.clear();
  doc.InsertedLists.clear();
  doc.Sections.clear();
  doc.Sections.push_back(std::make_unique<TSection>(&doc));
  doc.SectionRanges.assign(1, {0, 0});
  doc.Selection.Reset();
  doc.Caret = TPosition();
}

void FinishReading(TReadContext& c) {
  TDoc& doc = c.Doc;
  // Document-wide settings of the first section hold for all.
  if (!doc.Sections.empty()) {
    const TPageBlock& first = doc.Sections[0]->Page;
    for (size_t i = 1; i < doc.Sections.size(); ++i) {
      doc.Sections[i]->Page.MirrorMargins = first.MirrorMargins;
      doc.Sections[i]->Page.FacingPages = first.FacingPages;
    }
  }
  // Trimming runs before the other stories are appended, so the main-text count used for their
  // insertion point is already final.
  TrimMainText(doc);
  TakeStories(c);
  // The style sheet read: built-in styles known by name, broken links cut.
  StyleManager().Register(*doc.StyleList);
  RebuildSectionRanges(doc);
  for (int32_t i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Normalize();
  RenumberDocument(doc);
  // Results that depend on the clock, the pages or the file are computed anew.
  MarkAutomaticFields(doc);
  c.Options.ParCount = doc.StoryParCount[stMain];
  // Caret: where the file says, clamped into the main text.
  if (c.CaretPar >= 0) {
    // The caret is clamped into the main text: CaretPar 50 in a 10-paragraph text becomes 9, and
    // CaretChar is held within that paragraph's characters.
    int32_t par = std::clamp(c.CaretPar, 0, doc.StoryParCount[stMain] - 1);
    int32_t ch = std::clamp(c.CaretChar, 0, doc.Par(par)->CharCount() - 1);
    doc.Caret = TPosition(par, ch);
  } else {
    doc.Caret = TPosition();
  }
  doc.Selection.Set(TRange(doc.Caret));
}

bool OpenDocument(TDoc& doc, TDocOpeningOptions& options) {
  const bool fromFile = options.SourceKind == 0;
  const std::string name = NameOf(options.FileName);
  std::unique_ptr<TReadFrame> frame;
  int fd = -1;
  int requested = options.Format;
  // The caller's code is kept in requested, and options.Format is marked as failed, so any return
  // before the end reports failure.
  options.Format = fcNone;
  try {
    if (fromFile) {
      bool readOnly = false, locked = false;
      fd = OpenLocked(options.FileName, options.ReadOnly, readOnly, locked);
      if (fd < 0) return false;
      doc.File.Handle = fd;
      doc.File.ReadOnly = readOnly;
      // When another holder has the file, the original handle is closed. Unless Silent is set, the
      // user must agree before a private copy is opened in its place; Silent copies without
      // asking.
      if (locked) {
        doc.File.Close();
        if (!options.Silent &&
            Ask(Format("File \"%s\" is used by another program. Make a copy?", name), TPromptButtons::YesNo,
                TPromptAnswer::No) != TPromptAnswer::Yes)
          return false;
        fd = OpenCopy(doc, options.FileName);
        if (fd < 0) return false;
        doc.File.Handle = fd;
      }
      struct stat st;
      ::fstat(fd, &st);
      frame = std::make_unique<TReadFrame>(fd, uint64_t(st.st_size), name);
    } else {
      frame = std::make_unique<TReadFrame>(options.Memory, options.MemoryLength, name);
    }

    const uint8_t* block = frame->Buffer();
    size_t blockSize = frame->Limit();
    uint64_t size = frame->FileSize();
    TReadContext context(doc, options, fcNone);
    // Packages and compound files are examined whole.
    if (LooksLikeZip(block, blockSize) || LooksLikeCompoundFile(block, blockSize)) {
      context.Whole = frame->ReadRest(kMaxPackageSize);
      frame->Rewind();
      block = frame->Buffer();
      blockSize = frame->Limit();
    }
    TFileProbe probe(context.Whole.Data(), context.Whole.Size());
    int format;
    // No valid requested code means detection. A matching request is used as is. A mismatch fails
    // under Strict, is detected silently for memory, and for a file asks whether to detect,
    // failing on No.
    if (!IsFormatCode(requested)) {
      format = DetectFormat(block, blockSize, size, probe);
    } else if (MatchesFormat(requested, block, blockSize, size, probe)) {
      format = requested;
    } else if (options.Strict) {
      return false;
    } else if (!fromFile) {
      format = DetectFormat(block, blockSize, size, probe);
    } else if (Ask(Format("File \"%s\" is not a valid file in format \"%s\". Attempt to detect real format of "
                          "the file?",
                          name, kFormatInfo[requested].DisplayName),
                   TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Warning) == TPromptAnswer::Yes) {
      format = DetectFormat(block, blockSize, size, probe);
    } else {
      return false;
    }
    // A plain-text result containing control bytes asks the user first unless ForcePlainText is
    // set; any answer but Yes fails the open.
    if (format == fcTxt && !options.ForcePlainText && HasBinaryBytes(block, blockSize) &&
        Ask(Format("File \"%s\" does not seem to be a valid text document in any of the formats supported by "
                   "Korvelin. Would you still like to open it in Korvelin as a plain text document?",
                   name),
            TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
      return false;

    const TFormatHandlers& h = FormatHandlers(format);
    if (!h.Read) {
      ShowMessage(Format("This version of Korvelin cannot open documents in the \"%s\" format yet.",
                         kFormatInfo[format].DisplayName),
                  TPromptIcon::Warning);
      return false;
    }
    context.Format = format;
    // The template applies only to files read as plain text or Write, and before the reader runs,
    // so the reader sees its start formats; memory blocks, such as the built-in template itself,
    // take none.
    if (fromFile && (format == fcTxt || format == fcWri)) ApplyTemplate(context, format);
    h.Read(context, *frame);
    FinishReading(context);

    if (fromFile) {
      doc.File.SizeAtOpen = size;
      // Opening from a template leaves the document untitled: FileName is not set, the file is
      // closed and the document is marked modified.
      if (options.FromTemplate) {
        doc.File.FromTemplate = true;
        doc.File.Close();
        doc.SetModified(true);
      } else {
        doc.FileName = std::filesystem::absolute(options.FileName).lexically_normal();
        // Read-only and copied files keep no handle; a writable original stays open and keeps its
        // lock.
        if (doc.File.ReadOnly || doc.File.FromCopy) {
          ::close(doc.File.Handle);
          doc.File.Handle = -1;
        }
      }
    }
    doc.FileFormat = format;
    options.Format = format;
    // The model keeps no revisions: opening accepts them, and says so.
    if (context.TrackedChanges && fromFile && !options.FromTemplate)
      ShowMessage("The changes tracked in this document have been accepted; the deleted text is not kept.",
                  TPromptIcon::Warning);
    return true;
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    if (fromFile) ShowMessage(Format("Error opening document \"%s\".", name), TPromptIcon::Error);
  }
  // Reached only through an exception: the file is closed and the document emptied. TAbort shows
  // no message, and other exceptions show one only for files.
  doc.File.Close();
  ResetDocument(doc);
  options.Format = fcNone;
  return false;
}

int SaveDocument(TDoc& doc, const TDocSavingOptions& options) {
  int format = options.Format;
  // ODT and Write are refused before handlers are looked up, unless the save is a web-page export.
  if (!options.WebPage && (format == fcOdt || format == fcWri)) {
    ShowMessage(Format("This version of Korvelin does not support saving documents in the \"%s\" format. "
                       "Please choose another format.",
                       kFormatInfo[format].DisplayName),
                TPromptIcon::Information);
    return srFailed;
  }
  const TFormatHandlers& h = FormatHandlers(format);
  // A web page is an export: any format code, the document keeps its own.
  TWriterFn write = options.WebPage ? WriteHtml : h.Write;
  if (!write) {
    ShowMessage(Format("This version of Korvelin cannot save documents in the \"%s\" format yet.",
                       IsFormatCode(format) ? kFormatInfo[format].DisplayName : "?"),
                TPromptIcon::Warning);
    return srFailed;
  }
  std::filesystem::path target = options.FileName.empty() ? doc.FileName : options.FileName;
  // Memory saves need no name; for file saves an empty target throws TError instead of returning
  // srFailed.
  if (!options.Memory && target.empty()) throw TError("No file name to save to - SaveDocument");
  try {
    std::unique_ptr<TWriteFrame> frame = options.Memory ? std::make_unique<TWriteFrame>(options.Memory)
                                                        : std::make_unique<TWriteFrame>(target);
    // Only a real save of the document stamps LastSaved; copies and memory writes leave it
    // unchanged.
    if (!options.Copy && !options.Memory) doc.Properties.LastSaved = Now();
    for (int32_t i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Normalize();
    write(doc, options, *frame);
    // Commit runs only after the writer returns, so an exception inside write skips it and yields
    // srFailed.
    frame->Commit();
  } catch (const TAbort&) {
    return srFailed;
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
    return srFailed;
  }
  // Memory, copy and web-page saves leave the document's name, format, handle and modified flag as
  // they were.
  if (options.Memory || options.Copy || options.WebPage) return srSaved;
  // The file was replaced: hold the lock on the new one.
  doc.File.Close();
  bool readOnly = false, locked = false;
  // The new file is reopened and an exclusive lock is tried without blocking; the descriptor is
  // kept whether or not the lock was taken.
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    (void)readOnly;
    (void)locked;
    doc.File.Handle = fd;
  }
  doc.File.ReadOnly = false;
  doc.File.FromCopy = false;
  doc.File.FromTemplate = false;
  // The document takes the target's absolute normalized path and the saved format, and becomes
  // unmodified.
  doc.FileName = std::filesystem::absolute(target).lexically_normal();
  doc.FileFormat = format;
  doc.SetModified(false);
  // The file name, its size and the save date may show in fields.
  MarkAutomaticFields(doc);
  return srSaved;
}

std::filesystem::path UntitledName(int format, const std::filesystem::path& folder,
                                   const std::function<bool(const std::filesystem::path&)>& inUse) {
  // The static counter is shared across calls and cycles through 1 to 99: after 99 comes 99 % 99 +
  // 1 = 1, and 7 gives "Doc07".
  static int counter = 0;
  // An invalid format code takes the RTF extension.
  const char* ext = kFormatInfo[IsFormatCode(format) ? format : fcRtf].Extension;
  for (int attempt = 1;; ++attempt) {
    std::string stem;
    if (attempt <= 100) {
      counter = counter % 99 + 1;
      stem = std::string("Doc") + (counter < 10 ? "0" : "") + IntToStr(counter);
    } else {
      // After 100 names reported taken, the attempt number itself is used, for example "Doc101".
      stem = Format("Doc%d", attempt);
    }
    std::filesystem::path p = folder / (stem + "." + ext);
    if (!inUse || !inUse(p)) return p;
  }
}

std::string LostFormatting(TDoc& doc, int format, const TRange* range) {
  std::string lines;
  // With a range, whole paragraphs from its start to its end paragraph are checked; without one,
  // the whole main text is.
  int32_t first = range ? range->Start.Par : 0;
  int32_t last = range ? range->End.Par : doc.StoryParCount[stMain] - 1;
  if (format == fcDoc) {
    for (int32_t i = first; i <= last; ++i) {
      TStreamScanner s(doc.Par(i)->Content);
      TStreamItem it;
      bool odd = false;
      while (s.Next(it) && !odd) {
        // For DOC, a highlight tag whose colour is neither automatic nor listed in kHighlightNames
        // marks the paragraph; the first such paragraph ends the search, so the line is added
        // once.
        if (!it.IsTag || it.Kind != caHighlight || int32_t(it.Value) == kAutoColor) continue;
        odd = true;
        for (const auto& h : kHighlightNames)
          if (h.Color == int32_t(it.Value)) odd = false;
      }
      if (odd) {
        lines += "\r* Advanced highlight colors.";
        break;
      }
    }
  } else if (format == fcTxt) {
    // For plain text, every paragraph is compared with the first one's paragraph format and start
    // character format. Unicode tags, and pictures or OLE objects, each add their own line.
    bool parDiffers = false, charDiffers = false, unicode = false, pictures = false;
    const TParFormat& pf = doc.Par(first)->Format;
    TCharFormat cf0 = doc.Par(first)->StartFormat();
    for (int32_t i = first; i <= last; ++i) {
      TPar& p = *doc.Par(i);
      if (!(p.Format == pf)) parDiffers = true;
      // Each paragraph's scan starts from the default format and follows its format tags; a text
      // item or character tag seen while the current format differs from cf0 counts as lost font
      // formatting.
      TCharFormat cur = DefaultCharFormat();
      TStreamScanner s(p.Content);
      TStreamItem it;
      while (s.Next(it)) {
        if (!it.IsTag) {
          if (!(cur == cf0)) charDiffers = true;
          continue;
        }
        if (IsFormatTag(it.Kind)) ApplyTag(cur, it.Kind, it.Value);
        if (it.Kind == tkUnicode) unicode = true;
        if (it.Kind == tkPicture || it.Kind == tkOleObject) pictures = true;
        if (IsCharTag(it.Kind) && !(cur == cf0)) charDiffers = true;
      }
    }
    if (parDiffers) lines += "\r* Paragraph formatting.";
    if (charDiffers) lines += "\r* Font formatting.";
    if (unicode) lines += "\r* UNICODE characters that cannot be converted to ANSI.";
    if (pictures) lines += "\r* Pictures.";
  }
  if (lines.empty()) return lines;
  // Lines are separated by "\r"; the result starts with one, for example "\rThe following
  // formatting will be lost:\r\r* Pictures.".
  return "\rThe following formatting will be lost:\r" + lines;
}
