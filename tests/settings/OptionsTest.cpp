// Application options: the key table over every store, the loader's special
// rules and the choice of store by the settings switches.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/TempFolder.h"
#include "settings/TestFiles.h"
#include "settings/IniFile.h"
#include "settings/OptionsHolder.h"
#include "settings/Registry.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// Every group that these tests write or read sits below this root path.
const std::string kRoot = kSettingsRoot;


struct TFixture {
  // Each fixture has its own temporary folder, with a documents folder and its Templates subfolder
  // created for the options that point there.
  fs::path dir = NewTempPath("options");
  TOptionEnv env;
  TFixture() {
    fs::create_directories(dir / "docs" / "Templates");
    // A fixed screen size, work area, user name, version and today value feed the defaults that
    // DefaultOptions derives from the environment.
    env.ScreenWidth = 1920, env.ScreenHeight = 1080;
    env.WorkRight = 1920, env.WorkBottom = 1040;
    env.UserName = "Ann";
    env.Version = 10605009;
    env.Today = 46000;
    env.Codec = {(dir / "docs").string() + "/", "", false};
    env.TemplatesFolder = (dir / "docs" / "Templates").string() + "/";
  }
};

// A value unlike the default for every plain key; the special keys get values
// that their load rules keep as they are.
TOptions Changed(const TOptionEnv& env) {
  // Starts from the defaults and changes every key the table names, kind by kind, so a round trip
  // that loses any key shows up as a difference.
  TOptions o = DefaultOptions(env);
  const std::string docs = env.Codec.DocumentsFolder;
  for (const TOptionDef& d : OptionTable()) {
    switch (d.Kind) {
      // Bool keys get the opposite of their table default Def.
      case TOptionKind::Bool: o.*d.BoolField = !(d.Def != 0); break;
      case TOptionKind::Int: {
        int32_t def = d.Default(env), max = d.Maximum(env), min = d.Minimum(env);
        // Int keys take the maximum unless it equals the default, and otherwise the minimum: a
        // default of 0 in the range 0..100 gives 100, and a default of 100 gives 0; both ends lie
        // within the key's own range.
        o.*d.IntField = def != max ? max : min;
        break;
      }
      case TOptionKind::Text:
      case TOptionKind::Wide:
        // Text values carry an equals sign, a non-ASCII letter, CR LF and a tilde, so each store's
        // handling of these characters takes part in the round trip.
        o.*d.TextField = std::string(d.Key) + " = ü\r\nsecond ~line";
        break;
      // File keys point to a subfolder of the documents folder named after the key.
      case TOptionKind::File: o.*d.TextField = docs + d.Key + "/"; break;
      // Long texts run past 1400 characters, with a line break in the middle.
      case TOptionKind::Long: o.*d.TextField = std::string(700, 'x') + " \r\n" + std::string(700, 'y'); break;
      case TOptionKind::List:
      case TOptionKind::LongList: o.*d.ListField = {d.Key, "two words", "ß"}; break;
      case TOptionKind::Binary: {
        TMemory m;
        // 300 bytes of i*7 cut to 8 bits, so the values wrap around several times.
        for (int i = 0; i < 300; ++i) m.Append8(uint8_t(i * 7));
        o.*d.BinaryField = m;
        break;
      }
      // One name inside the documents folder and one outside it; Locked is set only on folder
      // lists.
      case TOptionKind::FileList:
        (o.*d.FileListField).Assign({docs + "a.rtf", "/elsewhere/b.rtf"});
        (o.*d.FileListField).Locked = (o.*d.FileListField).Kind() == TFileList::Folders;
        break;
      case TOptionKind::Custom: break;
    }
  }
  // Keys whose load depends on others keep their partners at the defaults.
  o.NewDocsContNum = true;
  o.ReloadDocs = true;
  o.DefDocFmt = "DOCX";
  o.Template_TXT = "Mine.rtf";
  o.RunCount = 41;
  o.LastRunVer = env.Version;
  o.InitDir = docs + "start";
  // Sixty option-message bytes, more than the 49 that a short list is padded to.
  o.OptMsgs.assign(60, 1);
  // Three font sizes, already sorted and distinct.
  o.FontSizes = {4, 20, 2000};
  o.ColPal = {0xFF000000u, 0x123456, 0xFFFFFF};
  for (auto& c : o.ColDlg_CustCols) c = 0x00ABCDEF;
  o.UsrSchemes = {{"Dark", "data 1"}, {"Light", ""}};
  o.FR_Find = {"find ü", "\xF0\x9D\x84\x9E"};
  o.FR_Replace = {"r"};
  o.DateTimeFormats = {{"d", "t", 3, {"a", "b"}, 1031}, {"", "", -1, {}, 0}};
  o.WritingDataSize = 4;
  o.WritingData = {{docs + "w.rtf", {1, 2, 3, 4}}, {"/x.rtf", {5, 6, 7, 8}}};
  o.EbookMeta = {{docs + "e.rtf", {9}}, {"/y.rtf", {}}};
  fs::create_directories(o.DocFolder);
  return o;
}

