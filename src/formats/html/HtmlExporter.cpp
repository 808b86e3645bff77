/*
 * Writes a document to an HTML frame by walking each paragraph's tagged content stream.
 * THtmlWriter keeps the current character format and whether a run is open. Format tags only
 * update cur_ and close the run; the next text or special character opens a new <font> run with
 * matching nested tags. Range tags become bookmarks, note links and hyperlinks, and linkOf_ tracks
 * them so each end tag closes the matching <a>. Main-story paragraphs come first, then footnote
 * and endnote paragraphs if any note reference was written. Pictures are saved as files in a
 * folder beside the page.
 */
#include "formats/html/HtmlExporter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "formats/html/HtmlText.h"
#include "model/FieldCode.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Objects.h"
#include "model/Paragraph.h"
#include "model/Tags.h"

namespace {

// Formats with two decimals, then strips trailing zeros and at most one dot, stopping at the dot
// so zeros before it survive: 1.50 gives "1.5" and 120.00 gives "120".
std::string Num(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  std::string s(buf, r.ptr);
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

// The low byte becomes the first CSS pair, then the next two bytes follow: 0x0000FF gives
// "#FF0000".
std::string Colour(int32_t c) {
  static const char* kHex = "0123456789ABCDEF";
  std::string s = "#";
  for (int shift : {0, 8, 16}) {
    uint8_t v = uint8_t(c >> shift);
    s += kHex[v >> 4];
    s += kHex[v & 15];
  }
  return s;
}

std::string ParCss(const TParFormat& f) {
  std::string css;
  // Indents are in twips, 1440 per inch: a first indent of 720 becomes "text-indent:0.5in;".
  css += "text-indent:" + Num(f.FirstIndent / 1440.0) + "in;";
  css += "margin-left:" + Num(f.LeftIndent / 1440.0) + "in;";
  css += "margin-right:" + Num(f.RightIndent / 1440.0) + "in;";
  // With LineMultiple, positive spacing is in 240ths of a line, so 360 gives 1.5. Negative spacing
  // is an exact height in twips, so -240 gives 12pt. Anything else, including positive spacing
  // without LineMultiple, is written as single spacing.
  if (f.LineMultiple && f.LineSpacing > 0) css += "line-height:" + Num(f.LineSpacing / 240.0) + ";";
  else if (f.LineSpacing < 0) css += "line-height:" + Num(-f.LineSpacing / 20.0) + "pt;";
  else css += "line-height:1;";
  static const char* kAlign[] = {"left", "center", "right", "justify"};
  // Alignment is clamped into the four-entry table, so an out-of-range value writes left or
  // justify.
  css += std::string("text-align:") + kAlign[std::clamp(f.Alignment, 0, 3)] + ";";
  css += f.PageBreakBefore > 0 ? "page-break-before: always;" : "page-break-before: auto;";
  // Negative space before or after counts as zero; twentieths of a point become points, so 240
  // gives 12pt.
  css += "margin-top:" + Num(std::max(f.SpaceBefore, 0) / 20.0) + "pt;";
  css += "margin-bottom:" + Num(std::max(f.SpaceAfter, 0) / 20.0) + "pt;";
  return css;
}

std::string CharCss(const TCharFormat& f) {
  std::string css;
  const TFontManager& fonts = FontManager();
  // A font index outside the manager's range writes no font-family. The name goes through
  // CssFontName so it cannot end the quoted value.
  if (f.Font >= 0 && f.Font < fonts.Count()) css += "font-family:'" + CssFontName(fonts.Font(f.Font).Name) + "';";
  // Size is in half points: 24 gives 12pt.
  css += "font-size:" + Num(f.Size / 2.0) + "pt;";
  // Bold and italic are only reset here; when set, they come from <b> and <i> in OpenRun.
  if (f.Bold <= 0) css += "font-weight:normal;";
  if (f.Italic <= 0) css += "font-style:normal;";
  css += f.SmallCaps > 0 ? "font-variant:small-caps;" : "font-variant:normal;";
  css += f.AllCaps > 0 ? "text-transform:uppercase;" : "text-transform:none;";
  // A colour is written only when it is explicit and non-negative and the run is neither embossed
  // nor engraved. A highlight falls back to white.
  if (f.Color != kAutoColor && f.Emboss <= 0 && f.Engrave <= 0 && f.Color >= 0) css += "color:" + Colour(f.Color) + ";";
  css += "background:" + (f.Highlight != kAutoColor && f.Highlight >= 0 ? Colour(f.Highlight) : std::string("white")) + ";";
  css += "vertical-align:baseline;";
  // Spacing is in twips; zero and kUndefined write nothing.
  if (f.Spacing != 0 && f.Spacing != kUndefined) css += "letter-spacing:" + Num(f.Spacing / 20.0) + "pt;";
  return css;
}

class THtmlWriter {
 public:
  // In memory mode folder_ stays empty, which makes Picture skip every picture. Otherwise images
  // go into "<stem>_files" beside the save name, or beside the document's own name when no save
  // name is given.
  THtmlWriter(TDoc& doc, const TDocSavingOptions& o, TWriteFrame& frame) : doc_(doc), o_(o), f_(frame) {
    if (!o.Memory) {
      std::filesystem::path target = o.FileName.empty() ? doc.FileName : o.FileName;
      folderName_ = target.stem().string() + "_files";
      folder_ = target.parent_path() / folderName_;
    }
  }
  void Run();

 private:
  void W(std::string_view s) { f_.Write(s); }
  void Paragraph(TPar& p);
  void OpenRun();
  void CloseRun();
  void Text(std::string_view bytes);
  void Wide(std::u16string_view text);
  void Special(uint8_t code);
  void Picture(uint32_t handle);
  void RangeStart(TField& f);
  void RangeEnd(TField& f);

  TDoc& doc_;
  const TDocSavingOptions& o_;
  TWriteFrame& f_;
  std::filesystem::path folder_;
  std::string folderName_;
  bool folderMade_ = false;
  // pictures_ numbers the image files, unsaved_ counts pictures not written, and notes_ numbers
  // note references in order. currentNote_ is the number the next note mark shows.
  int pictures_ = 0, unsaved_ = 0, notes_ = 0, currentNote_ = 0;
  std::map<uint32_t, int> noteNumbers_;  // reference -> number
  TCharFormat cur_;
  bool runOpen_ = false;
  // The closing tags of the open run, innermost first, so one write unwinds them all.
  std::string closers_;
  // True after a written blank, so the next blank in a row becomes &nbsp; and the browser does not
  // collapse it.
  bool lastSpace_ = false;
  std::map<uint32_t, bool> linkOf_;  // ranges that opened an <a>
};

// Opens at most one run until CloseRun. Each nested tag prepends its closer, so closers_ always
// ends with </font> and the tags close in reverse order.
void THtmlWriter::OpenRun() {
  if (runOpen_) return;
  runOpen_ = true;
  W("<font style=\"" + HtmlEscape(CharCss(cur_)) + "\">");
  closers_ = "</font>";
  auto tag = [&](const char* open, const char* close) {
    W(open);
    closers_ = close + closers_;
  };
  if (cur_.Bold > 0) tag("<b>", "</b>");
  if (cur_.Italic > 0) tag("<i>", "</i>");
  if (cur_.Strike > 0 || cur_.DoubleStrike > 0) tag("<s>", "</s>");
  if (cur_.Underline > 0) tag("<u>", "</u>");
  // VertPos 1 or 2 adds a smaller font wrapper plus sup or sub. Size*0.4 is 80% of the point size
  // because Size is in half points, so 24 gives 9.6pt. Otherwise a defined Position picks sup when
  // positive and sub when negative.
  if (cur_.VertPos == 1 || cur_.VertPos == 2) {
    W("<font style=\"font-size:" + Num(cur_.Size * 0.4) + "pt;\">");
    closers_ = "</font>" + closers_;
    tag(cur_.VertPos == 1 ? "<sup>" : "<sub>", cur_.VertPos == 1 ? "</sup>" : "</sub>");
  } else if (cur_.Position > 0 && cur_.Position != kUndefined) {
    tag("<sup>", "</sup>");
  } else if (cur_.Position < 0 && cur_.Position != kUndefined) {
    tag("<sub>", "</sub>");
  }
}

void THtmlWriter::CloseRun() {
  if (!runOpen_) return;
  W(closers_);
  closers_.clear();
  runOpen_ = false;
}

// Escapes the four HTML-special characters and writes the rest as UTF-8, one code unit per call.
// The first blank of a row stays a space and the later ones become &nbsp;.
void THtmlWriter::Wide(std::u16string_view text) {
  OpenRun();
  std::string out;
  for (char16_t c : text) {
    if (c == ' ') {
      out += lastSpace_ ? "&nbsp;" : " ";
      lastSpace_ = true;
      continue;
    }
    lastSpace_ = false;
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else AppendUtf8(out, std::u16string_view(&c, 1));
  }
  W(out);
}

void THtmlWriter::Text(std::string_view bytes) {
  // Run bytes are in the code page of the current font's charset, so they are decoded to UTF-16
  // before escaping.
  int page = codepage::DecodingPage(FontManager().Charset(cur_.Font));
  Wide(codepage::DecodeRun(page, bytes));
}

void THtmlWriter::Special(uint8_t code) {
  OpenRun();
  // A special character ends a row of blanks, so the next blank is a plain space.
  lastSpace_ = false;
  switch (code) {
    case scLineBreak:
    case scColumnBreak:
    // Column and page breaks are written as <br>, like a line break; a tab becomes four
    // non-breaking spaces.
    case scPageBreak: W("<br>"); break;
    case scTab: W("&nbsp;&nbsp;&nbsp;&nbsp;"); break;
    case scNbSpace: W("&nbsp;"); break;
    case scOptHyphen: W("&shy;"); break;
    case scEmDash: W("&mdash;"); break;
    case scEnDash: W("&ndash;"); break;
    case scNbHyphen: W("-"); break;
    case scEnSpace: W("&ensp;"); break;
    case scEmSpace: W("&emsp;"); break;
    case scQuarterSpace: W("&thinsp;"); break;
    default: break;
  }
}

void THtmlWriter::Picture(uint32_t handle) {
  TDocObject* obj = TagObject(doc_, tkPicture, handle);
  if (!obj) return;
  // The shown size is in twips and is converted to pixels at 96 per inch, with a minimum of 1:
  // 1440 twips gives 96.
  int w = int(std::max<int64_t>(obj->ShownWidth() * 96 / 1440, 1));
  int h = int(std::max<int64_t>(obj->ShownHeight() * 96 / 1440, 1));
  // Only raster images with data are saved. Other pictures, and every picture when there is no
  // folder, only count toward the warning.
  if (folder_.empty() || obj->Image->ImageKind != ikRaster || obj->Image->Empty()) {
    ++unsaved_;
    return;
  }
  // JPEG data is preferred; PNG is used when there is no JPEG.
  const TMemory* data = &obj->Image->Jpeg();
  const char* ext = "jpg";
  if (data->Empty()) {
    data = &obj->Image->PngData();
    ext = "png";
  }
  if (data->Empty()) {
    ++unsaved_;
    return;
  }
  std::error_code ec;
  // The folder is created for the first picture to be saved. A failed create leaves folderMade_
  // false, so the next picture tries again.
  if (!folderMade_) {
    std::filesystem::create_directories(folder_, ec);
    folderMade_ = !ec;
  }
  char name[32];
  // Files are named Img00001.jpg, Img00002.png and so on. The counter also advances for a picture
  // whose write then fails.
  std::snprintf(name, sizeof name, "Img%05d.%s", ++pictures_, ext);
  try {
    WriteFileAtomic(folder_ / name, data->Bytes());
  } catch (const std::exception&) {
    ++unsaved_;
    return;
  }
  // The run is closed before <img>, so later text reopens its formatting.
  CloseRun();
  // The path is percent-encoded first, then HTML-escaped for the attribute.
  W("<img border=0 src=\"" + HtmlEscape(PercentEncodePath(folderName_ + "/" + name)) + "\" width=" +
    std::to_string(w) + " height=" + std::to_string(h) + ">");
}

void THtmlWriter::RangeStart(TField& f) {
  if (f.Kind == rkBookmark) {
    CloseRun();
    // A bookmark is an empty named anchor. It is not put in linkOf_, so its range end writes
    // nothing.
    W("<a name=\"" + HtmlEscape(f.Text) + "\"></a>");
    return;
  }
  // Note references are numbered in document order and remembered by range handle. The note text
  // range, met later in the notes story, finds that number through Partner.
  if (f.Kind == rkNoteRef) {
    CloseRun();
    int n = ++notes_;
    noteNumbers_[f.Handle()] = n;
    currentNote_ = n;
    std::string num = std::to_string(n);
    W("<a name=\"_noteref" + num + "\" href=\"#_note" + num + "\">");
    linkOf_[f.Handle()] = true;
    return;
  }
  if (f.Kind == rkNoteText) {
    auto it = noteNumbers_.find(f.Partner);
    // Note text whose reference was never written, such as one outside an exported range, gets no
    // link.
    if (it == noteNumbers_.end()) return;
    CloseRun();
    currentNote_ = it->second;
    std::string num = std::to_string(it->second);
    W("<a id=\"_note" + num + "\" href=\"#_noteref" + num + "\">");
    linkOf_[f.Handle()] = true;
    return;
  }
  // Other range kinds and other fields write only their result text, with no link.
  if (f.Kind != rkField || f.FieldType != ftHyperlink) return;
  THyperlinkCode code = ParseHyperlink(f.Text);
  auto href = LinkHref(code.Target, code.Bookmark);
  // If LinkHref refuses the target, the field's text stays plain.
  if (!href) return;
  CloseRun();
  std::string a = "<a href=\"" + HtmlEscape(*href) + "\"";
  if (!code.Tip.empty()) a += " title=\"" + HtmlEscape(code.Tip) + "\"";
  // The link keeps the run's underline, strike and colour so the browser's default link look does
  // not replace them. Without an explicit colour, the link is blue.
  std::string decoration = cur_.Underline > 0 && cur_.Strike > 0 ? "underline line-through"
                           : cur_.Underline > 0                   ? "underline"
                           : cur_.Strike > 0                      ? "line-through"
                                                                  : "none";
  std::string colour = cur_.Color != kAutoColor && cur_.Color >= 0 ? Colour(cur_.Color) : std::string("#0000FF");
  a += " style=\"color:" + colour + ";text-decoration:" + decoration + "\">";
  W(a);
  linkOf_[f.Handle()] = true;
}

// Only ranges that opened an <a> write </a>. The entry is erased, so a repeated end writes
// nothing.
void THtmlWriter::RangeEnd(TField& f) {
  auto it = linkOf_.find(f.Handle());
  if (it == linkOf_.end()) return;
  CloseRun();
  W("</a>");
  linkOf_.erase(it);
}

void THtmlWriter::Paragraph(TPar& p) {
  // A paragraph formatted like the default writes a bare <p>, which takes its look from the p rule
  // in the head.
  static const std::string kDefault = ParCss(DefaultParFormat());
  std::string css = ParCss(p.Format);
  W(css == kDefault ? "<p>" : "<p style=\"" + HtmlEscape(css) + "\">");
  // Each paragraph starts from the default character format with no run open. lastSpace_ starts
  // true so a leading blank becomes &nbsp; and is not lost.
  cur_ = DefaultCharFormat();
  runOpen_ = false;
  lastSpace_ = true;
  TStreamScanner s(p.Content);
  TStreamItem it;
  while (s.Next(it)) {
    if (!it.IsTag) {
      Text(std::string_view(reinterpret_cast<const char*>(p.Content.Data() + it.Offset), it.Length));
      continue;
    }
    // Format tags are applied to a copy, and only a real change closes the run, so repeated equal
    // tags do not split it. The new run opens with the next output.
    if (IsFormatTag(it.Kind)) {
      TCharFormat next = cur_;
      ApplyTag(next, it.Kind, it.Value);
      if (!(next == cur_)) {
        CloseRun();
        cur_ = next;
      }
      continue;
    }
    switch (it.Kind) {
      case tkSpecial:
        // The paragraph mark writes nothing, since </p> ends the paragraph.
        if (it.Value == scParMark) break;
        // A note mark shows, in superscript, the number set by the latest note reference or note
        // text range.
        if (it.Value == scNoteMark) {
          OpenRun();
          W("<sup>" + std::to_string(currentNote_) + "</sup>");
          break;
        }
        Special(uint8_t(it.Value));
        break;
      case tkUnicode: {
        char16_t c = char16_t(it.Value);
        Wide(std::u16string_view(&c, 1));
        break;
      }
      case tkPicture: Picture(it.Value); break;
      case tkRangeStart:
        if (TField* f = FieldOf(it.Value)) RangeStart(*f);
        break;
      case tkRangeEnd:
        if (TField* f = FieldOf(it.Value)) RangeEnd(*f);
        break;
      default: break;
    }
  }
  CloseRun();
  W("</p>\r\n");
}

void THtmlWriter::Run() {
  const TDocProperties& props = doc_.Properties;
  W("<html>\r\n\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n");
  W("<meta name=Generator content=\"Korvelin Word Processor 1.6.5.9, https://korvelin.example.org\">\r\n");
  if (!props.Title.empty()) W("<title>" + HtmlEscape(props.Title) + "</title>\r\n");
  if (!props.Author.empty()) W("<meta name=\"Author\" content=\"" + HtmlEscape(props.Author) + "\">\r\n");
  if (!props.Keywords.empty()) W("<meta name=\"keywords\" content=\"" + HtmlEscape(props.Keywords) + "\">\r\n");
  // The default paragraph and character formats make up the p rule; inline paragraph and run
  // styles override it.
  std::string css = ParCss(DefaultParFormat()) + CharCss(DefaultCharFormat());
  // Nothing in a value can end the style element.
  for (size_t at; (at = css.find('<')) != std::string::npos;) css.erase(at, 1);
  W("<style>p{" + css + "}</style>\r\n</head>\r\n\r\n<body>\r\n");
  if (o_.Memory) W("<!--StartFragment-->\r\n\r\n");
  int32_t first = 0, last = doc_.StoryParCount[stMain] - 1;
  // With RangeOnly, whole paragraphs from the range's start paragraph to its end paragraph are
  // written. The end is capped at the last main paragraph and a negative start is raised to zero.
  if (o_.RangeOnly) first = o_.Range.Start.Par, last = std::min(last, o_.Range.End.Par);
  for (int32_t i = std::max(first, 0); i <= last; ++i) Paragraph(*doc_.Par(i));
  // Footnote and endnote paragraphs follow the main story in paragraph order. They are written,
  // after a short rule, only when a note reference was written.
  int32_t notesFrom = doc_.StoryParCount[stMain];
  int32_t notesTo = notesFrom + doc_.StoryParCount[stFootnotes] + doc_.StoryParCount[stEndnotes];
  if (notes_ > 0 && notesTo > notesFrom) {
    W("<p>&nbsp;\r\n<hr align=left size=1 width=\"33%\">\r\n");
    for (int32_t i = notesFrom; i < notesTo && i < doc_.ParCount(); ++i) Paragraph(*doc_.Par(i));
  }
  if (o_.Memory) W("\r\n<!--EndFragment-->\r\n");
  W("</body>\r\n\r\n</html>");
  // Pictures that could not be saved produce one warning with their count, except in memory mode.
  if (unsaved_ > 0 && !o_.Memory)
    ShowMessage(Format("%d pictures of the document could not be saved with the web page.", unsaved_),
                TPromptIcon::Warning);
}

}  // namespace

void WriteHtml(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame) {
  THtmlWriter(doc, options, frame).Run();
}
