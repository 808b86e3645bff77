// The ZIP container: names inside a package, the in-memory reader against
// hostile archives, the writer (read back by us and by unzip), and the
// real packages of the corpus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <sstream>

#include "base/ByteReader.h"
#include "base/Errors.h"
#include "base/TempFolder.h"
#include "formats/zip/PackagePath.h"
#include "formats/zip/UnpackedZip.h"
#include "formats/zip/ZipFile.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Corpus.h"

namespace fs = std::filesystem;

namespace {
// Gives the whole file as a byte string, with no newline translation.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Creates any missing parent folders before writing.
void WriteAll(const fs::path& p, std::string_view data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}
std::string Text(const TMemory& m) { return std::string(m.View()); }
std::vector<std::string> Names(const TUnpackedZip& zip) {
  std::vector<std::string> names;
  for (const TZipMember& m : zip.Members()) names.push_back(m.Name);
  return names;
}
// All output is discarded; only std::system's status is returned, and 0 means the command
// succeeded.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Produces raw deflate data with no zlib header or checksum, which is what ZIP method 8 stores;
// the negative window bits select this. deflateBound sizes the buffer so that one Z_FINISH call
// completes the stream, and the string is then cut to total_out.
std::string Deflate(std::string_view data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A hand-made archive whose every field a case may falsify.
struct TRawMember {
  TRawMember(std::string name, std::string data, uint16_t method = 8)
      : Name(std::move(name)), Data(std::move(data)), Method(method) {}
  std::string Name;
  std::string Data;
  // 8 means deflated and 0 stored; BuildZip copies Data unchanged for any method other than 8.
  uint16_t Method = 8;
  uint16_t Flags = 0;
  // When unset, the CRC, size, packed size and local offset come from Data, from the packed bytes
  // and from where the member lands in the output.
  std::optional<uint32_t> Crc, Size, PackedSize, LocalOffset;
  std::optional<std::string> Packed;
};

// Writes each member's local header and data in order, then the central directory, then the end
// record. count, when given, replaces the entry counts the end record announces.
std::string BuildZip(const std::vector<TRawMember>& members, std::string_view comment = "",
                     std::optional<uint16_t> count = std::nullopt) {
  TMemory out, dir;
  for (const TRawMember& m : members) {
    std::string packed = m.Packed ? *m.Packed : m.Method == 8 ? Deflate(m.Data) : m.Data;
    uint32_t crc = m.Crc ? *m.Crc : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.Data.data()), uInt(m.Data.size())));
    uint32_t size = m.Size ? *m.Size : uint32_t(m.Data.size());
    uint32_t packedSize = m.PackedSize ? *m.PackedSize : uint32_t(packed.size());
    // The default is the current output size, which is where this member's local header is about
    // to start.
    uint32_t local = m.LocalOffset ? *m.LocalOffset : uint32_t(out.Size());
    // These are the fields that the local header and the central record share, in the same order:
    // 2+2+4+4+4+4+2 = 22 bytes.
    auto common = [&](TMemory& b) {
      b.Append16(m.Flags);
      b.Append16(m.Method);
      b.Append32(0x5A210000);  // date and time
      b.Append32(crc);
      b.Append32(packedSize);
      b.Append32(size);
      b.Append16(uint16_t(m.Name.size()));
    };
    out.Append32(0x04034B50);
    out.Append16(20);
    common(out);
    // The extra field length, which closes the 4+2+22+2 = 30-byte local header; the name follows.
    out.Append16(0);
    out.Append(m.Name);
    out.Append(packed);
    dir.Append32(0x02014B50);
    dir.Append16(20);
    dir.Append16(20);
    common(dir);
    // These are the extra field length, comment length, disk number and internal attributes. With
    // the external attributes and the offset, they make the central record 4+2+2+22+8+4+4 = 46
    // bytes before the name.
    for (int i = 0; i < 4; ++i) dir.Append16(0);
    dir.Append32(0);
    dir.Append32(local);
    dir.Append(m.Name);
  }
  uint32_t dirOffset = uint32_t(out.Size());
  out.Append(dir.Data(), dir.Size());
  // The end record is 22 bytes without a comment. The directory size sits at +12 and the directory
  // offset at +16, the two positions the cases patch.
  out.Append32(0x06054B50);
  out.Append32(0);
  out.Append16(count ? *count : uint16_t(members.size()));
  out.Append16(count ? *count : uint16_t(members.size()));
  out.Append32(uint32_t(dir.Size()));
  out.Append32(dirOffset);
  out.Append16(uint16_t(comment.size()));
  out.Append(comment);
  return std::string(out.View());
}