// Compares every value the table names, and the special ones.
void ExpectSame(const TOptions& a, const TOptions& b, const TOptionEnv& env) {
  // Walks the table through its member pointers and compares each kind by its own field; Custom
  // keys are skipped in the loop, and the special values are compared one by one after it.
  for (const TOptionDef& d : OptionTable()) {
    SCOPED_TRACE(std::string(d.Group) + "\\" + d.Key);
    switch (d.Kind) {
      case TOptionKind::Bool: EXPECT_EQ(a.*d.BoolField, b.*d.BoolField); break;
      case TOptionKind::Int: EXPECT_EQ(a.*d.IntField, b.*d.IntField); break;
      case TOptionKind::Text:
      case TOptionKind::Wide:
      case TOptionKind::File:
      case TOptionKind::Long: EXPECT_EQ(a.*d.TextField, b.*d.TextField); break;
      case TOptionKind::List:
      case TOptionKind::LongList: EXPECT_EQ(a.*d.ListField, b.*d.ListField); break;
      case TOptionKind::Binary: EXPECT_TRUE(a.*d.BinaryField == b.*d.BinaryField); break;
      case TOptionKind::FileList:
        EXPECT_EQ((a.*d.FileListField).Names(), (b.*d.FileListField).Names());
        EXPECT_EQ((a.*d.FileListField).Locked, (b.*d.FileListField).Locked);
        break;
      case TOptionKind::Custom: break;
    }
  }
  EXPECT_EQ(a.InitDir, b.InitDir);
  EXPECT_EQ(a.OptMsgs, b.OptMsgs);
  EXPECT_EQ(a.FontSizes, b.FontSizes);
  EXPECT_EQ(a.ColPal, b.ColPal);
  // The custom colours form a plain array, so they are compared byte by byte.
  EXPECT_EQ(0, std::memcmp(a.ColDlg_CustCols, b.ColDlg_CustCols, sizeof a.ColDlg_CustCols));
  EXPECT_EQ(a.UsrSchemes, b.UsrSchemes);
  EXPECT_EQ(a.FR_Find, b.FR_Find);
  EXPECT_EQ(a.FR_Replace, b.FR_Replace);
  EXPECT_EQ(a.DateTimeFormats, b.DateTimeFormats);
  EXPECT_EQ(a.WritingDataSize, b.WritingDataSize);
  EXPECT_EQ(a.WritingData, b.WritingData);
  EXPECT_EQ(a.EbookMeta, b.EbookMeta);
}
}  // namespace

TEST(Options, TableHasEveryKeyOnce) {
  std::set<std::string> seen;
  for (const TOptionDef& d : OptionTable()) {
    // A key is identified by its optional subpath, its group and its name, so the same name may
    // recur under another group.
    std::string id = std::string(d.SubPath ? d.SubPath : "") + d.Group + "\\" + d.Key;
    EXPECT_TRUE(seen.insert(id).second) << id;
    if (d.Kind == TOptionKind::Int) {
      TOptionEnv env;
      // Every Int key must have a minimum no greater than its maximum, even in an empty
      // environment.
      EXPECT_LE(d.Minimum(env), d.Maximum(env)) << id;
    }
  }
  EXPECT_GT(seen.size(), 250u);
}

