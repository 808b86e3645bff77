// The settings stores: INI file, registry file, the silent store, long and
// binary values and the encodings inside values.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Errors.h"
#include "base/TempFolder.h"
#include "settings/TestFiles.h"
#include "settings/Encodings.h"
#include "settings/IniFile.h"
#include "settings/Registry.h"

namespace fs = std::filesystem;

namespace {
const std::string kRoot = "\\Software\\Korvelin Word Processor\\";


// A fresh folder per test.
fs::path TestDir() {
  fs::path d = NewTempPath("settings");
  fs::create_directories(d);
  return d;
}

std::unique_ptr<TIniFile> Ini(std::string_view text) {
  auto ini = TIniFile::FromText(text);
  ini->RootPath = kRoot;
  return ini;
}

// A text of `n` characters with spaces at the given (1-based) positions.
std::string LongText(size_t n, std::initializer_list<size_t> spaces) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  for (size_t p : spaces) s[p - 1] = ' ';
  return s;
}
}  // namespace

// Reading the INI layout: the table covers the read rules of the file format.
TEST(IniFile, ReadRules) {
  const std::string file =
      "\xEF\xBB\xBF"
      "lost=before any group\r\n"
      "[\\Software\\Korvelin Word Processor\\View]\r\n"
      "Ruler=1\r\n"
      "Flag=yes\r\n"
      "Spaced = both \r\n"
      "ab\r\n"          // two characters: dropped
      "x=\r\n"          // two characters: dropped too
      "xy=\r\n"         // an empty value
      "no equals sign\n"
      "Count=12\n"
      "Big=99999\n"
      "Low=-5\n"
      "Text=a=b\n"
      "Junk=12abc\n"
      "Multi=~~one~r~ntwo~~\n"
      "[\\Software\\Korvelin Word Processor\\Edit]\n"
      "Same=first\n"
      "[\\SOFTWARE\\Korvelin Word Processor\\view]\n"  // merges into View
      "Merged=1\n"
      "Same=late\n";
  auto ini = Ini(file);
  EXPECT_TRUE(ini->KeyExists("View"));
  EXPECT_TRUE(ini->KeyExists("EDIT"));
  EXPECT_FALSE(ini->KeyExists("Print"));
  ini->OpenKey("view");
  struct {
    const char* name;
    std::string value;  // "<absent>" when the default comes back
  } strings[] = {
      {"ruler", "1"},         {"Flag", "yes"},     {"Spaced ", " both "}, {"Spaced", "<absent>"},
      {"ab", "<absent>"},     {"x", "<absent>"},  {"xy", ""},           {"Text", "a=b"},       {"lost", "<absent>"},
      {"Multi", "one\r\ntwo~"}, {"Merged", "1"},
  };
  for (const auto& c : strings) EXPECT_EQ(ini->ReadString(c.name, "<absent>"), c.value) << c.name;
  // Booleans: only "1" is true; an absent one gives its default.
  EXPECT_TRUE(ini->ReadBool("Ruler", false));
  EXPECT_FALSE(ini->ReadBool("Flag", true));
  EXPECT_TRUE(ini->ReadBool("Absent", true));
  EXPECT_FALSE(ini->ReadBool("Absent", false));
  // Integers: stored values are clamped, defaults come back as they are.
  struct {
    const char* name;
    int32_t min, max, def, expected;
  } ints[] = {
      {"Count", 0, 30, 0, 12},          {"Big", 0, 30, 0, 30},   {"Low", 0, 30, 7, 0},
      {"Absent", 4, 2147483647, 2147483647, 2147483647},  {"Absent", 4, 100, 1, 1},
      {"Junk", 0, 30, 99, 99},          {"Text", 0, 30, -1, -1},
  };
  for (const auto& c : ints) EXPECT_EQ(ini->ReadInteger(c.name, c.min, c.max, c.def), c.expected) << c.name;
  // A stored value equal to the default is not clamped either.
  auto odd = Ini("[" + kRoot + "P]\nBooklet=2147483647\nSmall=1\n");
  odd->OpenKey("P");
  EXPECT_EQ(odd->ReadInteger("Booklet", 4, 64, 2147483647), 2147483647);
  EXPECT_EQ(odd->ReadInteger("Small", 4, 64, 1), 1);
  EXPECT_EQ(odd->ReadInteger("Small", 4, 64, 8), 4);
  // Of two equal names in one group the later one is read.
  ini->OpenKey("Edit");
  EXPECT_EQ(ini->ReadString("Same", ""), "first");
  ini->OpenKey("View");
  EXPECT_EQ(ini->ReadString("same", ""), "late");
  // An unknown group leaves no current group.
  ini->OpenKey("Nowhere");
  EXPECT_EQ(ini->ReadString("Ruler", "d"), "d");
}