// The first member is deflated and 12 + 2000 + 13 = 2025 bytes long; the second is stored and 4
// bytes long.
std::vector<TRawMember> TwoMembers() {
  return {{"word/document.xml", "<w:document>" + std::string(2000, 'x') + "</w:document>"},
          {"ok.txt", "fine", 0}};
}

TUnpackedZip ZipOf(std::string_view bytes) { return TUnpackedZip(TMemory(bytes.data(), bytes.size())); }

// Offset of the end record of a BuildZip archive without a comment.
size_t EndOf(const std::string& zip) { return zip.size() - 22; }
void Patch32(std::string& zip, size_t at, uint32_t v) {
  // Overwrites four bytes of the archive in place, for example a field of the end record.
  TByteReader::Put32(reinterpret_cast<uint8_t*>(zip.data()) + at, v);
}
}  // namespace

TEST(PackagePath, MemberNames) {
  struct Case {
    const char* name;
    const char* canonical;  // null: refused
  } cases[] = {
      {"word/document.xml", "word/document.xml"},
      {"word\\media\\image1.png", "word/media/image1.png"},
      {"./a//b/./c.xml", "a/b/c.xml"},
      {"a/b/../c.xml", "a/c.xml"},
      {"word/", "word/"},
      {"../evil.txt", nullptr},
      {"a/../../evil.txt", nullptr},
      {"..\\..\\evil.txt", nullptr},
      {"/etc/passwd", nullptr},
      {"\\share\\x", nullptr},
      {"C:/Windows/x.dll", nullptr},
      {"c:x", nullptr},
      {"", nullptr},
      {"a/..", nullptr},
      {".", nullptr},
  };
  for (const Case& c : cases) {
    // Backslashes become slashes, and "." and empty segments go away. A ".." removes the segment
    // before it. Names that climb above the root, are absolute or carry a drive prefix are
    // refused, and so are names that end up empty, such as "a/.." or ".". A trailing slash is
    // kept.
    auto n = NormalizeMemberName(c.name);
    EXPECT_EQ(n.value_or("<refused>"), c.canonical ? c.canonical : "<refused>") << c.name;
  }
  // A name with an embedded NUL byte is refused.
  EXPECT_FALSE(NormalizeMemberName(std::string_view("a\0b", 3)));
}

