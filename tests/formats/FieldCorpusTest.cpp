// Field instructions of real documents, taken from the DOCX packages of the
// corpus: their tokens, hyperlink and table-of-contents codes survive being
// written back, and every one gets a result or keeps its stored one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/Errors.h"
#include "base/Utf8.h"
#include "formats/xml/XmlTree.h"
#include "formats/zip/UnpackedZip.h"
#include "model/FieldCode.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/TableOfContents.h"
#include "model/Tags.h"
#include "testsupport/Corpus.h"

namespace fs = std::filesystem;

namespace {
// The instructions of simple fields and of complex ones (their instrText
// pieces joined, fields nested in them kept apart).
void CollectInstructions(const TXML& node, std::vector<std::string>& open, std::vector<std::string>& out) {
  for (const TXML& c : node.Children()) {
    if (c.IsW("fldSimple")) out.push_back(c.WAttrText("instr"));
    if (c.IsW("fldChar")) {
      const std::string kind = c.WAttrText("fldCharType");
      if (kind == "begin") {
        open.emplace_back();
      } else if (kind == "separate" && !open.empty()) {
        out.push_back(std::move(open.back()));
        open.pop_back();
      } else if (kind == "end" && !open.empty()) {
        out.push_back(std::move(open.back()));  // a field without a result
        open.pop_back();
      }
    } else if (c.IsW("instrText") && !open.empty()) {
      open.back() += c.TextUtf8();
    }
    CollectInstructions(c, open, out);
  }
}

struct TCorpusField {
  std::string File, Code;
};

std::vector<TCorpusField> CorpusFields() {
  std::vector<TCorpusField> fields;
  for (const auto& entry : fs::directory_iterator(CorpusDir() / "docs" / "docx")) {
    std::vector<std::string> codes, open;
    try {
      TUnpackedZip zip = TUnpackedZip::FromFile(entry.path());
      for (const char* part : {"word/document.xml", "word/footnotes.xml", "word/endnotes.xml"}) {
        TMemory xml;
        if (!zip.Read(part, xml)) continue;
        TXMLDoc doc = TXMLDoc::Parse(std::move(xml));
        CollectInstructions(doc.Root(), open, codes);
      }
    } catch (const TError&) {
      continue;  // damaged packages are the readers' concern
    }
    for (std::string& c : codes) fields.push_back({entry.path().filename().string(), std::move(c)});
  }
  return fields;
}

// A one-paragraph document holding the field with an old result.
TFieldResult ResultInDocument(const std::string& code) {
  TDoc doc(true);
  auto field = std::make_unique<TField>();
  field->Text = code;
  field->FieldType = uint8_t(std::max(0, FieldTypeOfInstruction(code)));
  const uint32_t h = field->Handle();
  doc.Ranges.push_back(std::move(field));
  TPar& p = *doc.Par(0);
  p.Content.Clear();
  p.AppendRangeTag(tkRangeStart, h);
  p.AppendText("old");
  p.AppendRangeTag(tkRangeEnd, h);
  p.Finish();
  TFieldSpan span;
  EXPECT_TRUE(FindFieldSpan(doc, h, span));
  TFieldUpdateContext context;
  return ComputeFieldResult(doc, *doc.Ranges[0], span, context);
}
}  // namespace

TEST(FieldCorpus, InstructionsOfRealDocuments) {
  KORVELIN_NEED_CORPUS();
  const std::vector<TCorpusField> fields = CorpusFields();
  ASSERT_GT(fields.size(), 100u);
  std::map<int, int> byType;
  for (const TCorpusField& f : fields) {
    SCOPED_TRACE(f.File + ": " + f.Code.substr(0, 200));
    const TFieldCode code(f.Code);
    ++byType[code.Type];
    for (const TFieldToken& t : TokenizeFieldCode(f.Code)) {
      const std::vector<TFieldToken> again = TokenizeFieldCode("X " + QuoteFieldArgument(t.Text));
      ASSERT_EQ(again.size(), 2u);
      EXPECT_EQ(again[1].Text, t.Text);
    }
    if (code.Type == ftHyperlink) {
      const THyperlinkCode link = ParseHyperlink(f.Code);
      EXPECT_FALSE(link.Target.empty() && link.Bookmark.empty());
      const THyperlinkCode back = ParseHyperlink(ComposeHyperlink(link));
      EXPECT_EQ(back.Target, HyperlinkTarget(link.Target));
      EXPECT_EQ(back.Bookmark, link.Bookmark);
      EXPECT_EQ(back.Tip, link.Tip);
    }
    if (code.Type == ftToc) {
      const std::string toc = ComposeTocInstruction(ParseTocInstruction(f.Code));
      EXPECT_EQ(ComposeTocInstruction(ParseTocInstruction(toc)), toc);
    }
    const TFieldResult r = ResultInDocument(f.Code);
    if (!r.Keep) {
      EXPECT_LE(Utf8ToUtf16(r.Text).size(), kMaxFieldResult);
    }
    // Form fields and add-in data are never recomputed.
    if (code.Type < 0 || IsOutsideFieldType(code.Type) || code.TypeWord == "FORMTEXT" || code.TypeWord == "ADDIN") {
      EXPECT_TRUE(r.Keep);
    }
  }
  // The kinds the corpus is known to hold are recognized.
  for (int type : {ftPageRef, ftToc, ftHyperlink, ftRef})
    EXPECT_GT(byType[type], 0) << FieldTypeName(type);
  EXPECT_GE(byType[ftPageRef], 60);
}

// Codes whose parts the corpus shows in every spelling: a target with its
// query string and a bookmark after it, a bookmark alone, a date picture.
TEST(FieldCorpus, KnownCodes) {
  KORVELIN_NEED_CORPUS();
  const std::vector<TCorpusField> fields = CorpusFields();
  auto find = [&](std::string_view part) -> std::string {
    for (const TCorpusField& f : fields)
      if (f.Code.find(part) != std::string::npos) return f.Code;
    return {};
  };
  const THyperlinkCode google = ParseHyperlink(find("books.google.com"));
  EXPECT_EQ(google.Target, "https://books.google.com/books?id=sp_Zcb9ot90C&lpg=PR4&hl=zh-CN&pg=PA19");
  EXPECT_EQ(google.Bookmark, "v=onepage&q&f=true");
  const THyperlinkCode appendix = ParseHyperlink(find("_APPENDIX_5"));
  EXPECT_EQ(appendix.Target, "");
  EXPECT_EQ(appendix.Bookmark, "_APPENDIX_5:_FINANCIAL");
  const TFieldCode saved(find("SAVEDATE"));
  EXPECT_TRUE(saved.HasDatePicture);
  EXPECT_EQ(saved.DatePicture, "MMMM d, yyyy");
  EXPECT_TRUE(saved.MergeFormat);
}