TEST(Options, RoundTripOverEveryStore) {
  TFixture f;
  const TOptions changed = Changed(f.env);
  const TOptions defaults = DefaultOptions(f.env);
  // Guards the test itself: if these two keys did not differ between the value sets, the round
  // trip would show nothing for them.
  EXPECT_NE(defaults.Flags2, changed.Flags2);
  EXPECT_NE(defaults.FontHistory, changed.FontHistory);

  struct {
    const char* what;
    // Each store has one factory for writing and one for reading the same file, so the reader sees
    // only what Commit wrote.
    std::function<std::unique_ptr<TSettingsStorage>()> writer, reader;
  } stores[] = {
      {"ini", [&] { return std::make_unique<TIniFile>(f.dir / "k.ini", TIniFile::Write); },
       [&] { return std::make_unique<TIniFile>(f.dir / "k.ini", TIniFile::Read); }},
      {"registry", [&] { return std::make_unique<TRegistryEx>(f.dir / "registry.ini"); },
       [&] { return std::make_unique<TRegistryEx>(f.dir / "registry.ini"); }},
  };
  for (const auto& store : stores) {
    SCOPED_TRACE(store.what);
    // Twice: the second pass overwrites the first one's values in the registry.
    for (int pass = 0; pass < 2; ++pass) {
      auto out = store.writer();
      out->RootPath = kRoot;
      // Pass 0 saves the defaults and pass 1 saves the changed values over them; the reader must
      // then see only the second set.
      SaveOptions(*out, pass ? changed : defaults, f.env);
      out->Commit();
    }
    auto in = store.reader();
    in->RootPath = kRoot;
    TOptions back;
    LoadOptions(*in, back, f.env);
    back.LastRunVer = changed.LastRunVer;  // start-up reads it, not the loader
    back.RunCount -= 1;                    // every save counts one more run
    ExpectSame(changed, back, f.env);
  }
  // Defaults survive a round trip through an INI file too.
  TIniFile out(f.dir / "d.ini", TIniFile::Write);
  out.RootPath = kRoot;
  SaveOptions(out, defaults, f.env);
  out.Commit();
  TIniFile in(f.dir / "d.ini", TIniFile::Read);
  in.RootPath = kRoot;
  TOptions back;
  LoadOptions(in, back, f.env);
  back.RunCount -= 1;
  back.LastRunVer = defaults.LastRunVer;
  ExpectSame(defaults, back, f.env);
}