TEST(PackagePath, RelationshipTargets) {
  struct Case {
    const char* source;
    const char* target;
    const char* resolved;  // null: refused
  } cases[] = {
      {"word/document.xml", "media/image1.png", "word/media/image1.png"},
      {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
      {"word/document.xml", "/word/styles.xml", "word/styles.xml"},
      {"", "word/document.xml", "word/document.xml"},
      {"word/document.xml", "media/my%20picture.png", "word/media/my picture.png"},
      {"word/document.xml", "media\\image2.png", "word/media/image2.png"},
      {"word/document.xml", "../../../etc/passwd", nullptr},
      {"word/document.xml", "%2e%2e/%2e%2e/x", nullptr},
      {"word/document.xml", "media/a%00.png", nullptr},
      {"word/document.xml", "http://example.com/a.png", nullptr},
      {"word/document.xml", "file:///etc/passwd", nullptr},
      {"word/document.xml", "C:\\image.png", nullptr},
      {"word/document.xml", "", nullptr},
      {"word/document.xml", "media/a:b.png", "word/media/a:b.png"},
  };
  for (const Case& c : cases) {
    // The target resolves against the source's folder, and a leading "/" means the package root.
    // Percent escapes are decoded before normalizing, so "%2e%2e" climbs and is refused, and "%00"
    // is refused. Schemes and drive letters are refused, while a colon inside a segment is kept.
    auto r = ResolvePackageTarget(c.source, c.target);
    EXPECT_EQ(r.value_or("<refused>"), c.resolved ? c.resolved : "<refused>") << c.target;
  }
  EXPECT_EQ(RelationshipsMember("word/document.xml"), "word/_rels/document.xml.rels");
  // The package's own relationships, with an empty source, live at the root in _rels/.rels.
  EXPECT_EQ(RelationshipsMember(""), "_rels/.rels");
  EXPECT_EQ(PackageFolder("word/media/x.png"), "word/media/");
  EXPECT_EQ(PackageFolder("x.png"), "");
}

TEST(UnpackedZip, ListsAndFindsMembers) {
  std::vector<TRawMember> m = TwoMembers();
  m.push_back({"word/", ""});                 // folder entry
  m.push_back({"word/empty.xml", ""});        // nothing to read
  m.push_back({"Word/Styles.xml", "styles"});
  m.push_back({"ok.txt", "second of that name"});
  TUnpackedZip zip = ZipOf(BuildZip(m));
  // The folder entry, the empty member and the second "ok.txt" are not listed. The order ignores
  // case, so "Word/Styles.xml" follows "word/document.xml".
  EXPECT_EQ(Names(zip), (std::vector<std::string>{"ok.txt", "word/document.xml", "Word/Styles.xml"}));
  TMemory out;
  ASSERT_TRUE(zip.Read("ok.txt", out));
  EXPECT_EQ(Text(out), "fine");  // the first of two members with one name
  EXPECT_TRUE(zip.Read("word/document.xml", out));
  // The 2000 x's plus "<w:document>" (12) and "</w:document>" (13).
  EXPECT_EQ(out.Size(), 2000u + 25);
  // Part names as a package lists them, other separators and case.
  EXPECT_TRUE(zip.Contains("/word/document.xml"));
  EXPECT_TRUE(zip.Contains("word\\document.xml"));
  EXPECT_TRUE(zip.Contains("WORD/DOCUMENT.XML"));
  EXPECT_EQ(zip.Find("word/styles.xml")->Name, "Word/Styles.xml");
  EXPECT_FALSE(zip.Read("word/empty.xml", out));
  EXPECT_FALSE(zip.Read("word/", out));
  EXPECT_FALSE(zip.Contains("missing.xml"));
  // A name that would leave the package never matches anything.
  EXPECT_FALSE(zip.Contains("../ok.txt"));

  // An exact match wins over one that differs in case.
  TUnpackedZip both = ZipOf(BuildZip({{"A.xml", "upper"}, {"a.xml", "lower"}}));
  // With both "A.xml" and "a.xml" present, each exact name reads its own member; case folding is
  // only a fallback.
  ASSERT_TRUE(both.Read("a.xml", out));
  EXPECT_EQ(Text(out), "lower");
  ASSERT_TRUE(both.Read("A.xml", out));
  EXPECT_EQ(Text(out), "upper");
}

TEST(UnpackedZip, HostileArchives) {
  // Ok means Read returned true, Missing means it returned false, and Damaged means it threw
  // TDataError.
  enum TOutcome { Ok, Missing, Damaged };
  // 8 MiB of zeros deflates to very little but exceeds the 1 MiB limit set for each case.
  const std::string bomb(8 << 20, '\0');
  struct Case {
    const char* what;
    std::function<std::string()> build;
    std::vector<std::string> listed;
    std::string read;  // member tried
    TOutcome outcome;
  } cases[] = {
      {"valid", [] { return BuildZip(TwoMembers()); }, {"ok.txt", "word/document.xml"}, "ok.txt", Ok},
      {"not an archive", [] { return std::string("PK\3\4 but nothing more"); }, {}, "ok.txt", Missing},
      {"empty", [] { return std::string(); }, {}, "ok.txt", Missing},
      {"directory offset past the end",
       [] {
         std::string z = BuildZip(TwoMembers());
         // The directory offset now lies beyond the file, so nothing can be listed.
         Patch32(z, EndOf(z) + 16, 0xFFFFFF00);
         return z;
       },
       {}, "ok.txt", Missing},
      {"directory size past the end",
       [] {
         std::string z = BuildZip(TwoMembers());
         Patch32(z, EndOf(z) + 12, 0x7FFFFFFF);
         return z;
       },
       {}, "ok.txt", Missing},
      {"truncated archive", [] { std::string z = BuildZip(TwoMembers()); return z.substr(0, z.size() / 2); }, {},
       "ok.txt", Missing},
      {"local header past the end",
       [] {
         auto m = TwoMembers();
         // Only this member's local header is out of range; the other member stays listed and
         // readable.
         m[0].LocalOffset = 0xFFFFFFF0;
         return BuildZip(m);
       },
       {"ok.txt"}, "word/document.xml", Missing},
      {"local header not at a header",
       [] {
         auto m = TwoMembers();
         // Offset 4 lands inside the first member's local header, where no header signature
         // starts.
         m[1].LocalOffset = 4;
         return BuildZip(m);
       },
       {"word/document.xml"}, "ok.txt", Missing},
      {"packed size past the end",
       [] {
         auto m = TwoMembers();
         m[0].PackedSize = 0x7FFFFFFF;
         return BuildZip(m);
       },
       {"ok.txt"}, "word/document.xml", Missing},
      {"names that leave the package",
       [] {
         // Only the last name stays inside once normalized, and it is listed under its canonical
         // form "dir/f.txt".
         return BuildZip({{"../evil.txt", "x"},
                          {"/etc/passwd", "x"},
                          {"a/../../x.txt", "x"},
                          {"C:/x.txt", "x"},
                          {"..\\..\\y.txt", "x"},
                          {std::string("nul\0.txt", 8), "x"},
                          {"./dir//sub/../f.txt", "inside"}});
       },
       {"dir/f.txt"}, "dir/f.txt", Ok},
      {"deflate bomb over the cap", [&] { return BuildZip({{"bomb.xml", bomb}}); }, {"bomb.xml"},
       "bomb.xml", Damaged},
      {"declared size larger than the data",
       [] {
         auto m = TwoMembers();
         // The declared size is larger than the 2025 bytes that actually inflate. The member is
         // still listed, but reading it throws.
         m[0].Size = 5000;
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "word/document.xml", Damaged},
      {"declared size smaller than the data",
       [] {
         auto m = TwoMembers();
         m[0].Size = 100;
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "word/document.xml", Damaged},
      {"impossible ratio",
       [] {
         auto m = TwoMembers();
         // A declared size of 2^31-1 from a packed stream of a few dozen bytes cannot be honest,
         // and reading must throw rather than allocate for it.
         m[0].Size = 0x7FFFFFFF;
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "word/document.xml", Damaged},
      {"CRC mismatch",
       [] {
         auto m = TwoMembers();
         m[0].Crc = 0x12345678;
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "word/document.xml", Damaged},
      {"CRC mismatch, stored",
       [] {
         auto m = TwoMembers();
         // The CRC is checked for stored members too, not only for inflated ones.
         m[1].Crc = 1;
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "ok.txt", Damaged},
      {"not deflate data",
       [] {
         auto m = TwoMembers();
         // 64 bytes of 0xFF are not a valid deflate stream.
         m[0].Packed = std::string(64, '\xFF');
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "word/document.xml", Damaged},
      {"stream cut short",
       [] {
         auto m = TwoMembers();
         // The stream keeps only its first 10 bytes, so inflating stops before the end.
         m[0].Packed = Deflate(m[0].Data).substr(0, 10);
         return BuildZip(m);
       },
       {"ok.txt", "word/document.xml"}, "word/document.xml", Damaged},
      {"stored with two sizes",
       [] {
         auto m = TwoMembers();
         // A stored member's size must equal its packed size, 4 here. When the two differ, the
         // member is not listed at all.
         m[1].Size = 3;
         return BuildZip(m);
       },
       {"word/document.xml"}, "ok.txt", Missing},
      {"encrypted member",
       [] {
         auto m = TwoMembers();
         // Bit 0 of the ZIP flags marks an encrypted member, which is left out of the list.
         m[0].Flags = 1;
         return BuildZip(m);
       },
       {"ok.txt"}, "word/document.xml", Missing},
      {"unknown method",
       [] {
         auto m = TwoMembers();
         // Only methods 0 and 8 are read, so a member with any other method is left out of the
         // list.
         m[0].Method = 12;
         return BuildZip(m);
       },
       {"ok.txt"}, "word/document.xml", Missing},
      {"name running past the directory",
       [] {
         std::string z = BuildZip(TwoMembers());
         // The second record's name length.
         size_t dir = TByteReader::Get32(reinterpret_cast<const uint8_t*>(z.data()) + EndOf(z) + 16);
         // The first central record is 46 bytes plus the 17-byte name "word/document.xml", so the
         // second record starts there. Its name length is the last shared field, at +28.
         size_t second = dir + 46 + 17;
         // This sets the low byte of the little-endian length, making "ok.txt" claim 255 bytes of
         // name, more than the directory holds.
         z[second + 28] = '\xFF';
         return z;
       },
       {"word/document.xml"}, "ok.txt", Missing},
      {"more entries announced than present", [] { return BuildZip(TwoMembers(), "", 500); },
       {"ok.txt", "word/document.xml"}, "ok.txt", Ok},
      {"archive comment", [] { return BuildZip(TwoMembers(), "made by hand"); }, {"ok.txt", "word/document.xml"},
       "ok.txt", Ok},
  };
  for (const Case& c : cases) {
    TUnpackedZip zip = ZipOf(c.build());
    // Set before any read so the bomb case exceeds it.
    zip.SetSizeLimit(1 << 20);
    EXPECT_EQ(Names(zip), c.listed) << c.what;
    TMemory out;
    TOutcome got;
    try {
      got = zip.Read(c.read, out) ? Ok : Missing;
    } catch (const TDataError&) {
      got = Damaged;
    }
    EXPECT_EQ(got, c.outcome) << c.what;
  }
}

TEST(ZipFile, RoundTrip) {
  auto dir = NewTempPath("zip");
  fs::create_directories(dir);
  auto path = dir / "out.docx";
  std::string text, noise(50000, '\0');
  for (int i = 0; i < 2000; ++i) text += "<w:p><w:r><w:t>paragraph</w:t></w:r></w:p>";
  // The fixed seed makes the noise the same on every run; random bytes do not shrink when
  // deflated.
  std::mt19937 rng(7);
  for (char& c : noise) c = char(rng());
  WriteAll(dir / "src" / "picture.png", noise);
  ::chmod((dir / "src" / "picture.png").c_str(), 0640);

  // A name that would leave the package is refused, and with it the archive.
  {
    TZipFile zip;
    ASSERT_TRUE(zip.Open(path));
    EXPECT_TRUE(zip.AddData("word/document.xml", text));
    // A refused name fails the whole archive: Close returns false and no file is left at the path.
    EXPECT_FALSE(zip.AddData("../escape.txt", std::string_view("x")));
    EXPECT_FALSE(zip.Close());
    EXPECT_FALSE(fs::exists(path));
  }

  TZipFile good;
  ASSERT_TRUE(good.Open(path));
  good.AddData("word/document.xml", text);
  good.AddData("stored.txt", std::string_view("kept as it is"), true);
  good.AddData("media/image.png", noise);
  // A repeated name gets " (2)", then " (3)", before the extension. Repeats are counted without
  // regard to case, so "Media/IMAGE.png" becomes the third. A name with no extension gets the
  // number at its end.
  good.AddData("media/image.png", std::string_view("two"));
  good.AddData("Media/IMAGE.png", std::string_view("three"));
  good.AddData("README", std::string_view("four"));
  good.AddData("README", std::string_view("five"));
  good.AddData("\xC3\x9C" "ber/\xCE\xA9.txt", std::string_view("utf-8 name"));
  good.Add(dir / "src" / "picture.png", "word/media/picture.png");
  // The count includes the renamed duplicates.
  EXPECT_EQ(good.Count(), 9u);
  ASSERT_TRUE(good.Close()) << good.Error();

  TUnpackedZip back = TUnpackedZip::FromFile(path);
  std::map<std::string, std::string> expected = {
      {"word/document.xml", text},     {"stored.txt", "kept as it is"}, {"media/image.png", noise},
      {"media/image (2).png", "two"},  {"Media/IMAGE (3).png", "three"}, {"README", "four"},
      {"README (2)", "five"},          {"\xC3\x9C" "ber/\xCE\xA9.txt", "utf-8 name"},
      {"word/media/picture.png", noise}};
  EXPECT_EQ(back.Members().size(), expected.size());
  for (const auto& [name, data] : expected) {
    TMemory out;
    ASSERT_TRUE(back.Read(name, out)) << name;
    EXPECT_EQ(Text(out), data) << name;
  }
  EXPECT_TRUE(back.Find("word/document.xml")->Deflated);
  EXPECT_LT(back.Find("word/document.xml")->PackedSize, text.size() / 20);
  EXPECT_FALSE(back.Find("stored.txt")->Deflated);
  // The member is stored because deflating it did not make it smaller.
  EXPECT_FALSE(back.Find("media/image.png")->Deflated);  // deflating made it no smaller

  // Flags and attributes as other tools read them.
  std::string raw = ReadAll(path);
  // The first hit is the local header, which comes before the directory; the header is 30 bytes,
  // with the flags at offset 6.
  size_t at = raw.find("\xC3\x9C" "ber/");
  ASSERT_NE(at, std::string::npos);
  uint16_t flags = TByteReader::Get16(reinterpret_cast<const uint8_t*>(raw.data()) + at - 30 + 6);
  EXPECT_EQ(flags & 0x800, 0x800);  // UTF-8 name
  // unzip -t checks every member's data and CRC.
  EXPECT_EQ(Shell("unzip -tq " + Quote(path)), 0);
  auto out = dir / "unzipped";
  ASSERT_EQ(Shell("unzip -qq " + Quote(path) + " -d " + Quote(out)), 0);
  EXPECT_EQ(ReadAll(out / "\xC3\x9C" "ber" / "\xCE\xA9.txt"), "utf-8 name");
  struct stat st;
  ASSERT_EQ(::stat((out / "word" / "media" / "picture.png").c_str(), &st), 0);
  // The stored attributes must carry the source file's 0640 mode through extraction.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  fs::remove_all(dir);
}

TEST(ZipFile, FailuresLeaveNoArchive) {
  auto dir = NewTempPath("zip");
  fs::create_directories(dir);
  auto path = dir / "doc.docx";
  WriteAll(path, "previous document");

  // A source that cannot be opened.
  {
    // The prompter records the messages shown while it exists, so the message for the missing
    // source can be checked.
    TScriptedPrompter prompter;
    TZipFile zip;
    ASSERT_TRUE(zip.Open(path));
    EXPECT_TRUE(zip.AddData("a.xml", std::string_view("<a/>")));
    EXPECT_FALSE(zip.Add(dir / "missing.png", "media/missing.png"));
    // Once one add has failed, later adds are refused as well.
    EXPECT_FALSE(zip.AddData("b.xml", std::string_view("<b/>")));
    EXPECT_FALSE(zip.Close());
    EXPECT_EQ(prompter.Shown, std::vector<std::string>{"Cannot open file \"" + (dir / "missing.png").string() + "\"."});
    // The earlier file at the path is left untouched.
    EXPECT_EQ(ReadAll(path), "previous document");
  }
  // A source too large for the format is refused without being read.
  {
    auto huge = dir / "huge.bin";
    { std::ofstream(huge).put('x'); }
    // truncate makes a 4 GiB file without writing its data. The size alone must be enough to
    // refuse it.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(4) << 30), 0);
    TZipFile zip;
    ASSERT_TRUE(zip.Open(path));
    EXPECT_FALSE(zip.Add(huge, "huge.bin"));
    EXPECT_NE(zip.Error().find("4 GB"), std::string::npos);
    EXPECT_FALSE(zip.Close());
    EXPECT_EQ(ReadAll(path), "previous document");
  }
  // No more members than the format can count.
  {
    TZipFile zip;
    ASSERT_TRUE(zip.Open(path));
    std::string name;
    // Members are stored and one byte each, so reaching the cap costs little. The loop stops early
    // only if an add fails, which the count check would catch.
    for (size_t i = 0; i < TZipFile::kMaxMembers; ++i) {
      name = "m" + std::to_string(i);
      if (!zip.AddData(name, std::string_view("x"), true)) break;
    }
    EXPECT_EQ(zip.Count(), TZipFile::kMaxMembers);
    EXPECT_FALSE(zip.AddData("one too many", std::string_view("x"), true));
    EXPECT_FALSE(zip.Close());
    EXPECT_EQ(ReadAll(path), "previous document");
  }
  // A folder that cannot hold the file.
  TZipFile zip;
  // Opening inside a missing folder fails with a message, and every later call fails too.
  EXPECT_FALSE(zip.Open(dir / "no" / "such" / "folder.zip"));
  EXPECT_FALSE(zip.Error().empty());
  EXPECT_FALSE(zip.AddData("a", std::string_view("b")));
  EXPECT_FALSE(zip.Close());
  fs::remove_all(dir);
}

TEST(ZipFile, ArchiveInMemory) {
  // Appended to what the block holds; read back like a file.
  TMemory block("head", 4);
  {
    TZipFile zip;
    // The archive is appended after the four bytes the block already holds.
    ASSERT_TRUE(zip.Open(&block));
    EXPECT_TRUE(zip.AddData("word/document.xml", std::string_view("<w:document/>")));
    EXPECT_TRUE(zip.AddData("stored", std::string_view("as it is"), true));
    ASSERT_TRUE(zip.Close()) << zip.Error();
  }
  ASSERT_GT(block.Size(), 4u);
  EXPECT_EQ(std::string(block.View().substr(0, 4)), "head");
  // Skipping "head" leaves just the archive bytes for the reader.
  TUnpackedZip back{TMemory(block.Data() + 4, block.Size() - 4)};
  TMemory out;
  ASSERT_TRUE(back.Read("word/document.xml", out));
  EXPECT_EQ(Text(out), "<w:document/>");
  ASSERT_TRUE(back.Read("stored", out));
  EXPECT_EQ(Text(out), "as it is");
  // A failure leaves the block as it was.
  TMemory kept("kept", 4);
  TZipFile zip;
  ASSERT_TRUE(zip.Open(&kept));
  EXPECT_TRUE(zip.AddData("a", std::string_view("b")));
  EXPECT_FALSE(zip.AddData("../out", std::string_view("x")));
  EXPECT_FALSE(zip.Close());
  // After a failed close the block holds only its earlier contents, with no partly written
  // archive.
  EXPECT_EQ(std::string(kept.View()), "kept");
}

TEST(ZipFile, FolderWithMimetypeFirst) {
  auto dir = NewTempPath("zip");
  auto book = dir / "book";
  WriteAll(book / "Ops" / "content.opf", "<package/>");
  WriteAll(book / "META-INF" / "container.xml", "<container/>");
  WriteAll(book / "Ops" / "images" / "a.png", std::string(3000, 'p'));
  WriteAll(book / "Ops" / "001.html", "<html/>");
  auto path = dir / "book.epub";
  ASSERT_TRUE(ZipFolder(book, path, "application/epub+zip"));

  // "mimetype" opens the file, stored, its text right after the header.
  std::string raw = ReadAll(path);
  ASSERT_GT(raw.size(), 60u);
  auto u = reinterpret_cast<const uint8_t*>(raw.data());
  // At offset 8 of the first local header, method 0 means stored.
  EXPECT_EQ(TByteReader::Get16(u + 8), 0);  // stored
  // The name starts right after the 30-byte header, and the text follows the 8-byte name at 38, so
  // there is no extra field.
  EXPECT_EQ(raw.substr(30, 8), "mimetype");
  EXPECT_EQ(raw.substr(38, 20), "application/epub+zip");
  EXPECT_EQ(Shell("unzip -tq " + Quote(path)), 0);

  TUnpackedZip zip = TUnpackedZip::FromFile(path);
  // Listed in name order regardless of case, which puts "mimetype" after "META-INF/".
  EXPECT_EQ(Names(zip), (std::vector<std::string>{"META-INF/container.xml", "mimetype", "Ops/001.html",
                                                  "Ops/content.opf", "Ops/images/a.png"}));
  TMemory out;
  ASSERT_TRUE(zip.Read("Ops/images/a.png", out));
  EXPECT_EQ(Text(out), std::string(3000, 'p'));

  // Without a mimetype text there is no such member; a missing folder fails.
  ASSERT_TRUE(ZipFolder(book, path));
  EXPECT_FALSE(TUnpackedZip::FromFile(path).Contains("mimetype"));
  EXPECT_FALSE(ZipFolder(dir / "missing", dir / "x.zip"));
  // A failed ZipFolder leaves no archive behind.
  EXPECT_FALSE(fs::exists(dir / "x.zip"));
  fs::remove_all(dir);
}

// Every package of the corpus, against an independent unzip: the same
// members with the same bytes, or for damaged files no crash.
TEST(UnpackedZip, CorpusPackagesMatchUnzip) {
  KORVELIN_NEED_CORPUS();
  auto scratch = NewTempPath("corpus");
  fs::create_directories(scratch);
  const fs::path docs = CorpusDir() / "docs";
  // One shell for all packages: each unpacked into a folder of its own name,
  // unzip's exit status noted per package.
  std::string script = "cd " + Quote(scratch) + " && mkdir x && for f in " + Quote(docs) + "/docx/* " + Quote(docs) +
                       "/odt/* " + Quote(docs) + "/epub/*; do n=${f##*/}; unzip -qq -o \"$f\" -d \"x/$n\" " +
                       ">/dev/null 2>&1; echo \"$? $n\" >> status; done";
  ASSERT_EQ(std::system(script.c_str()), 0);
  std::map<std::string, int> status;
  std::istringstream lines(ReadAll(scratch / "status"));
  // The name is what follows the first space; stoi reads the code from the start of the line.
  for (std::string line; std::getline(lines, line);) status[line.substr(line.find(' ') + 1)] = std::stoi(line);

  size_t compared = 0;
  for (const char* kind : {"docx", "odt", "epub"}) {
    for (const auto& entry : fs::directory_iterator(docs / kind)) {
      // Default-constructed so that a package whose opening throws TError can be skipped.
      TUnpackedZip zip;
      try {
        zip = TUnpackedZip::FromFile(entry.path());
      } catch (const TError&) {
        continue;
      }
      const std::string name = entry.path().filename().string();
      const fs::path unpacked = scratch / "x" / name;
      // Exit statuses 0 and 1 both count as a usable extraction to compare against.
      bool unzipOk = status.count(name) && status[name] <= 1;
      std::set<std::string> theirs;
      if (unzipOk && fs::exists(unpacked))
        for (const auto& f : fs::recursive_directory_iterator(unpacked))
          if (f.is_regular_file() && f.file_size() > 0) theirs.insert(f.path().lexically_relative(unpacked).string());
      std::set<std::string> ours;
      for (const TZipMember& m : zip.Members()) {
        try {
          // Reading by member record rather than by name checks every listed member, even where
          // names differ only in case.
          TMemory data = zip.Read(m);
          ours.insert(m.Name);
          if (unzipOk) {
            EXPECT_EQ(Text(data), ReadAll(unpacked / m.Name)) << name << " " << m.Name;
          }
        } catch (const TDataError&) {
          // A member that throws TDataError is accepted only when unzip also failed on that
          // package.
          EXPECT_FALSE(unzipOk) << name << " " << m.Name;
        }
      }
      if (unzipOk) {
        EXPECT_EQ(ours, theirs) << name;
        ++compared;
      }
    }
  }
  // Guards against a corpus that is missing or mostly unreadable making the comparison pass with
  // few checks.
  EXPECT_GT(compared, 200u);
  fs::remove_all(scratch);
}
