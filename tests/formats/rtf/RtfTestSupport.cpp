/*
 * Test helpers that open RTF text from memory into a new document, save a document as RTF text,
 * and list a story's paragraph notations; a failed open or save is only a non-fatal expectation,
 * so a document or string still comes back.
 */
#include "formats/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

#include "base/TempFolder.h"
#include "testsupport/TestSupport.h"

std::unique_ptr<TDoc> ReadRtfText(std::string_view rtf) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcRtf;
  o.FileName = "test.rtf";
  o.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
  o.MemoryLength = rtf.size();
  EXPECT_TRUE(OpenDocument(*doc, o)) << rtf;
  return doc;
}

std::string WriteRtfText(TDoc& doc, bool supercompact) {
  TMemory m;
  TDocSavingOptions o;
  o.Format = fcRtf;
  o.Supercompact = supercompact;
  // Supercompact output is only for files.
  std::filesystem::path path;
  if (supercompact) {
    path = NewTempPath("rtf", "rtf");
    o.FileName = path;
    o.Copy = true;
  } else {
    o.Memory = &m;
  }
  EXPECT_EQ(SaveDocument(doc, o), srSaved);
  // Supercompact output goes to a temporary file, which is then loaded into the same buffer the
  // memory target would fill, so both paths return through one view.
  if (supercompact) m.LoadFromFile(path);
  return std::string(m.View());
}

std::vector<std::string> StoryNotations(TDoc& doc, int story) {
  std::vector<std::string> out;
  // Both story bounds are inclusive paragraph indexes.
  for (int32_t i = doc.StoryFirst(story); i <= doc.StoryLast(story); ++i) out.push_back(Notation(doc.Par(i)->Content));
  return out;
}
