// Documents into a ZIP archive and to the mail program, and the copy of the
// program in portable layout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/Errors.h"
#include "formats/Driver.h"
#include "formats/zip/UnpackedZip.h"
#include "model/Document.h"
#include "shell/PortableCopy.h"
#include "shell/ZipAndMail.h"

namespace fs = std::filesystem;

namespace {
// Opens RTF text from memory, then overrides the file name and format, so later saves use that
// name and format rather than the source's.
std::unique_ptr<TDoc> DocFrom(const std::string& rtf, const std::string& name, int format) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions open;
  open.SourceKind = 1;
  open.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
  open.MemoryLength = rtf.size();
  open.FileName = name;
  EXPECT_TRUE(OpenDocument(*doc, open));
  doc->FileName = name;
  doc->FileFormat = format;
  return doc;
}

// Reads the whole file in binary mode.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A per-process folder, emptied on entry in case an earlier run left it, and removed again on
// exit.
struct TTempDir {
  fs::path Path = fs::temp_directory_path() / ("zipmail-" + std::to_string(::getpid()));
  TTempDir() {
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TTempDir() { fs::remove_all(Path); }
};
}  // namespace

TEST(SaveAsZip, HoldsACopyOfEachDocument) {
  TTempDir dir;
  auto a = DocFrom("{\\rtf1\\ansi Alpha\\par}", "/docs/letter.rtf", 0);
  auto b = DocFrom("{\\rtf1\\ansi Beta\\par}", "/docs/letter.odt", 3);  // no ODT writer: RTF
  auto c = DocFrom("{\\rtf1\\ansi Gamma\\par}", "/other/letter.rtf", 0);
  fs::path zip = dir.Path / "all.zip";
  SaveDocsIntoZip({a.get(), b.get(), c.get()}, zip);
  TUnpackedZip unpacked = TUnpackedZip::FromFile(zip);
  std::string names;
  for (const TZipMember& m : unpacked.Members()) names += m.Name + " ";
  // Three documents are all named letter; one keeps the name and the others get (2) and (3). The
  // second is saved as RTF, so letter (2).rtf holds Beta.
  EXPECT_EQ(names, "letter (2).rtf letter (3).rtf letter.rtf ");
  TMemory data;
  ASSERT_TRUE(unpacked.Read("letter (2).rtf", data));
  EXPECT_NE(std::string(reinterpret_cast<const char*>(data.Data()), data.Size()).find("Beta"), std::string::npos);
  // Writing the copy into the archive leaves the document not marked as modified.
  EXPECT_FALSE(a->Modified());

  // A failed archive leaves the old one as it was.
  std::string before = Slurp(zip);
  // The target's folder doesn't exist, so the save throws and must neither create the folder nor
  // touch the earlier archive.
  EXPECT_THROW(SaveDocsIntoZip({a.get()}, dir.Path / "missing" / "x.zip"), TError);
  EXPECT_EQ(Slurp(zip), before);
  EXPECT_FALSE(fs::exists(dir.Path / "missing"));
}

