// The DOCX writer: the package, settings, properties, styles and numbering.
// Elements are written in the order of the format's schema, which the
// programs reading the files enforce.
#include "formats/docx/DocxWriter.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/TextCompare.h"
#include "base/Utf8.h"
#include "formats/docx/DocxNames.h"
#include "formats/docx/DocxWriterCore.h"
#include "formats/zip/PackagePath.h"
#include "formats/zip/ZipFile.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Language.h"
#include "model/Lists.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/StyleNames.h"
#include "model/StyleResolve.h"
#include "model/Tabs.h"

namespace docx {
namespace {
// Passed to WriteTo as the header of every XML member of the package.
constexpr std::string_view kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";
constexpr const char* kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds a full relationship type by appending the short name to the shared officeDocument prefix;
// for example, "styles" yields that prefix followed by "styles".
std::string RelType(std::string_view name) { return std::string(kRelTypes) + std::string(name); }

// Writes a bare element for true and adds val="0" only for false, since a bare on/off element
// already reads as on.
void OnOffElement(TXML& parent, std::string_view local, bool on) {
  TXML& e = parent.AddWChild(local);
  if (!on) e.AddWAttr("val", "0");
}

// Swaps the low and high bytes so the low byte comes out first in the hex text; for example,
// 0x0000FF becomes rgb 0xFF0000 and the string "FF0000". The top byte of the input is dropped.
std::string Hex6(int32_t color) {
  static const char kHex[] = "0123456789ABCDEF";
  uint32_t c = uint32_t(color);
  uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  std::string s(6, '0');
  // Fills the string from the right, one hex digit per 4 bits, so short values keep their leading
  // zeros.
  for (int i = 5; i >= 0; --i, rgb >>= 4) s[size_t(i)] = kHex[rgb & 0xF];
  return s;
}
}  // namespace

TDocxWriter::TDocxWriter(TDoc& doc, const TDocSavingOptions& options) : doc_(doc), options_(options) {}
TDocxWriter::~TDocxWriter() = default;

// ---------------------------------------------------------------- package

void TDocxWriter::AddDefault(std::string_view extension, std::string_view contentType) {
  // Content-type defaults are keyed by extension, so a second call for the same extension changes
  // nothing and keeps the first content type.
  TXML& root = *contentTypes_.MutableRoot();
  for (const TXML& d : root.Children())
    if (d.Is("Default") && d.AttrText("Extension") == extension) return;
  // Defaults come before the overrides.
  const TXML* firstOverride = nullptr;
  for (const TXML& d : root.Children())
    if (!firstOverride && d.Is("Override")) firstOverride = &d;
  // Null is passed when no override exists yet, as happens for the two defaults Write adds before
  // any part is created.
  root.InsertChild("Default", firstOverride).AddAttr("Extension", extension).AddAttr("ContentType", contentType);
}

// Each part gets an Override entry in [Content_Types].xml keyed by its path with a leading slash.
// parts_ holds unique_ptrs, so the returned reference stays valid while later parts are pushed.
TWrittenPart& TDocxWriter::NewPart(const std::string& member, std::string_view root, std::string_view contentType) {
  auto part = std::make_unique<TWrittenPart>();
  part->Member = member;
  part->Tree.CreateRoot(root);
  contentTypes_.MutableRoot()->AddChild("Override").AddAttr("PartName", "/" + member).AddAttr("ContentType",
                                                                                            contentType);
  parts_.push_back(std::move(part));
  return *parts_.back();
}

// Returns the relationship id for target within from's rels file. Internal targets are shared
// through ByTarget, so relating the same file twice gives one id, while every external call adds a
// new entry.
std::string TDocxWriter::Relate(TWrittenPart& from, std::string_view type, const std::string& target,
                                bool external) {
  if (!external)
    if (auto it = from.ByTarget.find(target); it != from.ByTarget.end()) return it->second;
  // The rels tree is created only on first use, and Write emits a part's rels member only when
  // this root exists.
  if (!from.Rels.Root()) from.Rels.CreateRoot("Relationships").AddAttr("xmlns", kPackageRelNamespace);
  // relCounter_ is one counter for all parts, so ids never repeat across the parts' rels files.
  // The package rels use their own fixed rId1 to rId3 in a separate file.
  std::string id = "rId" + IntToStr(++relCounter_);
  TXML& r = from.Rels.MutableRoot()->AddChild("Relationship");
  r.AddAttr("Id", id).AddAttr("Type", type).AddAttr("Target", target);
  if (external) r.AddAttr("TargetMode", "External");
  else from.ByTarget.emplace(target, id);
  return id;
}

// Declares on the main document root every namespace prefix its content may use.
void TDocxWriter::DocumentNamespaces(TXML& root) {
  root.AddAttr("xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006")
      .AddAttr("xmlns:o", "urn:schemas-microsoft-com:office:office")
      .AddAttr("xmlns:r", kRelNamespace)
      .AddAttr("xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math")
      .AddAttr("xmlns:v", "urn:schemas-microsoft-com:vml")
      .AddAttr("xmlns:wp", kWpNamespace)
      .AddAttr("xmlns:w10", "urn:schemas-microsoft-com:office:word")
      .AddAttr("xmlns:w", kMainNamespace)
      .AddAttr("xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml");
}

// Builds every part in memory, then zips them. It returns true on success and throws TError if the
// archive cannot be closed.
bool TDocxWriter::Write(TMemory& out) {
  // The Types root must exist before AddDefault, which inserts into it.
  contentTypes_.CreateRoot("Types").AddAttr("xmlns", kContentTypesNamespace);
  AddDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  AddDefault("xml", "application/xml");
  TXML& pkg = packageRels_.CreateRoot("Relationships").AddAttr("xmlns", kPackageRelNamespace);
  pkg.AddChild("Relationship")
      .AddAttr("Id", "rId1")
      .AddAttr("Type", RelType("officeDocument"))
      .AddAttr("Target", "word/document.xml");
  pkg.AddChild("Relationship")
      .AddAttr("Id", "rId2")
      .AddAttr("Type", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties")
      .AddAttr("Target", "docProps/core.xml");
  pkg.AddChild("Relationship")
      .AddAttr("Id", "rId3")
      .AddAttr("Type", RelType("extended-properties"))
      .AddAttr("Target", "docProps/app.xml");

  // Range objects are numbered by their place in the document's list.
  for (size_t i = 0; i < doc_.Ranges.size(); ++i) rangeIds_[doc_.Ranges[i]->Handle()] = int32_t(i);
  // Scans every paragraph's content once, so each range records the first paragraph holding its
  // start tag and the last paragraph holding its end tag.
  for (int32_t i = 0; i < doc_.ParCount(); ++i) {
    TStreamScanner s(doc_.Par(i)->Content);
    TStreamItem it;
    while (s.Next(it)) {
      if (!it.IsTag || !IsRangeTag(it.Kind)) continue;
      TRangeSpan& span = spans_[it.Value];
      // Only the first start tag counts, while each later end tag moves Last forward.
      if (it.Kind == tkRangeStart && span.First < 0) span.First = i;
      if (it.Kind == tkRangeEnd) span.Last = i;
    }
  }
  // Style ids and list numbers must exist before Body, because ParProps and the styles and
  // numbering parts look them up.
  StyleIds();
  CollectLists();

  // current_ names the part that body content relates its files to, and it starts as the document
  // part.
  document_ = &NewPart("word/document.xml", "w:document", std::string(kWordType) + "document.main+xml");
  DocumentNamespaces(*document_->Tree.MutableRoot());
  current_ = document_;
  Body();
  // The remaining parts are created after the body. NewPart appends each one, so parts_ and the
  // zip keep this order.
  Settings();
  Properties();
  Styles();
  // The numbering part is written only when CollectLists found at least one list.
  if (!lists_.empty()) Numbering();

  TZipFile zip;
  zip.Open(&out);
  TXMLWriteOptions options;
  options.MarkPreservedSpace = true;
  std::string text;
  // One text buffer is reused for every member; it is cleared before each write.
  auto add = [&](const std::string& member, const TXMLDoc& tree) {
    text.clear();
    tree.WriteTo(text, kXmlHeader, options);
    zip.AddData(member, text);
  };
  add("[Content_Types].xml", contentTypes_);
  add("_rels/.rels", packageRels_);
  for (const auto& part : parts_) {
    add(part->Member, part->Tree);
    // A part's rels member is written only if Relate created its root.
    if (part->Rels.Root()) add(RelationshipsMember(part->Member), part->Rels);
  }
  // Raw files such as media are added after all XML members, unchanged.
  for (const auto& [member, data] : files_) zip.AddData(member, data.Bytes());
  if (!zip.Close()) throw TError(zip.Error());
  return true;
}

// ---------------------------------------------------------------- settings and properties

void TDocxWriter::Settings() {
  // Settings elements are added in schema order, so new ones must be placed to match it.
  TWrittenPart& part = NewPart("word/settings.xml", "w:settings", std::string(kWordType) + "settings+xml");
  Relate(*document_, RelType("settings"), "settings.xml");
  TXML& root = *part.Tree.MutableRoot();
  root.AddAttr("xmlns:o", "urn:schemas-microsoft-com:office:office")
      .AddAttr("xmlns:r", kRelNamespace)
      .AddAttr("xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math")
      .AddAttr("xmlns:v", "urn:schemas-microsoft-com:vml")
      .AddAttr("xmlns:w10", "urn:schemas-microsoft-com:office:word")
      .AddAttr("xmlns:w", kMainNamespace)
      .AddAttr("xmlns:sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main");
  // Page options come from the first section only, so doc_.Sections must not be empty here.
  const TPageBlock& page = doc_.Sections.front()->Page;
  root.AddWChild("zoom").AddWAttr("percent", doc_.Zoom);
  if (page.MirrorMargins) root.AddWChild("mirrorMargins");
  root.AddWChild("defaultTabStop").AddWAttr("val", doc_.DefaultTabWidth);
  if (page.FacingPages) root.AddWChild("evenAndOddHeaders");
  // The separator notes every notes part begins with.
  if (footnotes_) {
    TXML& pr = root.AddWChild("footnotePr");
    pr.AddWChild("footnote").AddWAttr("id", 0);
    pr.AddWChild("footnote").AddWAttr("id", 1);
  }
  if (endnotes_) {
    TXML& pr = root.AddWChild("endnotePr");
    pr.AddWChild("endnote").AddWAttr("id", 0);
    pr.AddWChild("endnote").AddWAttr("id", 1);
  }
}

void TDocxWriter::Properties() {
  const TDocProperties& p = doc_.Properties;
  TWrittenPart& core = NewPart("docProps/core.xml", "cp:coreProperties",
                               std::string(kPackageType) + "core-properties+xml");
  TXML& c = *core.Tree.MutableRoot();
  c.AddAttr("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
      .AddAttr("xmlns:dc", "http://purl.org/dc/elements/1.1/")
      .AddAttr("xmlns:dcterms", "http://purl.org/dc/terms/")
      .AddAttr("xmlns:dcmitype", "http://purl.org/dc/dcmitype/")
      .AddAttr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  // Empty strings produce no element, so unset fields leave nothing in core.xml.
  auto text = [&](std::string_view name, const std::string& value) {
    if (!value.empty()) c.AddChild(name).SetText(std::string_view(value));
  };
  // Unset dates are skipped. The typed flag adds xsi:type for the dcterms dates, while lastPrinted
  // is written untyped.
  auto date = [&](std::string_view name, const TDocDate& d, bool typed) {
    if (!d.Set()) return;
    TXML& e = c.AddChild(name);
    if (typed) e.AddAttr("xsi:type", "dcterms:W3CDTF");
    e.SetText(std::string_view(FileDate(d)));
  };
  text("dc:creator", p.Author);
  date("dcterms:created", p.Created, true);
  // lastModifiedBy is left out when it equals the author.
  if (p.Operator != p.Author) text("cp:lastModifiedBy", p.Operator);
  // LastSaved wins when set; otherwise Revised is used. The modified date is left out when it
  // equals the creation date.
  const TDocDate& revised = p.LastSaved.Set() ? p.LastSaved : p.Revised;
  if (!(revised == p.Created)) date("dcterms:modified", revised, true);
  date("cp:lastPrinted", p.Printed, false);
  text("dc:title", p.Title);
  text("dc:subject", p.Subject);
  text("cp:keywords", p.Keywords);
  text("dc:description", p.Comments);

  TWrittenPart& app = NewPart("docProps/app.xml", "Properties", std::string(kOfficeType) + "extended-properties+xml");
  TXML& a = *app.Tree.MutableRoot();
  a.AddAttr("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties")
      .AddAttr("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  a.AddChild("Application").SetText(std::string_view("Korvelin Word Processor"));
  if (!p.Company.empty()) a.AddChild("Company").SetText(std::string_view(p.Company));
  // Values of the program's own are kept as comments inside app.xml rather than as schema
  // elements.
  a.AddComment("kwp:appVersion", std::string_view("1.6.5.9"));
  // Safe copies remember where the user was.
  if (options_.SafeCopy) {
    // Caret positions are stored only for safe copies and only when above zero.
    if (doc_.Caret.Par > 0) a.AddComment("kwp:caretPosPar", std::string_view(IntToStr(doc_.Caret.Par)));
    if (doc_.Caret.Char > 0) a.AddComment("kwp:caretPosChar", std::string_view(IntToStr(doc_.Caret.Char)));
  }
}

// ---------------------------------------------------------------- styles

void TDocxWriter::StyleIds() {
  // Fills styleIds_ with one id per style, at the style's own index, and appends any note
  // reference style ids after them.
  const TStyleList& list = *doc_.StyleList;
  int counter = 0;
  // The counter is shared by every call, and each candidate is checked against all ids so far. For
  // example, "Body Text" gives "BodyText", and a later "Body-Text" collides and becomes "Style0",
  // or "Style1" if "Style0" is also taken.
  auto unique = [&](std::string id) {
    auto taken = [&](const std::string& s) { return std::find(styleIds_.begin(), styleIds_.end(), s) != styleIds_.end(); };
    while (id.empty() || taken(id)) id = "Style" + IntToStr(counter++);
    return id;
  };
  for (int32_t i = 0; i < list.Count(); ++i) {
    std::string id;
    // Only ASCII letters and digits are kept, so every byte of a non-ASCII character is dropped. A
    // name with none of them falls through to a "Style" id.
    for (char c : list.Style(i)->Name)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) id += c;
    styleIds_.push_back(unique(id));
  }
  // A note style is needed if the story has paragraphs or any note reference range exists; the
  // Endnote flag picks which kind.
  bool footnotes = doc_.StoryParCount[stFootnotes] > 0, endnotes = doc_.StoryParCount[stEndnotes] > 0;
  for (const auto& r : doc_.Ranges) {
    if (r->Kind != rkNoteRef) continue;
    (r->Endnote ? endnotes : footnotes) = true;
  }
  // The note style ids are also stored in footnoteStyle_ and endnoteStyle_; an empty member tells
  // Styles not to write that style.
  if (footnotes) styleIds_.push_back(footnoteStyle_ = unique("FootnoteReference"));
  if (endnotes) styleIds_.push_back(endnoteStyle_ = unique("EndnoteReference"));
}

// What a paragraph's runs are read against: the style's formatting as the
// styles part gives it back.
TCharFormat TDocxWriter::RunBase(int32_t style) const {
  // CharStyle is cleared so that run comparison ignores character style links.
  TCharFormat f = ResolveStyle(*doc_.StyleList, style, roLanguage).Char;
  f.CharStyle = -1;
  return f;
}

void TDocxWriter::Styles() {
  TWrittenPart& part = NewPart("word/styles.xml", "w:styles", std::string(kWordType) + "styles+xml");
  Relate(*document_, RelType("styles"), "styles.xml");
  TXML& root = *part.Tree.MutableRoot();
  root.AddAttr("xmlns:r", kRelNamespace).AddAttr("xmlns:w", kMainNamespace);
  const TStyleList& list = *doc_.StyleList;

  TXML& defaults = root.AddWChild("docDefaults");
  TCharFormat charDefaults = DefaultCharFormat();
  // sz takes half-points, so 20 makes the default 10 pt. The same size flows into rootChar, the
  // base of styles that have no base.
  charDefaults.Size = 20;
  {
    // Only the font and the size are the defaults'.
    TCharFormat only = TCharFormat::Undefined();
    only.Font = charDefaults.Font;
    only.Size = charDefaults.Size;
    // Comparing against an all-undefined format makes RunProps write every defined field, which
    // here is just the font and the size.
    RunProps(defaults.AddWChild("rPrDefault"), only, TCharFormat::Undefined());
  }
  TXML& pDefault = defaults.AddWChild("pPrDefault").AddWChild("pPr");
  pDefault.AddWChild("spacing").AddWAttr("line", DefaultParFormat().LineSpacing).AddWAttr("lineRule", "auto");
  // The default language is kept as a comment on docDefaults.
  if (doc_.DefaultLanguage > 0) defaults.AddComment("kwp:defLang", std::string_view(IntToStr(doc_.DefaultLanguage)));

  TCharFormat rootChar = charDefaults;
  // Every style is written as a paragraph style, in list order; the first one becomes the default.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TStyle& s = *list.Style(i);
    TXML& e = root.AddWChild("style").AddWAttr("type", "paragraph");
    if (i == 0) e.AddWAttr("default", "1");
    e.AddWAttr("styleId", styleIds_[size_t(i)]);
    // Heading names as the other programs spell their built-in ones.
    std::string name = s.StyleId >= siHeading1 && s.StyleId < siHeading1 + 9
                           ? "heading " + IntToStr(s.StyleId - siHeading1 + 1)
                           : s.Name;
    e.AddWChild("name").AddWAttr("val", name);
    int32_t base = list.BaseOf(i);
    if (base >= 0) e.AddWChild("basedOn").AddWAttr("val", styleIds_[size_t(base)]);
    int32_t next = list.NextOf(i);
    // A next style that points to the style itself is left out.
    if (next >= 0 && next != i) e.AddWChild("next").AddWAttr("val", styleIds_[size_t(next)]);
    // Each style says how it differs from its base, so reading it back
    // through the base gives the same formatting.
    TResolvedStyle mine = ResolveStyle(list, i, roLanguage);
    TResolvedStyle parent = base >= 0 ? ResolveStyle(list, base, roLanguage) : TResolvedStyle{};
    // A base-less style is compared against rootChar and the default paragraph format, with
    // outline level 9 and no list. Those values are written only when the style differs from them.
    if (base < 0) {
      parent.Char = rootChar;
      parent.Par = DefaultParFormat();
      parent.Par.OutlineLevel = 9;
      parent.Par.AutoList = 0;
      parent.Par.ListLevel = 0;
    }
    TXML& pPr = e.AddWChild("pPr");
    ParProps(pPr, mine.Par, parent.Par, true);
    // An empty pPr is removed so that no empty element is written.
    if (!pPr.FirstChild()) e.RemoveChild(pPr);
    mine.Char.CharStyle = parent.Char.CharStyle = -1;
    RunProps(e, mine.Char, parent.Char);
    if (s.HotKey) e.AddComment("kwp:hotKey", std::string_view(IntToStr(s.HotKey)));
  }
  // Note reference styles are character styles whose only formatting is superscript.
  auto noteStyle = [&](const std::string& id, const char* name) {
    if (id.empty()) return;
    TXML& e = root.AddWChild("style").AddWAttr("type", "character").AddWAttr("styleId", id);
    e.AddWChild("name").AddWAttr("val", name);
    e.AddWChild("rPr").AddWChild("vertAlign").AddWAttr("val", "superscript");
  };
  noteStyle(footnoteStyle_, "footnote reference");
  noteStyle(endnoteStyle_, "endnote reference");
}

// ---------------------------------------------------------------- numbering

void TDocxWriter::CollectLists() {
  // Handle 0, handles already seen and handles that ListOf cannot resolve are skipped. Numbers are
  // given in first-seen order, with style lists before paragraph lists.
  auto use = [&](uint32_t handle) {
    if (!handle || listNumbers_.count(handle) || !ListOf(handle)) return;
    lists_.push_back(handle);
    listNumbers_[handle] = int32_t(lists_.size());  // from 1: 0 names no list
  };
  for (const auto& s : doc_.StyleList->Styles) use(s->AutoList);
  for (int32_t i = 0; i < doc_.ParCount(); ++i) use(uint32_t(doc_.Par(i)->Format.AutoList));
}

void TDocxWriter::Numbering() {
  TWrittenPart& part = NewPart("word/numbering.xml", "w:numbering", std::string(kWordType) + "numbering+xml");
  Relate(*document_, RelType("numbering"), "numbering.xml");
  // current_ is switched to the numbering part while it is written, so helpers that use it attach
  // their files here, and it is restored at the end.
  TWrittenPart* saved = current_;
  current_ = &part;
  TXML& root = *part.Tree.MutableRoot();
  root.AddAttr("xmlns:o", "urn:schemas-microsoft-com:office:office")
      .AddAttr("xmlns:r", kRelNamespace)
      .AddAttr("xmlns:v", "urn:schemas-microsoft-com:vml")
      .AddAttr("xmlns:w", kMainNamespace);
  const TStyleList& styles = *doc_.StyleList;
  // Bullet pictures come first, numbered from 0.
  std::unordered_map<uint32_t, int> bullets;
  for (uint32_t handle : lists_) {
    const TAutoList& list = *ListOf(handle);
    for (int l = 0; l < list.UsedLevels(); ++l) {
      uint32_t picture = list.Levels[size_t(l)].PictureBullet;
      TDocObject* object = picture ? TagObject(doc_, tkPicture, picture) : nullptr;
      // Missing objects, repeated pictures, empty images and images that Media gives no name for
      // are skipped, so these levels end up without lvlPicBulletId.
      if (!object || bullets.count(picture) || object->Image->Empty()) continue;
      std::string name = Media(*object);
      if (name.empty()) continue;
      int id = int(bullets.size());
      bullets[picture] = id;
      TXML& shape = root.AddWChild("numPicBullet").AddWAttr("numPicBulletId", id).AddWChild("pict").AddChild("v:shape");
      // Shown sizes are divided by 20 to give points; for example, 240 becomes 12pt.
      shape.AddAttr("style", "width:" + RealToStr(object->ShownWidth() / 20.0) + "pt;height:" +
                                 RealToStr(object->ShownHeight() / 20.0) + "pt");
      shape.AddChild("v:imagedata").AddAttr("r:id", Relate(part, RelType("image"), name)).AddAttr("o:title", "");
      if (object->LockAspectRatio) shape.AddChild("o:lock").AddAttr("v:ext", "edit").AddAttr("aspectratio", "t");
    }
  }
  // Each list's abstractNum id and num id both equal its listNumbers_ value, so numId N always
  // points to abstractNumId N.
  for (uint32_t handle : lists_) {
    const TAutoList& list = *ListOf(handle);
    int32_t number = listNumbers_[handle];
    TXML& a = root.AddWChild("abstractNum").AddWAttr("abstractNumId", number);
    a.AddWChild("multiLevelType").AddWAttr("val", list.Simple ? "singleLevel" : "multilevel");
    for (int l = 0; l < list.UsedLevels(); ++l) {
      const TListLevel& level = list.Levels[size_t(l)];
      TXML& lvl = a.AddWChild("lvl").AddWAttr("ilvl", l);
      lvl.AddWChild("start").AddWAttr("val", level.StartAt);
      lvl.AddWChild("numFmt").AddWAttr("val", NumberFormatName(level.NumberType));
      if (level.NoRestart) lvl.AddWChild("lvlRestart").AddWAttr("val", 0);
      // The first style linked to this list at this level is named as the level's pStyle.
      for (int32_t i = 0; i < styles.Count(); ++i) {
        const TStyle& s = *styles.Style(i);
        if (s.AutoList == handle && s.ListLevel == l) {
          lvl.AddWChild("pStyle").AddWAttr("val", styleIds_[size_t(i)]);
          break;
        }
      }
      if (level.Legal) lvl.AddWChild("isLgl");
      // Follow 1 maps to a space and 2 to nothing; any other value gives a tab.
      lvl.AddWChild("suff").AddWAttr("val", level.Follow == 1 ? "space" : level.Follow == 2 ? "nothing" : "tab");
      std::u16string text;
      // Characters below kListLevels are level placeholders; for example, 0 becomes "%1" and 2
      // becomes "%3". Every other character is copied as it is.
      for (char16_t c : level.LevelText) {
        if (c < kListLevels) {
          text += u'%';
          text += char16_t('1' + c);
        } else {
          text += c;
        }
      }
      lvl.AddWChild("lvlText").AddWAttr("val", std::u16string_view(text));
      if (auto b = bullets.find(level.PictureBullet); level.PictureBullet && b != bullets.end())
        lvl.AddWChild("lvlPicBulletId").AddWAttr("val", b->second);
      // Alignment 1 is center and 2 is right; any other defined value is left. It is then cleared
      // from the copy so that ParProps does not write a second jc.
      int32_t jc = level.ParDelta.Alignment;
      if (jc != kUndefined) lvl.AddWChild("lvlJc").AddWAttr("val", jc == 1 ? "center" : jc == 2 ? "right" : "left");
      TParFormat delta = level.ParDelta;
      delta.Alignment = kUndefined;
      TXML& pPr = lvl.AddWChild("pPr");
      // The level delta is compared against an undefined format, so every defined field is
      // written.
      ParProps(pPr, delta, TParFormat::Undefined(), true);
      if (!pPr.FirstChild()) lvl.RemoveChild(pPr);
      RunProps(lvl, level.CharDelta, TCharFormat::Undefined());
    }
  }
  for (uint32_t handle : lists_) {
    int32_t number = listNumbers_[handle];
    root.AddWChild("num").AddWAttr("numId", number).AddWChild("abstractNumId").AddWAttr("val", number);
  }
  current_ = saved;
}

// ---------------------------------------------------------------- properties

void TDocxWriter::Tabs(TXML& pPr, int32_t table, int32_t baseTable) {
  if (table == kUndefined || table == baseTable) return;
  const TTabTable& mine = TabManager().Table(table);
  // An undefined base is looked up as table -1.
  const TTabTable& base = TabManager().Table(baseTable == kUndefined ? -1 : baseTable);
  if (mine == base) return;
  static const char* const kKinds[] = {"left", "center", "right", "decimal", "bar"};
  static const char* const kLeaders[] = {"none", "dot", "hyphen", "underscore"};
  TXML& tabs = pPr.AddWChild("tabs");
  // Stops of the base that have no stop at the same position in mine are cleared explicitly.
  for (uint32_t t : base.Stops)
    if (mine.Find(TabPos(t)) < 0) tabs.AddWChild("tab").AddWAttr("val", "clear").AddWAttr("pos", TabPos(t));
  for (uint32_t t : mine.Stops) {
    int at = base.Find(TabPos(t));
    // A stop at the same position whose kind and leader match the base is inherited and skipped;
    // one that differs is rewritten.
    if (at >= 0 && base.Stops[size_t(at)] == t) continue;
    int kind = TabKind(t), leader = TabLeader(t);
    // Kinds outside 0 to 4 fall back to left. Leader 0 or values out of range add no leader
    // attribute.
    TXML& e = tabs.AddWChild("tab").AddWAttr("val", kKinds[kind >= 0 && kind <= 4 ? kind : 0]);
    if (leader > 0 && leader <= 3) e.AddWAttr("leader", kLeaders[leader]);
    e.AddWAttr("pos", TabPos(t));
  }
  if (!tabs.FirstChild()) pPr.RemoveChild(tabs);
}

// Writes only the fields of f that are defined and differ from base. The pStyle link is written
// only outside styles, and never for style 0 or an index beyond styleIds_.
void TDocxWriter::ParProps(TXML& pPr, const TParFormat& f, const TParFormat& base, bool inStyle) {
  auto differs = [&](int a) { return f[a] != kUndefined && f[a] != base[a]; };
  if (!inStyle && f.Style > 0 && f.Style < int32_t(styleIds_.size()))
    pPr.AddWChild("pStyle").AddWAttr("val", styleIds_[size_t(f.Style)]);
  if (differs(paKeepWithNext)) OnOffElement(pPr, "keepNext", f.KeepWithNext);
  if (differs(paKeepTogether)) OnOffElement(pPr, "keepLines", f.KeepTogether);
  if (differs(paPageBreakBefore)) OnOffElement(pPr, "pageBreakBefore", f.PageBreakBefore);
  if (differs(paWidowControl)) OnOffElement(pPr, "widowControl", f.WidowControl);
  // numPr is written when the list changes, or when a nonzero list changes level.
  if (f.AutoList != kUndefined && (differs(paAutoList) || (f.AutoList && differs(paListLevel)))) {
    TXML& numPr = pPr.AddWChild("numPr");
    auto it = listNumbers_.find(uint32_t(f.AutoList));
    // An unknown handle, including 0, gives numId 0 with no ilvl, which writes an explicit "no
    // numbering" against an inherited list.
    int32_t number = it == listNumbers_.end() ? 0 : it->second;
    if (number) numPr.AddWChild("ilvl").AddWAttr("val", std::clamp(f.ListLevel, 0, kListLevels - 1));
    numPr.AddWChild("numId").AddWAttr("val", number);
  }
  Tabs(pPr, f.TabTable, base.TabTable);
  if (differs(paNoHyphenation)) OnOffElement(pPr, "suppressAutoHyphens", f.NoHyphenation);
  bool before = differs(paSpaceBefore), after = differs(paSpaceAfter);
  // Line spacing is written only when both the spacing and its mode are defined.
  bool line = f.LineSpacing != kUndefined && f.LineMultiple != kUndefined &&
              (differs(paLineSpacing) || differs(paLineMultiple));
  if (before || after || line) {
    TXML& s = pPr.AddWChild("spacing");
    if (before) {
      // kAutoSpace is written as 280 with autospacing on; other values turn autospacing off.
      if (f.SpaceBefore == kAutoSpace) s.AddWAttr("before", 280).AddWAttr("beforeAutospacing", "1");
      else s.AddWAttr("before", f.SpaceBefore).AddWAttr("beforeAutospacing", "0");
    }
    if (after) {
      if (f.SpaceAfter == kAutoSpace) s.AddWAttr("after", 280).AddWAttr("afterAutospacing", "1");
      else s.AddWAttr("after", f.SpaceAfter).AddWAttr("afterAutospacing", "0");
    }
    if (line) {
      if (f.LineMultiple) s.AddWAttr("line", f.LineSpacing).AddWAttr("lineRule", "auto");
      else if (f.LineSpacing < 0) s.AddWAttr("line", -f.LineSpacing).AddWAttr("lineRule", "exact");
      else s.AddWAttr("line", f.LineSpacing).AddWAttr("lineRule", "atLeast");
    }
  }
  if (differs(paLeftIndent) || differs(paFirstIndent) || differs(paRightIndent)) {
    TXML& ind = pPr.AddWChild("ind");
    if (differs(paLeftIndent)) ind.AddWAttr("left", f.LeftIndent);
    if (differs(paFirstIndent)) {
      // A negative first indent is written as a positive hanging indent; for example, -360 gives
      // hanging 360.
      if (f.FirstIndent < 0) ind.AddWAttr("hanging", -f.FirstIndent);
      else ind.AddWAttr("firstLine", f.FirstIndent);
    }
    if (differs(paRightIndent)) ind.AddWAttr("right", f.RightIndent);
  }
  if (differs(paAlignment)) {
    static const char* const kAlign[] = {"left", "center", "right", "both"};
    // Alignment is clamped to the four table entries, and outline level is clamped to 0 to 9.
    pPr.AddWChild("jc").AddWAttr("val", kAlign[std::clamp(f.Alignment, 0, 3)]);
  }
  if (differs(paOutlineLevel)) pPr.AddWChild("outlineLvl").AddWAttr("val", std::clamp(f.OutlineLevel, 0, 9));
}

// Adds an rPr under parent holding what f changes against base, plus an optional character style.
// The rPr is removed again if nothing was written.
void TDocxWriter::RunProps(TXML& parent, const TCharFormat& f, const TCharFormat& base, const char* charStyle) {
  if (!(charStyle && *charStyle) && f == base) return;  // most runs
  auto differs = [&](int a) { return f[a] != kUndefined && f[a] != base[a]; };
  TXML& rPr = parent.AddWChild("rPr");
  if (charStyle && *charStyle) rPr.AddWChild("rStyle").AddWAttr("val", charStyle);
  const TFontManager& fm = FontManager();
  // A font is written only for a valid index. It is skipped when the base font is valid and
  // SameText finds the two names equal.
  if (f.Font != kUndefined && f.Font >= 0 && f.Font < fm.Count() &&
      (base.Font == kUndefined || base.Font < 0 || base.Font >= fm.Count() ||
       !SameText(fm.Name(f.Font), fm.Name(base.Font)))) {
    const std::string& name = fm.Name(f.Font);
    rPr.AddWChild("rFonts").AddWAttr("ascii", name).AddWAttr("hAnsi", name).AddWAttr("eastAsia", name).AddWAttr(
        "cs", name);
  }
  auto onOff = [&](int a, std::string_view local) {
    if (differs(a)) OnOffElement(rPr, local, f[a] != 0);
  };
  onOff(caBold, "b");
  onOff(caItalic, "i");
  onOff(caAllCaps, "caps");
  onOff(caSmallCaps, "smallCaps");
  onOff(caStrike, "strike");
  onOff(caDoubleStrike, "dstrike");
  onOff(caOutline, "outline");
  onOff(caShadow, "shadow");
  onOff(caEmboss, "emboss");
  onOff(caEngrave, "imprint");
  // noProof takes the place of a lang element when the language is kNoProofing.
  bool noProof = differs(caLanguage) && f.Language == kNoProofing;
  if (noProof) rPr.AddWChild("noProof");
  if (differs(caColor)) rPr.AddWChild("color").AddWAttr("val", f.Color == kAutoColor ? "auto" : Hex6(f.Color));
  if (differs(caSpacing)) rPr.AddWChild("spacing").AddWAttr("val", f.Spacing);
  if (differs(caScale)) rPr.AddWChild("w").AddWAttr("val", f.Scale);
  if (differs(caKerning)) rPr.AddWChild("kern").AddWAttr("val", f.Kerning);
  // Position is doubled; for example, 3 is written as 6.
  if (differs(caPosition)) rPr.AddWChild("position").AddWAttr("val", f.Position * 2);
  if (differs(caSize)) rPr.AddWChild("sz").AddWAttr("val", f.Size);
  if (differs(caHighlight)) {
    // Highlights are limited to named colors, so the nearest one is used. The exact value is kept
    // in a comment whenever it differs from that color.
    const THighlightName& h = NearestHighlight(f.Highlight);
    rPr.AddWChild("highlight").AddWAttr("val", h.Name);
    if (h.Color != f.Highlight) rPr.AddComment("kwp:hilite", std::string_view(IntToStr(f.Highlight)));
  }
  if (differs(caUnderline) || differs(caUnderlineColor)) {
    // When only the underline color differs, the underline kind comes from f, else from base, else
    // 0, because the u element needs a val.
    int32_t u = f.Underline != kUndefined ? f.Underline : base.Underline != kUndefined ? base.Underline : 0;
    TXML& e = rPr.AddWChild("u").AddWAttr("val", UnderlineName(u));
    if (f.UnderlineColor != kUndefined && f.UnderlineColor != kAutoColor) e.AddWAttr("color", Hex6(f.UnderlineColor));
  }
  if (differs(caVertPos))
    rPr.AddWChild("vertAlign").AddWAttr("val", f.VertPos == 1 ? "superscript" : f.VertPos == 2 ? "subscript" : "baseline");
  // A language with no tag writes nothing, which can leave rPr empty.
  if (differs(caLanguage) && !noProof) {
    std::string tag = LanguageTag(f.Language);
    if (!tag.empty()) rPr.AddWChild("lang").AddWAttr("val", tag);
  }
  if (!rPr.FirstChild()) parent.RemoveChild(rPr);
}

}  // namespace docx

// Write throws if the zip cannot be finished, so frame receives only a complete package.
void WriteDocx(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame) {
  TMemory package;
  docx::TDocxWriter writer(doc, options);
  writer.Write(package);
  frame.Write(package.Data(), package.Size());
}
