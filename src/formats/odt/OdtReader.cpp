// The ODT reader: the package's parts in the order the document needs them.
#include "formats/odt/OdtReader.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "formats/docx/DocxNames.h"
#include "formats/odt/OdtNames.h"
#include "formats/odt/OdtReaderCore.h"
#include "formats/odt/OdtValues.h"
#include "model/Document.h"

namespace odt {

TOdtReader::TOdtReader(TReadContext& context, TMemory package)
    : context_(context), doc_(context.Doc), zip_(std::move(package)) {}

// Returns a default-constructed document rather than failing when the package lacks the member.
// Otherwise it parses with ODT whitespace rules and mixed content, so text and child elements can
// interleave within one element.
TXMLDoc TOdtReader::Parse(std::string_view member) {
  TMemory data;
  if (!zip_.Read(member, data)) return TXMLDoc();
  TXMLReadOptions o;
  o.Spaces = TXMLSpaces::Odt;
  o.MixedContent = true;
  return TXMLDoc::Parse(std::move(data), o);
}

bool TOdtReader::Run() {
  // An empty package, or one without content.xml, makes Run return false, and ReadOdt turns that
  // into a "not a text document" error.
  if (zip_.Empty() || !zip_.Contains("content.xml")) return false;
  // An encrypted package cannot be read without its key.
  TMemory manifest;
  // The raw manifest bytes are searched for the substring without being parsed. Any occurrence of
  // it counts as encryption.
  if (zip_.Read("META-INF/manifest.xml", manifest) &&
      std::string_view(reinterpret_cast<const char*>(manifest.Data()), manifest.Size()).find("encryption-data") !=
          std::string_view::npos)
  {
    ShowMessage(Format("The document \"%s\" is protected with a password and cannot be opened.",
                       context_.Options.FileName.filename().string()),
                TPromptIcon::Warning);
    // Aborts after the warning instead of returning false, so the caller does not also report a
    // data error.
    throw TAbort();
  }
  // All four parts are parsed before anything is read, because styles, settings and body are read
  // from different parts in a fixed order below.
  content_ = Parse("content.xml");
  styles_ = Parse("styles.xml");
  settings_ = Parse("settings.xml");
  meta_ = Parse("meta.xml");

  // A single fresh section must exist before ReadStyles, because ReadNotesConfig writes into the
  // first section.
  doc_.Sections.clear();
  doc_.Sections.push_back(std::make_unique<TSection>(&doc_));
  ReadSettings(settings_.Root());
  // Font faces must be known before any style is read, since ReadTextProps looks names up in
  // fontFaces_. A face in content.xml with the same name as one in styles.xml replaces it.
  ReadFontFaces(styles_.Root().Child("office:font-face-decls"));
  ReadFontFaces(content_.Root().Child("office:font-face-decls"));
  // Common styles come first, then the automatic styles of styles.xml with readingStylesFile_
  // raised, then those of content.xml. A content style with the same name and family replaces the
  // earlier entry in auto_.
  ReadStyles(styles_.Root().Child("office:styles"), true, false);
  readingStylesFile_ = true;
  ReadStyles(styles_.Root().Child("office:automatic-styles"), false, true);
  readingStylesFile_ = false;
  ReadStyles(content_.Root().Child("office:automatic-styles"), false, true);
  // Resolving waits until every style is read, because a parent may be declared after its child.
  BuildStyleSheet();

  outs_.push_back(std::make_unique<TOut>(&doc_, stMain));
  main_ = out_ = outs_.back().get();
  // The run starts from the resolved default paragraph character format.
  SetRun(defaultPar_.ResolvedChar);
  const TXML& text = content_.Root().Child("office:body").Child("office:text");
  // The first master page sets the page unless the first paragraph names one.
  const TXML& masters = styles_.Root().Child("office:master-styles");
  // A master page named "Standard" wins if it exists; otherwise the first master-page child is
  // used. When the first child is not a master page and none exists, the name stays "Standard".
  // With no children at all, pendingMaster_ is left as it was.
  if (const TXML* first = masters.FirstChild()) {
    while (first && first->Name() != "style:master-page") first = first->NextSibling();
    std::u16string name = u"Standard";
    if (!masters.ChildWithAttribute("style:master-page", "style:name", name) && first)
      name = first->Attr("style:name").value_or(u"");
    pendingMaster_ = name;
  }
  Children(text);
  // Bookmarks still open are closed first. Then every recorded bookmark field that is non-null
  // gets a range end in the main story.
  CloseBookmarks(main_);
  for (auto& [name, f] : bookmarks_)
    if (f) main_->Builder.RangeTag(tkRangeEnd, f->Handle());
  // A section that closes the text ends with it: its break is the last mark.
  if (main_->PendingSection && doc_.Sections.size() > 1) {
    // The trailing empty section is dropped and its pending break cleared, so it does not end the
    // text.
    doc_.Sections.pop_back();
    main_->PendingSection = 0;
  }
  FlushEnd();
  // The built paragraphs replace the whole main story of the document.
  auto pars = main_->Builder.Take(defaultPar_.ResolvedPar);
  doc_.RemovePars(0, doc_.StoryParCount[stMain]);
  doc_.InsertPars(0, std::move(pars), stMain);
  // Metadata is read last. It only fills properties and does not depend on the text.
  ReadMeta(meta_.Root().Child("office:meta"));
  return true;
}

// Only two config item sets are read: the view settings for zoom, and the configuration settings
// for tab behaviour. Every other set is skipped.
void TOdtReader::ReadSettings(const TXML& root) {
  for (const TXML& set : root.Child("office:settings").Children()) {
    if (set.Name() != "config:config-item-set") continue;
    auto name = set.Attr("config:name");
    if (name == u"ooo:view-settings") {
      const TXML& views = set.ChildWithAttribute("config:config-item-map-indexed", "config:name", u"Views");
      const TXML& entry = views.Child("config:config-item-map-entry");
      // Zoom defaults to 100 and is written only when a view-settings set exists. If several
      // ZoomFactor items appear, the last one wins.
      int zoom = 100;
      for (const TXML& item : entry.Children()) {
        if (item.Name() != "config:config-item") continue;
        std::u16string text;
        for (const TXML& c : item.Children())
          if (c.IsContent()) text += c.Text();
        if (item.Attr("config:name") == u"ZoomFactor") zoom = IntOr(text, 100);
      }
      // Out-of-range zoom is clamped, for example 1000 becomes 500 and 5 becomes 10.
      doc_.Zoom = std::clamp(zoom, 10, 500);
    } else if (name == u"ooo:configuration-settings") {
      const TXML& item = set.ChildWithAttribute("config:config-item", "config:name", u"TabsRelativeToIndent");
      std::u16string text;
      for (const TXML& c : item.Children())
        if (c.IsContent()) text += c.Text();
      // True when the item exists and its text is anything other than "false", including empty
      // text.
      tabsRelative_ = item && text != u"false";
    }
  }
}

void TOdtReader::ReadMeta(const TXML& node) {
  TDocProperties& p = doc_.Properties;
  for (const TXML& c : node.Children()) {
    std::u16string text;
    for (const TXML& k : c.Children())
      if (k.IsContent()) text += k.Text();
    // Text is cut to 4096 UTF-16 units before conversion, which bounds each property's length.
    std::string value = Utf16ToUtf8(text.substr(0, 4096));
    auto date = [&](TDocDate& d) {
      // A date that does not parse leaves the existing property value unchanged.
      if (auto v = docx::ParseFileDate(value)) d = *v;
    };
    switch (OdtName(c.Name())) {
      case Nm<"dc:title">(): p.Title = value; break;
      case Nm<"dc:subject">(): p.Subject = value; break;
      case Nm<"dc:description">(): p.Comments = value; break;
      case Nm<"dc:creator">(): p.Operator = value; break;
      case Nm<"dc:date">(): date(p.Revised); break;
      case Nm<"meta:initial-creator">(): p.Author = value; break;
      case Nm<"meta:creation-date">(): date(p.Created); break;
      case Nm<"meta:print-date">(): date(p.Printed); break;
      case Nm<"meta:keyword">():
        // Keywords are joined with ", ". Appending stops once the string holds 4096 bytes, though
        // a single append may carry it past that.
        if (p.Keywords.size() < 4096) p.Keywords += (p.Keywords.empty() ? "" : ", ") + value;
        break;
      default: break;
    }
  }
}

}  // namespace odt

void ReadOdt(TReadContext& context, TReadFrame& frame) {
  // Uses the whole-file buffer when the context holds one. Otherwise it reads the rest of the
  // frame, up to the zip size limit.
  TMemory package = context.Whole.Empty() ? frame.ReadRest(TUnpackedZip::kMaxArchiveSize) : std::move(context.Whole);
  odt::TOdtReader reader(context, std::move(package));
  if (!reader.Run()) throw TDataError("not a text document");
}
