// The XML tree on the parts of real packages, taken out by the ZIP reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/TempFolder.h"
#include "base/Utf8.h"
#include "formats/xml/XmlTree.h"
#include "formats/zip/UnpackedZip.h"
#include "testsupport/Corpus.h"

namespace fs = std::filesystem;

namespace {
bool IsXmlPart(std::string_view name) {
  for (std::string_view ext : {".xml", ".rels", ".opf", ".ncx", ".xhtml", ".html"})
    if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) return true;
  return false;
}
}  // namespace

TEST(XmlCorpus, FirstParagraphOfADocx) {
  KORVELIN_NEED_CORPUS();
  TUnpackedZip zip = TUnpackedZip::FromFile(CorpusDir() / "big" / "manual.docx");
  TMemory xml;
  ASSERT_TRUE(zip.Read("word/document.xml", xml));
  TXMLDoc doc = TXMLDoc::Parse(std::move(xml));
  const TXML& p = doc.Root().WChild("body").WChild("p");
  std::u16string text;
  for (const TXML& r : p.Children())
    if (r.IsW("r")) text += r.WChild("t").Text();
  EXPECT_EQ(Utf16ToUtf8(text), "Pandoc User\xE2\x80\x99s Guide");
  EXPECT_EQ(p.WChild("pPr").WChild("pStyle").WAttrText("val"), "Title");
}

// Every XML part of the well-formed packages: parsed, written, parsed again
// gives the same text, and a strict parser accepts all that was written.
TEST(XmlCorpus, PartsRoundTripWellFormed) {
  KORVELIN_NEED_CORPUS();
  auto out = NewTempPath("xmlcorpus");
  fs::create_directories(out);
  size_t parts = 0;
  std::string files;
  for (const char* kind : {"docx", "odt", "epub"}) {
    for (const auto& entry : fs::directory_iterator(CorpusDir() / "docs" / kind)) {
      // The other project's damaged test files are for the readers' own tests.
      if (entry.path().filename().string().rfind("pandoc__", 0) != 0) continue;
      TUnpackedZip zip = TUnpackedZip::FromFile(entry.path());
      for (const TZipMember& m : zip.Members()) {
        if (!IsXmlPart(m.Name)) continue;
        for (const TXMLReadOptions& mode : {TXMLReadOptions{TXMLSpaces::Docx, false}, TXMLReadOptions{TXMLSpaces::Odt, true}}) {
          TXMLDoc doc = TXMLDoc::Parse(zip.Read(m), mode);
          ASSERT_TRUE(doc.Root().Exists()) << entry.path() << " " << m.Name;
          std::string once = doc.ToString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
          std::string twice = TXMLDoc::Parse(std::string_view(once), mode).ToString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
          EXPECT_EQ(once, twice) << entry.path() << " " << m.Name;
          fs::path file = out / (std::to_string(parts++) + ".xml");
          std::ofstream(file, std::ios::binary) << once;
          files += " " + file.filename().string();
        }
      }
    }
  }
  EXPECT_GT(parts, 500u);
  // Namespace warnings about the packages' own URIs are not our concern.
  std::string cmd = "cd '" + out.string() + "' && xmllint --noout" + files + " 2>errors.txt";
  if (std::system(cmd.c_str()) != 0) {
    ADD_FAILURE() << "xmllint refused what was written";
    std::ifstream errors(out / "errors.txt");
    std::string line;
    while (std::getline(errors, line))
      if (line.find("error") != std::string::npos) ADD_FAILURE() << line;
  }
  fs::remove_all(out);
}