TEST(IniFile, MissingFileIsEmptyStore) {
  TIniFile ini(TestDir() / "none.ini", TIniFile::Read);
  ini.RootPath = kRoot;
  ini.OpenKey("View");
  EXPECT_FALSE(ini.KeyExists("View"));
  EXPECT_EQ(ini.ReadInteger("x", 0, 10, 5), 5);
  EXPECT_EQ(ini.ReadLongString("FontHistory", "def"), "def");
}

// Every value encoding written by one store and read by the next, in both the
// INI file and the registry file.
TEST(Storage, ValuesRoundTrip) {
  fs::path dir = TestDir();
  const std::string longText = LongText(1030, {512, 513});
  std::string multiline = "{\\rtf1 line one\r\nline two\nline three\r}";
  std::string surrogates;  // 511 letters, then a character outside the BMP across the 512 boundary
  surrogates.assign(511, 'x');
  surrogates += "\xF0\x9D\x84\x9E";  // U+1D11E
  surrogates += std::string(600, 'y');
  const uint8_t bytes[] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xff};

  auto write = [&](TSettingsStorage& s) {
    s.RootPath = kRoot;
    s.OpenKey("Group");
    s.WriteBool("On", true);
    s.WriteBool("Off", false);
    s.WriteInteger("Neg", -2147483647 - 1);
    s.WriteString("Text", multiline);
    s.WriteString("Tilde", "~~not escaped");
    s.WriteString("Utf8", "Grüße – ünïcödé");
    s.WriteLongString("Long", longText);
    s.WriteLongString("Empty", "");
    s.WriteLongString("Surrogates", surrogates);
    s.WriteBinary("Bytes", bytes, sizeof bytes);
    // The long values left their own group current: reopen ours.
    s.OpenKey("Group");
    s.WriteString("After", "long");
    s.Commit();
  };
  auto check = [&](TSettingsStorage& s, const char* what) {
    SCOPED_TRACE(what);
    s.RootPath = kRoot;
    s.OpenKey("Group");
    EXPECT_TRUE(s.ReadBool("On", false));
    EXPECT_FALSE(s.ReadBool("Off", true));
    EXPECT_EQ(s.ReadInteger("Neg", -2147483647 - 1, 0, 5), -2147483647 - 1);
    EXPECT_EQ(s.ReadString("Text", ""), multiline);
    EXPECT_EQ(s.ReadString("Tilde", ""), "~~not escaped");
    EXPECT_EQ(s.ReadString("Utf8", ""), "Grüße – ünïcödé");
    EXPECT_EQ(s.ReadString("After", ""), "long");
    EXPECT_EQ(s.ReadLongString("Long", "def"), longText);
    // The long value's group is now current, not "Group".
    EXPECT_EQ(s.ReadString("After", "elsewhere"), "elsewhere");
    int32_t count = s.ReadInteger("Count", 0, 1000, -1);
    EXPECT_EQ(count, 3);  // 514 + 512 + 4: the first piece took the two spaces and a letter
    for (int i = 0; i < count; ++i) {
      std::string piece = s.ReadString(std::to_string(i), "");
      EXPECT_NE(piece.front(), ' ');
      EXPECT_NE(piece.back(), ' ');
    }
    EXPECT_EQ(s.ReadLongString("Empty", "default"), "");
    EXPECT_EQ(s.ReadLongString("Surrogates", ""), surrogates);
    // The surrogate pair would straddle the 512th unit: it starts the second piece.
    EXPECT_EQ(s.ReadString("0", "").size(), 511u);
    TMemory b = s.ReadBinary("Bytes");
    ASSERT_EQ(b.Size(), sizeof bytes);
    EXPECT_EQ(0, std::memcmp(b.Data(), bytes, sizeof bytes));
    EXPECT_EQ(s.ReadBinary("Absent").Size(), 0u);
  };

  {
    TIniFile out(dir / "k.ini", TIniFile::Write);
    write(out);
    TIniFile in(dir / "k.ini", TIniFile::Read);
    check(in, "ini");
    // Each line of the file is one value: line breaks inside values were encoded.
    std::string text = ReadAll(dir / "k.ini");
    EXPECT_NE(text.find("Text=~~{\\rtf1 line one~r~nline two~nline three~r}\n"), std::string::npos);
    EXPECT_NE(text.find("[" + kRoot + "Long]\nCount=3\n0="), std::string::npos);
    EXPECT_NE(text.find("Bytes]\nCount=1\n0=00017f80abff\n"), std::string::npos);
  }
  {
    TRegistryEx out(dir / "reg" / "registry.ini");
    write(out);
    TRegistryEx in(dir / "reg" / "registry.ini");
    check(in, "registry");
  }
  // The silent store gives defaults and keeps nothing.
  TSettingsStorage silent;
  write(silent);
  silent.OpenKey("Group");
  EXPECT_FALSE(silent.KeyExists("Group"));
  EXPECT_EQ(silent.ReadInteger("Neg", 0, 10, 99), 99);
  EXPECT_EQ(silent.ReadLongString("Long", "def"), "def");
}

