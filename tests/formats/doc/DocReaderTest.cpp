// The DOC reader on documents of the corpus that show one feature each; the
// tests skip when the corpus is not beside the clone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/Utf8.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/docx/DocxTestSupport.h"
#include "model/Lists.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Corpus.h"

namespace fs = std::filesystem;

namespace {
// Every sample name in the tests below is resolved inside this corpus folder.
const fs::path kFolder = CorpusDir() / "docs" / "doc";

// Reads the whole file in binary mode, so no line-end translation alters the bytes, and hands them
// to a TMemory for the caller.
TMemory Load(const std::string& name) {
  std::ifstream in(kFolder / name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return TMemory(bytes.data(), bytes.size());
}

// Opens from memory, not from disk; the file name only travels with the bytes. The result is null
// both when opening fails and when the detected format, written back into o.Format, is not DOC, so
// a sample read as some other format also fails its case.
std::unique_ptr<TDoc> Open(const TMemory& file) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.FileName = "test.doc";
  o.Memory = file.Data();
  o.MemoryLength = file.Size();
  if (!OpenDocument(*doc, o) || o.Format != fcDoc) return nullptr;
  return doc;
}

// Null when the paragraph's AutoList handle names no list, as expected for paragraph 0 of the
// simple-list sample.
const TAutoList* ListOfPar(TDoc& doc, int32_t par) { return ListOf(uint32_t(doc.Par(par)->Format.AutoList)); }
}  // namespace

TEST(DocReader, CorpusFeatures) {
  KORVELIN_NEED_CORPUS();
  struct TCase {
    const char* File;
    std::function<void(TDoc&)> Check;
  };
  const TCase cases[] = {
      {"poi__document__simple-list.doc",
       [](TDoc& doc) {
         EXPECT_EQ(ListOfPar(doc, 0), nullptr);
         // Paragraphs 1 to 3 must each be a decimal item and must share paragraph 1's list rather
         // than start one of their own.
         for (int32_t p = 1; p <= 3; ++p) {
           const TAutoList* l = ListOfPar(doc, p);
           ASSERT_NE(l, nullptr) << p;
           EXPECT_EQ(l->Levels[0].NumberType, lnDecimal);
           EXPECT_EQ(l, ListOfPar(doc, 1));  // one list counts on
         }
       }},
      {"poi__document__61490.doc",
       [](TDoc& doc) {
         // Passes if any main-story paragraph is in a list at level 1; levels count from 0, so
         // this is the second level.
         bool second = false;
         for (int32_t p = 0; p < doc.StoryParCount[stMain]; ++p)
           second |= ListOfPar(doc, p) && doc.Par(p)->Format.ListLevel == 1;
         EXPECT_TRUE(second);
       }},
      {"poi__document__Bug60936.doc",
       [](TDoc& doc) { EXPECT_NE(MainText(doc).find("skóre a před 7 lety"), std::string::npos); }},
      {"poi__document__Word6.doc",
       [](TDoc& doc) { EXPECT_NE(MainText(doc).find("The quick brown fox jumps over the lazy dog"), std::string::npos); }},
      {"poi__document__Bug50955.doc",  // Word 95, 16-bit bin tables
       [](TDoc& doc) { EXPECT_GT(doc.StoryParCount[stMain], 3000); }},
      {"poi__document__simple.doc",
       [](TDoc& doc) { EXPECT_GT(doc.StoryParCount[stMain], 0); }},
  };
  // Each sample is opened into a fresh document, and SCOPED_TRACE puts the file name on any
  // failure raised by its check.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TScriptedPrompter prompts;
    auto doc = Open(Load(c.File));
    ASSERT_NE(doc, nullptr);
    c.Check(*doc);
  }
}

TEST(DocReader, EncryptedFilesAreRefused) {
  KORVELIN_NEED_CORPUS();
  TScriptedPrompter prompts;
  // Opening must fail and show exactly one message, and that message must say encrypted Word
  // documents are not supported.
  EXPECT_EQ(Open(Load("poi__document__password_tika_binaryrc4.doc")), nullptr);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_NE(prompts.Shown[0].find("does not support MS Word encrypted documents"), std::string::npos);
}
