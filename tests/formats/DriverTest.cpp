// The open/save driver: detection, questions, locking and safe saving.
#include <gtest/gtest.h>

#include <set>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/TempFolder.h"
#include "formats/Detect.h"
#include "formats/Driver.h"
#include "testsupport/TestSupport.h"

namespace {
// A probe that recognises no package and no Word document, so a ZIP signature alone never selects
// a package format.
struct TNoPackages : TFormatProbe {
  int PackageFormat() override { return -1; }
  bool IsWordDocument() override { return false; }
};

// Each file gets a fresh temporary folder, so tests that use the same file name do not collide.
std::filesystem::path WriteTemp(std::string_view name, std::string_view bytes) {
  auto dir = NewTempPath("drv");
  std::filesystem::create_directories(dir);
  auto p = dir / name;
  WriteFileAtomic(p, bytes);
  return p;
}
}  // namespace

TEST(Detect, Signatures) {
  std::string write(256, '\0');
  write[0] = '\x31', write[1] = '\xBE', write[5] = '\xAB', write[96] = 2;
  std::string cod = "987D Ttcad" + std::string(60, 'x');
  struct {
    std::string block;
    uint64_t size;
    int format;
  } cases[] = {
      {"{\\rtf1 x}", 8, fcRtf},
      {"{\\RTF1", 6, fcRtf},
      {"{\\rtf", 5, fcTxt},  // six bytes are needed
      {write, 256, fcWri},
      {write, 200, fcTxt},  // not a multiple of 128
      {cod, cod.size(), fcCod},
      {"PK\x03\x04 not a document", 20, fcTxt},
      {"plain words", 11, fcTxt},
  };
  TNoPackages probe;
  // DetectFormat gets the block and the file size apart, which is how one block is tried at two
  // sizes; the ZIP signature falls back to text because the probe reports no package.
  for (const auto& c : cases)
    EXPECT_EQ(DetectFormat(reinterpret_cast<const uint8_t*>(c.block.data()), c.block.size(), c.size, probe),
              c.format)
        << c.block.substr(0, 12);
  std::string bin = "\x09\x10\x1F ok";
  // Tab, 0x10 and 0x1F pass as text, while each single byte in the next loop, 0x00, 0x08, 0x11 and
  // 0x1E, is flagged.
  EXPECT_FALSE(HasBinaryBytes(reinterpret_cast<const uint8_t*>(bin.data()), bin.size()));
  for (char b : {'\x00', '\x08', '\x11', '\x1E'})
    EXPECT_TRUE(HasBinaryBytes(reinterpret_cast<const uint8_t*>(&b), 1)) << int(b);
  // Zero bytes after a UTF-16 byte order mark, in either byte order, do not count as binary; the
  // explicit length keeps the embedded zeros in the string.
  for (std::string utf16 : {std::string("\xFF\xFEh\0i\0", 6), std::string("\xFE\xFF\0h\0i", 6)})
    EXPECT_FALSE(HasBinaryBytes(reinterpret_cast<const uint8_t*>(utf16.data()), utf16.size()));
}

TEST(Driver, QuestionsWhenOpening) {
  // A ZIP that is no document: opened as text only after the binary question.
  auto zip = WriteTemp("x.zip", std::string("PK\x03\x04\x00\x01 data", 11));
  {
    // TScriptedPrompter records each question in Shown and answers from Answers; none are queued
    // here, and the open fails after the single question.
    TScriptedPrompter prompts;
    TDoc doc(true);
    TDocOpeningOptions o;
    o.FileName = zip;
    EXPECT_FALSE(OpenDocument(doc, o));
    EXPECT_EQ(o.Format, fcNone);
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_NE(prompts.Shown[0].find("does not seem to be a valid text document"), std::string::npos);
    EXPECT_EQ(doc.ParCount(), 1);  // left empty
  }
  // A file asked for as DOCX that is really text: detect on Yes.
  auto txt = WriteTemp("x.docx", "hello");
  {
    TScriptedPrompter prompts;
    // Yes to detecting the real format; the open then reports fcTxt back through the options.
    prompts.Answers = {TPromptAnswer::Yes};
    TDoc doc(true);
    TDocOpeningOptions o;
    o.FileName = txt;
    o.Format = fcDocx;
    EXPECT_TRUE(OpenDocument(doc, o));
    EXPECT_EQ(o.Format, fcTxt);
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_EQ(prompts.Shown[0], "File \"" + txt.string() +
                                    "\" is not a valid file in format \"MS Word DOCX\". Attempt to detect real "
                                    "format of the file?");
    EXPECT_EQ(doc.FileName, txt);
    EXPECT_GE(doc.File.Handle, 0);  // kept open and locked
  }
  // Missing file: Cancel on the retry question.
  {
    TScriptedPrompter prompts;
    TDoc doc(true);
    TDocOpeningOptions o;
    o.FileName = txt.parent_path() / "missing.txt";
    EXPECT_FALSE(OpenDocument(doc, o));
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_EQ(prompts.Shown[0], "Cannot open file \"" + o.FileName.string() + "\".");
  }
}