TEST(Storage, LongValueSplitting) {
  // No boundary touches a space or control character, pieces keep the text whole.
  struct {
    std::string text;
    size_t pieces;
  } cases[] = {
      {"", 0},
      {std::string(512, 'a'), 1},
      {std::string(513, 'a'), 2},
      {LongText(1030, {512, 513}), 3},
      {LongText(1030, {512, 513, 514, 1025}), 3},
      {std::string(1500, ' '), 1},  // all blanks: one piece
      {LongText(1030, {1}), 3},
  };
  for (const auto& c : cases) {
    auto pieces = SplitLongValue(c.text);
    EXPECT_EQ(pieces.size(), c.pieces) << c.text.size();
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      joined += pieces[i];
      if (i + 1 < pieces.size()) {
        EXPECT_GT(uint8_t(pieces[i].back()), 32);
        EXPECT_GT(uint8_t(pieces[i + 1].front()), 32);
      }
    }
    EXPECT_EQ(joined, c.text);
  }
}

TEST(Storage, HostileLongAndBinaryValues) {
  auto ini = Ini("[" + kRoot + "L]\nCount=2147483647\n0=ab\n7=cd\n007=no\n[" + kRoot +
                 "B]\nCount=1\n0=0aFFzz12\n[" + kRoot + "Odd]\nCount=1\n0=abc\n");
  // Missing pieces are empty; a huge count costs nothing.
  EXPECT_EQ(ini->ReadLongString("L", ""), "abcd");
  // Decoding stops at "zz"; the rest is zero, never uninitialised.
  TMemory b = ini->ReadBinary("B");
  ASSERT_EQ(b.Size(), 4u);
  EXPECT_EQ(b[0], 0x0a);
  EXPECT_EQ(b[1], 0xff);
  EXPECT_EQ(b[2], 0);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(ini->ReadBinary("Odd").Size(), 1u);
}

TEST(Encodings, ListsWideAndFileNames) {
  struct {
    std::vector<std::string> items;
    std::string text;
  } lists[] = {
      {{}, ""},
      {{"Arial", "Times New Roman", "Verdana"}, "Arial||Times New Roman||Verdana"},
      {{"a", "", "b"}, "a||||b"},
  };
  for (const auto& c : lists) {
    EXPECT_EQ(JoinList(c.items), c.text);
    EXPECT_EQ(SplitList(c.text), c.items);
  }
  EXPECT_EQ(SplitList("a||b||"), (std::vector<std::string>{"a", "b"}));

  EXPECT_EQ(EncodeWide("A"), "4100");
  EXPECT_EQ(EncodeWide("é€"), "E900AC20");
  EXPECT_EQ(EncodeWide("\xF0\x9D\x84\x9E"), "34D81EDD");
  for (std::string s : {"", "A", "Grüße", "\xF0\x9D\x84\x9E z"}) EXPECT_EQ(DecodeWide(EncodeWide(s)), s);
  EXPECT_EQ(DecodeWide("41004ZZZ4200"), "A");  // stops at the malformed unit
  EXPECT_EQ(DecodeWide("410042"), "A");        // a partial unit is ignored

  TFileNameCodec codec{"/home/u/Documents/Korvelin/", "/media/u/STICK", false};
  TFileNameCodec portable{"/media/u/STICK/kor/", "/media/u/STICK", true};
  struct {
    const TFileNameCodec* codec;
    std::string name, stored;
  } names[] = {
      {&codec, "/home/u/Documents/Korvelin/a.rtf", "%a.rtf"},
      {&codec, "/home/u/Documents/Korvelin2/a.rtf", "/home/u/Documents/Korvelin2/a.rtf"},
      {&codec, "/media/u/STICK/x.rtf", "/media/u/STICK/x.rtf"},  // "%%" only in portable mode
      {&codec, "", ""},
      {&portable, "/media/u/STICK/kor/t.rtf", "%t.rtf"},
      {&portable, "/media/u/STICK/docs/x.rtf", "%%/docs/x.rtf"},
      {&portable, "/media/u/STICKY/x.rtf", "/media/u/STICKY/x.rtf"},
      {&portable, "/home/u/x.rtf", "/home/u/x.rtf"},
  };
  for (const auto& c : names) {
    EXPECT_EQ(c.codec->Encode(c.name), c.stored) << c.name;
    EXPECT_EQ(c.codec->Decode(c.stored), c.name) << c.stored;
  }
  EXPECT_EQ(portable.Decode("%U3_DEVICE_PATH%/y.rtf"), "/media/u/STICK/y.rtf");
  EXPECT_EQ(portable.Decode("%u3_device_path%/y.rtf"), "/media/u/STICK/kor/u3_device_path%/y.rtf");
}

