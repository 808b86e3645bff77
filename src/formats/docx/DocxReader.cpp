// The DOCX reader: the package's parts in the order the document needs them.
#include "formats/docx/DocxReader.h"

#include <algorithm>
#include <charconv>

#include "base/Errors.h"
#include "base/Utf8.h"
#include "formats/docx/DocxReaderCore.h"
#include "model/Fonts.h"
#include "model/Tabs.h"

namespace docx {

// Sizes are in half-points, so 20 here is the 10 points of the comment below.
TDocxReader::TDocxReader(TReadContext& context, TMemory package)
    : context_(context), doc_(context.Doc), pkg_(std::move(package)) {
  // A file without defaults has the format's own: 10 points.
  defChar_.Size = 20;
}

TDocxReader::~TDocxReader() = default;

// ---------------------------------------------------------------- names

void TDocxReader::EnterPart(const std::string& member, const TXML& root) {
  // El and the A family compare names against this prefix, so every part must be entered before
  // its elements are read.
  cur_.Part = member;
  cur_.Prefix = MainPrefix(root);
}

// Maps a node to its element when its name is the current prefix plus a known local name. With
// prefix "w:", "w:pPr" gives elPPr, while "a:pPr" and a bare "w:" give elNone. The two-character
// branch is a shortcut for the usual "w:".
TElement TDocxReader::El(const TXML& node) const {
  std::string_view name = node.Name();
  const std::string& prefix = cur_.Prefix;
  if (name.size() <= prefix.size()) return elNone;
  if (prefix.size() == 2 ? name[0] != prefix[0] || name[1] != ':' : name.compare(0, prefix.size(), prefix) != 0)
    return elNone;
  return ElementOf(name.substr(prefix.size()));
}

// Finds the attribute whose name is exactly prefix + local, such as "w:val" for "val". Unprefixed
// attributes never match. `local` must not be empty, because its first character is read.
std::optional<std::u16string_view> TDocxReader::A(const TXML& node, std::string_view local) const {
  const std::string& prefix = cur_.Prefix;
  for (const TXMLAttribute& a : node.Attributes())
    if (a.Name.size() == prefix.size() + local.size() && a.Name[prefix.size()] == local[0] &&
        a.Name.ends_with(local) && a.Name.starts_with(prefix))
      return a.Value;
  return std::nullopt;
}

std::string TDocxReader::AText(const TXML& node, std::string_view local) const {
  auto v = A(node, local);
  return v ? Utf16ToUtf8(*v) : std::string();
}

// Reads optional leading spaces, an optional sign and then digits, stopping at the first other
// character. "12pt" gives 12, "-3.5" gives -3, and "pt" or a missing attribute gives the fallback.
int32_t TDocxReader::AInt(const TXML& node, std::string_view local, int32_t fallback) const {
  auto v = A(node, local);
  if (!v) return fallback;
  // Numbers may carry a unit ("12pt") or a fraction in the newer schemas: the
  // whole leading number counts.
  std::u16string_view s = *v;
  size_t i = 0;
  bool negative = false;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t n = 0;
  size_t digits = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
    if (n < int64_t(INT32_MAX) + 1) n = n * 10 + (s[i] - '0');
  if (digits == 0) return fallback;
  n = std::min<int64_t>(n, INT32_MAX);
  return int32_t(negative ? -n : n);
}

TValue TDocxReader::AValue(const TXML& node, std::string_view local) const {
  auto v = A(node, local);
  return v ? ValueOf(*v) : vNone;
}

// A missing val means on. Only "on", "1" and "true" are on, so any other text, "off" included, is
// off.
bool TDocxReader::OnOff(const TXML& node) const {
  auto v = A(node, "val");
  return !v || *v == u"on" || *v == u"1" || *v == u"true";
}

const TXML& TDocxReader::Child(const TXML& node, TElement e) const {
  for (const TXML& c : node.Children())
    if (El(c) == e) return c;
  // An empty node rather than null, so that callers can keep reading attributes or children from
  // the result.
  return TXML::EmptyNode();
}

TField* TDocxReader::NewRange(uint8_t kind) {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  TField* raw = f.get();
  // The document owns the range, and the pointer returned stays valid while doc_.Ranges keeps it.
  doc_.Ranges.push_back(std::move(f));
  return raw;
}

// ---------------------------------------------------------------- order of reading

bool TDocxReader::Run() {
  // False here becomes TAbort in ReadDocx.
  if (!pkg_.Valid()) return false;
  mainPart_ = pkg_.Part("wordprocessingml.document.main+xml");
  if (mainPart_.empty()) mainPart_ = pkg_.Part("wordprocessingml.template.main+xml");
  if (mainPart_.empty()) return false;
  TXMLDoc document = pkg_.ReadXml(mainPart_);

  // Notes are looked up by id when their references are read.
  auto notes = [&](const char* suffix, TXMLDoc& tree, std::string& part,
                   std::unordered_map<std::u16string, const TXML*>& byId) {
    // A missing notes part leaves the part name empty, the tree empty and the map without entries.
    // The map points into the member tree, which lives as long as the reader.
    part = pkg_.Part(suffix);
    tree = pkg_.ReadXml(part);
    EnterPart(part, tree.Root());
    for (const TXML& n : tree.Root().Children())
      if (auto id = A(n, "id")) byId.emplace(std::u16string(*id), &n);
  };
  notes("wordprocessingml.footnotes+xml", footnotes_, footnotesPart_, footnoteById_);
  notes("wordprocessingml.endnotes+xml", endnotes_, endnotesPart_, endnoteById_);

  // The settings write into the first section, so the single section must exist before
  // ReadSettings runs.
  doc_.Sections.clear();
  doc_.Sections.push_back(std::make_unique<TSection>(&doc_));
  ReadSettings();
  ReadTheme();
  ReadProperties();
  ReadNumbering();
  ReadStyles();
  // Lists are built only after both numbering and styles are read, since an abstract list may take
  // its list from the numbering style that numStyleLink names.
  BuildLists();
  ResolveStyles();

  outs_.push_back(std::make_unique<TOut>(&doc_, stMain));
  main_ = outs_.back().get();
  // The notes and document-wide parts each entered their own part, so the frame is reset and the
  // main part is entered again before the body is walked.
  cur_ = TFrame();
  cur_.Out = main_;
  EnterPart(mainPart_, document.Root());
  // A damaged or merged part can hold several bodies: all are read, in order.
  for (const TXML& body : document.Root().Children()) {
    if (body.LocalName() != "body") continue;
    for (const TXML& c : body.Children()) {
      // A sectPr directly in the body describes the last section.
      if (El(c) == elSectPr)
        ReadSection(c, *doc_.Sections.back());
      else
        Walk(c);
    }
  }
  // What a damaged file left open ends with the text.
  while (!cur_.Fields.empty()) {
    // Fields are closed from the innermost outward.
    CloseField(cur_.Fields.back());
    cur_.Fields.pop_back();
  }
  CloseBookmarksOf(main_);
  // The built paragraphs replace every paragraph that the main story held before.
  auto pars = main_->Builder.Take(StyleBase(0).Par);
  doc_.RemovePars(0, doc_.StoryParCount[stMain]);
  doc_.InsertPars(0, std::move(pars), stMain);
  return true;
}

// ---------------------------------------------------------------- settings, theme, properties

void TDocxReader::ReadSettings() {
  std::string part = pkg_.Part("wordprocessingml.settings+xml");
  // A missing settings part gives an empty tree, and every setting keeps its value.
  TXMLDoc tree = pkg_.ReadXml(part);
  EnterPart(part, tree.Root());
  TSection& first = *doc_.Sections.front();
  for (const TXML& c : tree.Root().Children()) {
    switch (El(c)) {
      case elDefaultTabStop:
        // A missing val gives 720. Values are kept in [15, kTabLimit], so "5" becomes 15.
        doc_.DefaultTabWidth = std::clamp(AInt(c, "val", 720), 15, kTabLimit);
        break;
      case elEvenAndOddHeaders: first.Page.FacingPages = OnOff(c); break;
      case elMirrorMargins: first.Page.MirrorMargins = OnOff(c); break;
      // A missing percent gives 100. The range is 10 to 500, so 1000 becomes 500.
      case elZoom: doc_.Zoom = std::clamp(AInt(c, "percent", 100), 10, 500); break;
      case elFootnotePr: ReadNoteSettings(c, first.Footnotes); break;
      case elEndnotePr: ReadNoteSettings(c, first.Endnotes); break;
      default: break;
    }
  }
}

void TDocxReader::ReadTheme() {
  TXMLDoc tree = pkg_.ReadXml(pkg_.Part("theme+xml"));
  // The names carry the literal "a:" prefix, so a missing or differently prefixed theme leaves
  // both fonts empty.
  const TXML& scheme = tree.Root().Child("a:themeElements").Child("a:fontScheme");
  minorFont_ = std::u16string(scheme.Child("a:minorFont").Child("a:latin").Attr("typeface").value_or(u""));
  majorFont_ = std::u16string(scheme.Child("a:majorFont").Child("a:latin").Attr("typeface").value_or(u""));
}

void TDocxReader::ReadProperties() {
  TDocProperties& p = doc_.Properties;
  TXMLDoc core = pkg_.ReadXml(pkg_.PackagePart("core-properties+xml"));
  // Core properties are matched by local name, whatever their prefix. A date that ParseFileDate
  // rejects leaves the field unchanged.
  for (const TXML& c : core.Root().Children()) {
    std::string_view name = c.LocalName();
    auto date = [&](TDocDate& d) {
      if (auto v = ParseFileDate(c.TextUtf8())) d = *v;
    };
    if (name == "created") date(p.Created);
    else if (name == "modified") date(p.Revised);
    else if (name == "lastPrinted") date(p.Printed);
    else if (name == "creator") p.Author = c.TextUtf8();
    else if (name == "description") p.Comments = c.TextUtf8();
    else if (name == "keywords") p.Keywords = c.TextUtf8();
    else if (name == "lastModifiedBy") p.Operator = c.TextUtf8();
    else if (name == "subject") p.Subject = c.TextUtf8();
    else if (name == "title") p.Title = c.TextUtf8();
  }
  TXMLDoc app = pkg_.ReadXml(pkg_.Part("extended-properties+xml"));
  for (const TXML& c : app.Root().Children()) {
    auto number = [&] {
      int32_t v = -1;
      std::string t = c.TextUtf8();
      // When the text does not start with a number, from_chars leaves v at -1.
      std::from_chars(t.data(), t.data() + t.size(), v);
      return v;
    };
    if (c.IsComment() && c.Name() == "kwp:caretPosPar") context_.CaretPar = number();
    else if (c.IsComment() && c.Name() == "kwp:caretPosChar") context_.CaretChar = number();
    else if (c.LocalName() == "Company") p.Company = c.TextUtf8();
  }
  // A caret position is kept only as a pair, so when either half is missing or negative, both
  // become -1.
  if (context_.CaretPar < 0 || context_.CaretChar < 0) context_.CaretPar = context_.CaretChar = -1;
}

}  // namespace docx

void ReadDocx(TReadContext& context, TReadFrame& frame) {
  // A package already held whole in the context is used as it is. Otherwise the rest of the frame
  // is read, up to the largest archive the zip reader takes.
  TMemory package = context.Whole.Empty() ? frame.ReadRest(TUnpackedZip::kMaxArchiveSize) : std::move(context.Whole);
  docx::TDocxReader reader(context, std::move(package));
  // Not a word-processing package: no document, and no message of ours.
  if (!reader.Run()) throw TAbort();
}