// The loader's special rules, each from a hand-written file.
TEST(Options, SpecialLoadRules) {
  TFixture f;
  struct {
    const char* what;
    std::string lines;  // groups and values below the root
    std::function<void(const TOptions&)> check;
  } cases[] = {
      {"no spell checking as one types switches word completion off", "[Spellcheck]\nFlags2=368\n",
       [](const TOptions& o) {
         // 368 is 0x170, and the expected value adds bit 0x20; PowerType is turned off, and
         // PowerType_AutoDisabled is set to show that this happened automatically.
         EXPECT_EQ(o.Flags2, 0x170 | 0x20);
         EXPECT_FALSE(o.PowerType);
         EXPECT_TRUE(o.PowerType_AutoDisabled);
       }},
      {"bit 0x20 is always set", "[Spellcheck]\nFlags2=128\n[Edit]\nPowerType=0\n",
       [](const TOptions& o) {
         // 128 is 0x80 and is read as 0xA0, with bit 0x20 added; since PowerType is already 0 in
         // the file, AutoDisabled stays false.
         EXPECT_EQ(o.Flags2, 0xA0);
         EXPECT_FALSE(o.PowerType_AutoDisabled);
       }},
      {"out-of-range font sizes give the default list", "[General]\nFontSizes=01000000b80b0000\n",
       [](const TOptions& o) {
         // These sixteen sizes are the default list, whose length DefaultsAndDerivedFolders also
         // checks.
         EXPECT_EQ(o.FontSizes, (std::vector<int32_t>{16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144}));
       }},
      {"font sizes sorted without duplicates", "[General]\nFontSizes=180000000800000018000000\n",
       [](const TOptions& o) { EXPECT_EQ(o.FontSizes, (std::vector<int32_t>{8, 24})); }},
      {"booklet 30", "[Print]\nBookletSize=30\n", [](const TOptions& o) { EXPECT_EQ(o.BookletSize, 28); }},
      {"booklet 100", "[Print]\nBookletSize=100\n", [](const TOptions& o) { EXPECT_EQ(o.BookletSize, 64); }},
      {"booklet 2", "[Print]\nBookletSize=2\n", [](const TOptions& o) { EXPECT_EQ(o.BookletSize, 4); }},
      {"one-character palette", "[ColorScheme]\nColPal=x\n",
       [](const TOptions& o) { EXPECT_EQ(o.ColPal, (std::vector<uint32_t>{0xFF000000u})); }},
      {"palette of other length", "[ColorScheme]\nColPal=123\nColDlg_CustCols=00\n",
       [](const TOptions& o) {
         // The test expects a palette string of the wrong length to fall back to the 41 default
         // colours, and a custom colour list of the wrong length to leave entry 15 at 0xFFFFFFFF.
         ASSERT_EQ(o.ColPal.size(), 41u);
         EXPECT_EQ(o.ColPal[2], 0x003399u);
         EXPECT_EQ(o.ColDlg_CustCols[15], 0xFFFFFFFFu);
       }},
      {"window state 1 reads as 0; dialog positions", "[Internal\\MainWnd]\nState=1\n[Internal\\FindReplace]\nx=-5\ny=-2147483648\n",
       [](const TOptions& o) {
         // State 1 reads as 0, a negative x is raised to 0, and a y equal to INT_MIN is kept as it
         // is.
         EXPECT_EQ(o.MainWnd_State, 0);
         EXPECT_EQ(o.FR_x, 0);
         EXPECT_EQ(o.FR_y, INT_MIN);
       }},
      {"counters restart without continuous numbering",
       "[General]\nNewDocsContNum=0\nNewDoc_Index=7\n[Internal]\nSavePict_Index=9\n",
       [](const TOptions& o) {
         // With NewDocsContNum off, both stored counters restart at 1.
         EXPECT_EQ(o.NewDoc_Index, 1);
         EXPECT_EQ(o.SavePict_Index, 1);
       }},
      {"documents to reload only when reloading", "[LoadSave]\nReloadDocs=0\nDocsToReload=/a.rtf\n",
       [](const TOptions& o) { EXPECT_EQ(o.DocsToReload, ""); }},
      {"option messages padded to 49 bytes", "[Internal]\nOptMsgs=0101\n",
       [](const TOptions& o) {
         // A two-byte list is padded with zeros to 49 entries, and the stored bytes are kept.
         ASSERT_EQ(o.OptMsgs.size(), 49u);
         EXPECT_EQ(o.OptMsgs[1], 1);
         EXPECT_EQ(o.OptMsgs[2], 0);
       }},
      {"unknown format, missing draft template", "[DefDocTemplates]\nDefDocFmt=XYZ\nTemplate_TXT=Brouillon.rtf\n",
       [](const TOptions& o) {
         EXPECT_EQ(o.DefDocFmt, "RTF");
         EXPECT_EQ(o.Template_TXT, "Plain.rtf");
       }},
      {"user schemes: empty names skipped, huge count harmless",
       "[ColorScheme\\UsrSchemes]\nCount=2147483647\nName0=A\nData0=d0\nName1=\nData1=x\nName5=B\n",
       [](const TOptions& o) {
         // An empty name drops its entry along with its data, a name after the gap is still read
         // with empty data, and a Count of INT_MAX is expected to cause no harm.
         EXPECT_EQ(o.UsrSchemes, (std::vector<TColorSchemeEntry>{{"A", "d0"}, {"B", ""}}));
       }},
      {"date formats: an absent last format stays -1",
       "[DateTime]\nCount=65535\n[DateTime\\1]\nDefDateFmt=dd\nLang=1031\n",
       [](const TOptions& o) {
         // Two formats result even though Count is 65535; the second is read from the DateTime\1
         // group, and its missing last format keeps -1.
         ASSERT_EQ(o.DateTimeFormats.size(), 2u);
         EXPECT_EQ(o.DateTimeFormats[1].DefDateFmt, "dd");
         EXPECT_EQ(o.DateTimeFormats[1].LastDateFmt, -1);
         EXPECT_EQ(o.DateTimeFormats[1].Lang, 1031);
       }},
      {"find history: letters from A, A on top",
       "[Internal\\FindReplace]\nStringsToFindW=3\nFind_A=4100\nFind_C=43004400\n",
       [](const TOptions& o) { EXPECT_EQ(o.FR_Find, (std::vector<std::string>{"A", "CD"})); }},
      {"window state switch", "", [](const TOptions& o) { EXPECT_EQ(o.MainWnd_State, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    // Rewrites each "[Group]" header as "[" + kRoot + "Group]", so the case texts can name groups
    // below the root; every case text ends in a newline, which ends the loop, and an empty text
    // skips it.
    for (size_t at = 0; at < c.lines.size();) {
      size_t end = c.lines.find('\n', at);
      std::string line = c.lines.substr(at, end - at);
      text += (line[0] == '[' ? "[" + kRoot + line.substr(1) : line) + "\n";
      at = end + 1;
    }
    auto ini = TIniFile::FromText(text);
    ini->RootPath = kRoot;
    TOptionEnv env = f.env;
    // Only the last case loads with Restored set, and with no values at all its window state is
    // expected to be 0.
    env.Restored = std::string_view(c.what) == "window state switch";
    TOptions o;
    LoadOptions(*ini, o, env);
    c.check(o);
  }
}

TEST(Options, DefaultsAndDerivedFolders) {
  TFixture f;
  TOptions o = DefaultOptions(f.env);
  EXPECT_EQ(o.Flags2, 496);
  EXPECT_EQ(o.FontHistory, (std::vector<std::string>{"Arial", "Times New Roman", "Verdana"}));
  EXPECT_EQ(o.AC_FileExts.size(), 62u);  // the list as given; its heading says 61
  EXPECT_EQ(o.AC_FileExts.front(), "ani");
  EXPECT_EQ(o.AC_FileExts.back(), "zip");
  EXPECT_EQ(o.BookletSize, INT_MAX);
  EXPECT_EQ(o.MainWnd_cx, 1280);
  EXPECT_EQ(o.DocBarWidth, 170);
  EXPECT_EQ(o.OpenDlgSize, 960 * 65536 + 720);
  EXPECT_EQ(o.UsrName, "Ann");
  EXPECT_EQ(o.Web_Author, "Ann");
  EXPECT_EQ(o.LastChkForUpd, 46000);
  EXPECT_EQ(o.ColPal.size(), 41u);
  EXPECT_EQ(o.OptMsgs.size(), 49u);
  EXPECT_EQ(o.FontSizes.size(), 16u);
  EXPECT_EQ(o.BackupFolder, f.env.Codec.DocumentsFolder + "Backup");
  EXPECT_EQ(o.DocFolder, f.env.Codec.DocumentsFolder + "Documents/");
  EXPECT_TRUE(fs::is_directory(o.BackupFolder));
  EXPECT_TRUE(fs::is_directory(o.DocFolder));
  f.env.Metric = false;
  EXPECT_EQ(DefaultOptions(f.env).Measurements, 1);
}

// The binary records of the writing statistics and the eBook data.
TEST(Options, NamedRecordFramings) {
  uint16_t size = 0;
  const uint8_t writing[] = {2, 0, 1, 'a', 9, 9, 3, 'b', 'c'};  // the second entry is cut short
  // ParseWritingData reports the size it read through its second argument and keeps only the one
  // complete entry; writing that entry back gives 6 bytes.
  auto list = ParseWritingData(writing, size);
  EXPECT_EQ(size, 2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (TNamedData{"a", {9, 9}}));
  TMemory back = WriteWritingData(list, size);
  EXPECT_EQ(back.Size(), 6u);

  const uint8_t ebook[] = {1, 'x', 2, 0, 0, 0, 7, 8, 1, 'y', 0xff, 0xff, 0xff, 0xff};
  // Of the two eBook entries only the first survives parsing; writing it back gives 8 bytes, and
  // empty input gives an empty list.
  auto meta = ParseEbookMeta(ebook);
  ASSERT_EQ(meta.size(), 1u);
  EXPECT_EQ(meta[0], (TNamedData{"x", {7, 8}}));
  TMemory m = WriteEbookMeta(meta);
  EXPECT_EQ(m.Size(), 8u);
  EXPECT_TRUE(ParseEbookMeta({}).empty());
}

namespace {
struct THolderFixture {
  fs::path dir = NewTempPath("holder");
  TDataFolderPaths folders;
  THolderFixture() {
    // All folders lie under one temporary directory, and only prog and docs are created here.
    folders.ProgramFolder = (dir / "prog").string() + "/";
    folders.SharedData = (dir / "shared").string() + "/";
    folders.UserData = (dir / "user").string() + "/";
    folders.Documents = (dir / "docs").string() + "/";
    folders.Templates = folders.Documents + "Templates/";
    folders.RegistryFile = (dir / "config" / "registry.ini").string();
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "docs");
  }
  std::unique_ptr<TOptionsHolder> Holder(TSettingsSwitches sw) {
    auto h = std::make_unique<TOptionsHolder>(sw, folders);
    // Every holder reports the same version, which is what LastRunVer holds whenever no store
    // supplies one.
    h->Env.Version = 10605009;
    return h;
  }
  void Registry(std::string_view values) {
    // Replaces the registry file with a single Internal group below the root that holds the given
    // values.
    WriteAll(folders.RegistryFile, "[" + kRoot + "Internal]\n" + std::string(values));
  }
};
}  // namespace

// Which store the switches choose for reading, and where a save goes.
TEST(OptionsHolder, StoreChoice) {
  THolderFixture f;
  // The registry and the ini file hold different run counts and versions, so each case's result
  // shows which store was read: 5 for the registry, 9 for the ini file, and 0 when neither was.
  f.Registry("LastRunVer=10605000\nRunCount=5\n");
  WriteAll(f.dir / "k.ini", "[\\Software\\Solmara\\Korvelin.1_x\\Internal]\nRunCount=9\nLastRunVer=10500000\n");
  const std::string ini = (f.dir / "k.ini").string();
  const std::string missing = (f.dir / "missing.ini").string();
  struct {
    const char* what;
    TSettingsSwitches sw;
    bool portable;
    int32_t runCount, lastRunVer;
    const char* message;
  } cases[] = {
      {"registry by default", {}, false, 5, 10605000, nullptr},
      {"empty store", {.DontLoad = true}, false, 0, 10605009, nullptr},
      {"ini, earlier version's root renamed", {.LoadFromIni = true, .FileName = ini}, false, 9, 10500000, nullptr},
      {"ini missing", {.LoadFromIni = true, .FileName = missing}, false, 0, 10605009, "Cannot open file \"%s\"."},
      {"registry asked for", {.LoadFromReg = true}, true, 5, 10605000, nullptr},
      {"portable without ini: registry", {}, true, 5, 10605000, nullptr},
      {"portable with ini", {.FileName = ini}, true, 9, 10500000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The prompter collects the messages shown in each case; only the missing-ini case expects
    // one, with %s filled in by the file's path.
    TScriptedPrompter prompter;
    f.folders.Portable = c.portable;
    auto h = f.Holder(c.sw);
    // Every case calls ReadLastRunVer before Load, the order these tests always use with a holder.
    h->ReadLastRunVer();
    h->Load();
    EXPECT_EQ(h->Options.RunCount, c.runCount);
    EXPECT_EQ(h->Options.LastRunVer, c.lastRunVer);
    if (c.message) {
      ASSERT_EQ(prompter.Shown.size(), 1u);
      EXPECT_EQ(prompter.Shown[0], "Cannot open file \"" + missing + "\".");
    } else {
      EXPECT_TRUE(prompter.Shown.empty());
    }
  }
  f.folders.Portable = false;

  // Saving: the file named for loading but missing is never created.
  {
    TScriptedPrompter prompter;
    auto h = f.Holder({.LoadFromIni = true, .SaveToIni = true, .FileName = missing});
    h->ReadLastRunVer();
    h->Load();
    h->Save();
    EXPECT_FALSE(fs::exists(missing));
  }
  // To an INI file: a complete file; to the registry: other values survive.
  auto h = f.Holder({.SaveToIni = true, .FileName = (f.dir / "out.ini").string()});
  h->ReadLastRunVer();
  h->Load();
  h->Save();
  std::string text = ReadAll(f.dir / "out.ini");
  // The save counts one run more than the 5 loaded from the registry, writes the holder's version
  // as LastRunVer, and stores the font history as one entry joined with "||".
  EXPECT_NE(text.find("[" + kRoot + "Internal]\nLastRunVer=10605009\nRunCount=6\n"), std::string::npos);
  EXPECT_NE(text.find("[" + kRoot + "FontHistory]\nCount=1\n0=Arial||Times New Roman||Verdana\n"),
            std::string::npos);
  f.Registry("LastRunVer=10605000\nRunCount=5\nUnrelated=kept\n");
  h = f.Holder({});
  h->ReadLastRunVer();
  h->Load();
  h->Save();
  text = ReadAll(f.folders.RegistryFile);
  // Saving to the registry keeps keys that the options do not name.
  EXPECT_NE(text.find("Unrelated=kept"), std::string::npos);
  EXPECT_NE(text.find("RunCount=6"), std::string::npos);
  // With DontSave there is no target to save to.
  EXPECT_TRUE(f.Holder({.DontSave = true})->SaveTarget().empty());
}

TEST(OptionsHolder, FirstRunPresetAndEarlierRegistry) {
  THolderFixture f;
  // A preset ini file in the shared data folder supplies RunCount 77, which is read only when
  // loading is allowed and the user data folder holds no install stamp.
  WriteAll(fs::path(f.folders.SharedData) / "Korvelin.ini", "[" + kRoot + "Internal]\nRunCount=77\n");
  struct {
    const char* what;
    TSettingsSwitches sw;
    bool stamp;
    int32_t runCount;
  } cases[] = {
      {"first run takes the preset", {}, false, 77},
      {"an installation stamp means the user has run it", {}, true, 0},
      {"never in place of the empty store", {.DontLoad = true}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The user data folder is removed before each case, so only the stamp written for that case is
    // present.
    fs::remove_all(f.folders.UserData);
    if (c.stamp) WriteAll(fs::path(f.folders.UserData) / "install_stamp", "");
    auto h = f.Holder(c.sw);
    h->ReadLastRunVer();
    h->Load();
    EXPECT_EQ(h->Options.RunCount, c.runCount);
    // In every case, preset or not, LastRunVer stays at the holder's version.
    EXPECT_EQ(h->Options.LastRunVer, 10605009);
  }
  // An earlier version's registry tree is taken over once.
  WriteAll(f.folders.RegistryFile, "[\\Software\\Solmara\\Korvelin.1_x\\Internal]\nLastRunVer=10400000\nRunCount=3\n");
  auto h = f.Holder({});
  h->ReadLastRunVer();
  h->Load();
  // The values come from the earlier root, and after Load alone the file also holds the current
  // root's Internal group.
  EXPECT_EQ(h->Options.LastRunVer, 10400000);
  EXPECT_EQ(h->Options.RunCount, 3);
  EXPECT_NE(ReadAll(f.folders.RegistryFile).find("[" + kRoot + "Internal]"), std::string::npos);
}