// The registry file keeps what a save pass does not write.
TEST(Registry, KeepsUnwrittenValuesAndMigrates) {
  fs::path file = TestDir() / "registry.ini";
  WriteAll(file,
           "[\\Software\\Other\\App]\nKeep=me\n\n"
           "[\\Software\\Korvelin Word Processor\\View]\nRuler=0\nOld=1\n"
           "[\\Software\\Korvelin Word Processor\\Internal\\Menus]\nShowHotKeys=1\n"
           "[\\Software\\Korvelin Word Processor\\RecentDocs]\nCount=3\nA=x\nB=y\nC=z\nA=\n");
  {
    TRegistryEx reg(file);
    reg.RootPath = kRoot;
    EXPECT_TRUE(reg.KeyExists("Internal"));  // through its sub-key
    EXPECT_FALSE(reg.KeyExists("Inter"));
    reg.OpenKey("RecentDocs");
    EXPECT_EQ(reg.ReadString("A", "absent"), "");  // a short line is an empty value here
    reg.OpenKey("View");
    reg.WriteBool("Ruler", true);
    EXPECT_TRUE(reg.ReadBool("Ruler", false));
    reg.WriteString("Bad", "text");
    EXPECT_EQ(reg.ReadInteger("Bad", 5, 10, 7), 7);  // not a number: the default, clamped
    EXPECT_EQ(reg.ReadInteger("Old", 5, 10, 7), 5);  // present values are always clamped
    reg.DeleteValue("Bad");
    reg.Commit();
  }
  std::string text = ReadAll(file);
  EXPECT_NE(text.find("[\\Software\\Other\\App]\nKeep=me\n"), std::string::npos);
  EXPECT_NE(text.find("Ruler=1\nOld=1\n"), std::string::npos);
  EXPECT_EQ(text.find("Bad="), std::string::npos);

  // An earlier version's tree is copied over.
  TRegistryEx reg(file);
  reg.CopyTree("\\Software\\Other", "\\Software\\Copy");
  reg.RootPath = "\\Software\\Copy\\";
  reg.OpenKey("App");
  EXPECT_EQ(reg.ReadString("keep", ""), "me");
}

TEST(Registry, UnreadableFileIsNeverOverwritten) {
  // A file too large to read (sparse here) must not be replaced by the little we know.
  fs::path file = TestDir() / "registry.ini";
  WriteAll(file, "[\\A]\nx=1\n");
  const auto size = uintmax_t(kMaxSettingsFileSize) + 1;
  fs::resize_file(file, size);
  TRegistryEx reg(file);
  reg.RootPath = "\\";
  reg.OpenKey("A");
  EXPECT_EQ(reg.ReadInteger("x", 0, 9, 5), 5);
  reg.WriteInteger("x", 2);
  EXPECT_THROW(reg.Commit(), TError);
  EXPECT_EQ(fs::file_size(file), size);
  fs::remove(file);
}

TEST(IniFile, CommitReportsErrorsAndKeepsOldFile) {
  fs::path dir = TestDir();
  fs::path file = dir / "k.ini";
  WriteAll(file, "old");
  {
    // Without Commit nothing reaches the disk.
    TIniFile ini(file, TIniFile::Write);
    ini.RootPath = kRoot;
    ini.OpenKey("View");
    ini.WriteBool("Ruler", true);
  }
  EXPECT_EQ(ReadAll(file), "old");
  TIniFile ini(dir / "no such folder" / "k.ini", TIniFile::Write);
  ini.OpenKey("View");
  EXPECT_THROW(ini.Commit(), TError);
}