TEST(Driver, LockedFileOpensFromACopy) {
  auto path = WriteTemp("locked.txt", "text");
  int other = ::open(path.c_str(), O_RDONLY);
  // Another descriptor holds an exclusive flock, so the driver cannot take its own lock and offers
  // to work from a copy instead.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  TScriptedPrompter prompts;
  prompts.Answers = {TPromptAnswer::Yes};
  std::filesystem::path copy;
  {
    TDoc doc(true);
    TDocOpeningOptions o;
    o.FileName = path;
    ASSERT_TRUE(OpenDocument(doc, o));
    EXPECT_TRUE(doc.File.FromCopy);
    copy = doc.File.TempCopy;
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(prompts.Shown.at(0), "File \"" + path.string() + "\" is used by another program. Make a copy?");
  }
  EXPECT_FALSE(std::filesystem::exists(copy));  // removed with the document
  ::close(other);
}

TEST(Driver, SavingIsSafe) {
  auto path = WriteTemp("keep.txt", "old contents");
  TDoc doc(true);
  TDocOpeningOptions o;
  o.FileName = path;
  ASSERT_TRUE(OpenDocument(doc, o));
  TScriptedPrompter prompts;
  // Formats the program cannot write leave the old file alone.
  for (int format : {fcOdt, fcWri}) {
    TDocSavingOptions s;
    s.Format = format;
    // Each unwritable format fails; the question shown for the first one, ODT, is checked below.
    EXPECT_EQ(SaveDocument(doc, s), srFailed);
  }
  EXPECT_NE(prompts.Shown.at(0).find("does not support saving documents in the \"OpenDocument ODF\" format"),
            std::string::npos);
  TMemory before;
  // The file on disk still holds exactly what WriteTemp put there.
  before.LoadFromFile(path);
  EXPECT_EQ(before.View(), "old contents");
  // A save into a folder that cannot take the file fails and reports it.
  TDocSavingOptions bad;
  bad.Format = fcTxt;
  bad.FileName = path.parent_path() / "no" / "such" / "dir.txt";
  EXPECT_EQ(SaveDocument(doc, bad), srFailed);
  // A good save replaces the file and clears Modified.
  doc.SetModified(true);
  TDocSavingOptions good;
  good.Format = fcTxt;
  EXPECT_EQ(SaveDocument(doc, good), srSaved);
  EXPECT_FALSE(doc.Modified());
  // The document now records the format it was last saved in.
  EXPECT_EQ(doc.FileFormat, fcTxt);
}

TEST(Driver, UntitledNamesAndLostFormatting) {
  std::set<std::string> taken = {"/d/Doc01.rtf", "/d/Doc02.rtf"};
  // The lambda stands in for the disk with Doc01 and Doc02 taken; only the prefix, the extension
  // and that the result is free are checked.
  auto name = UntitledName(fcRtf, "/d", [&](const std::filesystem::path& p) { return taken.count(p.string()) > 0; });
  EXPECT_EQ(name.filename().string().substr(0, 3), "Doc");
  EXPECT_EQ(name.extension(), ".rtf");
  EXPECT_EQ(taken.count(name.string()), 0u);

  TDoc doc(true);
  doc.Par(0)->Content = Stream("a{2:1}b{24:1046}{P}");
  // Content is replaced directly, so RebuildChars refreshes the paragraph's characters before
  // LostFormatting reads them.
  doc.Par(0)->RebuildChars();
  // RTF keeps both tags, so nothing is reported; plain text loses both, listed after a header with
  // \r as the line separator.
  EXPECT_EQ(LostFormatting(doc, fcRtf), "");
  EXPECT_EQ(LostFormatting(doc, fcTxt),
            "\rThe following formatting will be lost:\r\r* Font formatting.\r* UNICODE characters that cannot be "
            "converted to ANSI.");
  doc.Par(0)->Content = Stream("a{16:123}b{P}");
  doc.Par(0)->RebuildChars();
  EXPECT_EQ(LostFormatting(doc, fcDoc), "\rThe following formatting will be lost:\r\r* Advanced highlight colors.");
}