TEST(SendByEmail, AttachesCopiesThroughXdgEmail) {
  TTempDir dir;
  // A stand-in for xdg-email records its arguments and answers with the status asked for.
  fs::path tool = dir.Path / "xdg-email";
  // The script writes each argument on its own line into args, then exits with the number read
  // from status. PATH is prefixed so this script is found before any real xdg-email.
  std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"" << (dir.Path / "args").string()
                      << "\"\nexit $(cat \"" << (dir.Path / "status").string() << "\")\n";
  fs::permissions(tool, fs::perms::owner_all);
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.Path.string() + ":" + path).c_str(), 1);
  auto a = DocFrom("{\\rtf1\\ansi Alpha\\par}", "/docs/My letter.rtf", 0);
  auto b = DocFrom("{\\rtf1\\ansi Beta\\par}", "/docs/notes.txt", 6);

  std::ofstream(dir.Path / "status") << "0";
  // Sent separately, each copy keeps its document's base name and format. The tool gets one
  // --attach pair per file, in document order.
  std::vector<std::string> files = SendDocsByEmail({a.get(), b.get()}, false);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(fs::path(files[0]).filename(), "My letter.rtf");
  EXPECT_EQ(fs::path(files[1]).filename(), "notes.txt");
  EXPECT_EQ(Slurp(dir.Path / "args"), "--attach\n" + files[0] + "\n--attach\n" + files[1] + "\n");
  EXPECT_NE(Slurp(files[0]).find("Alpha"), std::string::npos);
  // The folder holding the copies has owner-only permissions.
  EXPECT_EQ(fs::status(fs::path(files[0]).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

  // Passing true packs every document into one Documents.zip with both members.
  files = SendDocsByEmail({a.get(), b.get()}, true);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(files[0]).filename(), "Documents.zip");
  EXPECT_EQ(TUnpackedZip::FromFile(files[0]).Members().size(), 2u);

  // xdg-email's "no mail program" status becomes the program's own message.
  std::ofstream(dir.Path / "status") << "3";
  try {
    SendDocsByEmail({a.get()}, false);
    ADD_FAILURE() << "no error";
  } catch (const TError& e) {
    EXPECT_NE(std::string(e.what()).find("No e-mail program is set up"), std::string::npos);
  }
  ::setenv("PATH", path.c_str(), 1);
}

// CheckPortableTarget returns an empty string when a target is accepted. Targets inside the binary
// or data folder are refused after .. is resolved, so /usr/share/korvelin/../other is accepted and
// /usr/bin/../bin/x is not. Relative and empty targets are refused.
TEST(PortableCopy, RefusesTheInstallation) {
  struct {
    const char* Target;
    bool Refused;
  } cases[] = {
      {"/media/stick", false},     {"/media/stick/Korvelin", false}, {"/usr/bin", true},
      {"/usr/bin/sub", true},      {"/usr/share/korvelin/x", true},  {"/usr/share/korvelin/../other", false},
      {"/usr/bin/../bin/x", true}, {"relative/folder", true},        {"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!CheckPortableTarget(c.Target, "/usr/bin/", "/usr/share/korvelin/").empty(), c.Refused) << c.Target;
}

TEST(PortableCopy, CopiesTheProgramAndItsData) {
  TTempDir dir;
  fs::path inst = dir.Path / "inst", data = inst / "share" / "korvelin", stick = dir.Path / "stick";
  // A fake installation: the binary, three data files in places the plan takes, and Other/ignored,
  // which it leaves out.
  for (const char* f : {"bin/korvelin", "share/korvelin/Hyphenation.dat", "share/korvelin/Spellcheck/en-US.zlx",
                        "share/korvelin/Proofing/PRIORITYWORDS_9", "share/korvelin/Other/ignored"}) {
    fs::create_directories((inst / f).parent_path());
    std::ofstream(inst / f) << f;
  }
  fs::create_symlink("/etc/passwd", data / "Spellcheck" / "link");  // only regular files go
  std::vector<TCopyStep> steps = PortableCopyPlan(inst / "bin" / "korvelin", data, stick);
  std::string plan;
  for (const TCopyStep& s : steps) {
    plan += s.To.lexically_relative(stick).string() + " ";
    CopyStep(s);
  }
  // The binary comes first, then the data files by relative path. Neither Other/ignored nor the
  // symlink appears.
  EXPECT_EQ(plan, "korvelin Hyphenation.dat Proofing/PRIORITYWORDS_9 Spellcheck/en-US.zlx ");
  EXPECT_EQ(Slurp(stick / "Spellcheck" / "en-US.zlx"), "share/korvelin/Spellcheck/en-US.zlx");
  EXPECT_FALSE(fs::exists(stick / "korvelin.part"));
}
