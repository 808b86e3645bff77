// Portable mode, data folders and the persisted recent-file lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/TempFolder.h"
#include "settings/DataFolders.h"
#include "settings/FileList.h"
#include "settings/IniFile.h"
#include "settings/Registry.h"

namespace fs = std::filesystem;

TEST(DataFolders, PortableDecision) {
  struct {
    const char* what;
    TDeviceFacts device;
    bool iniBeside;
    bool portable;
  } cases[] = {
      {"no block device (overlay, tmpfs)", {}, false, false},
      {"fixed disk", {true, "0\n", "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2"},
       false, false},
      {"removable flag", {true, "1\n", "/sys/devices/virtual/block/loop0"}, false, true},
      {"USB stick reporting fixed media",
       {true, "0", "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1"},
       false, true},
      {"SD card", {true, "0", "/sys/devices/platform/soc/mmc_host/mmc0/mmc0:0001/block/mmcblk0/mmcblk0p1"}, false, true},
      {"flag unknown, but not a block device", {false, "1", "/usb"}, false, false},
      {"Korvelin.ini beside the program", {}, true, true},
  };
  // Portable when the ini file sits beside the program, or when the program's device is a block
  // device that either reports removable media or has a device path through a USB or MMC host. A
  // fixed ATA disk is not portable, nor is a missing block device, nor a removable flag on
  // something that is not a block device.
  for (const auto& c : cases) {
    TSystemFacts f;
    f.ProgramDevice = c.device;
    f.IniBesideProgram = c.iniBeside;
    EXPECT_EQ(IsPortable(f), c.portable) << c.what;
  }
}

TEST(DataFolders, XdgAndPortableFolders) {
  TSystemFacts f;
  f.Environment = {{"HOME", "/home/u"}};
  f.ProgramFile = "/usr/bin/korvelin";
  f.ProgramDrive = "/";
  // With only HOME set, user folders follow the XDG defaults under it, shared data for a program
  // in /usr/bin goes under /usr/share, and ProgramDrive is emptied outside portable mode.
  TDataFolderPaths p = ComputeDataFolders(f);
  EXPECT_FALSE(p.Portable);
  EXPECT_EQ(p.ProgramFolder, "/usr/bin/");
  EXPECT_EQ(p.SharedData, "/usr/share/korvelin/");
  EXPECT_EQ(p.UserData, "/home/u/.local/share/korvelin/");
  EXPECT_EQ(p.Documents, "/home/u/Documents/Korvelin/");
  EXPECT_EQ(p.Spellcheck, "/home/u/Documents/Korvelin/Spellcheck/");
  EXPECT_EQ(p.Templates, "/home/u/Documents/Korvelin/Templates/");
  EXPECT_EQ(p.RegistryFile, "/home/u/.config/Korvelin/registry.ini");
  EXPECT_EQ(p.ProgramDrive, "");

  // An absolute XDG_CONFIG_HOME moves the registry file, while the relative XDG_DATA_HOME is
  // ignored; the documents entry of the user-dirs file, with $HOME replaced, sets the documents
  // folder.
  f.Environment = {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "relative/ignored"}};
  f.UserDirsFile = "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  f.ProgramFile = "/opt/kor/korvelin";
  p = ComputeDataFolders(f);
  // A program outside /usr/bin keeps its shared data in its own folder.
  EXPECT_EQ(p.SharedData, "/opt/kor/");
  EXPECT_EQ(p.UserData, "/home/u/.local/share/korvelin/");
  EXPECT_EQ(p.Documents, "/home/u/Dokumente/Korvelin/");
  EXPECT_EQ(p.RegistryFile, "/cfg/Korvelin/registry.ini");
  // A documents folder equal to the home folder means there is none.
  f.UserDirsFile = "XDG_DOCUMENTS_DIR=\"$HOME/\"\n";
  EXPECT_EQ(ComputeDataFolders(f).Documents, "/home/u/Documents/Korvelin/");

  // Portable: everything next to the program.
  f.IniBesideProgram = true;
  f.ProgramFile = "/media/u/STICK/kor/korvelin";
  f.ProgramDrive = "/media/u/STICK";
  // Portable mode puts shared data, user data, documents and the spellcheck folder in the program
  // folder, and keeps the given ProgramDrive.
  p = ComputeDataFolders(f);
  EXPECT_TRUE(p.Portable);
  EXPECT_EQ(p.SharedData, "/media/u/STICK/kor/");
  EXPECT_EQ(p.UserData, "/media/u/STICK/kor/");
  EXPECT_EQ(p.Documents, "/media/u/STICK/kor/");
  EXPECT_EQ(p.Spellcheck, "/media/u/STICK/kor/Spellcheck/");
  EXPECT_EQ(p.ProgramDrive, "/media/u/STICK");
}

TEST(DataFolders, UserDirsFile) {
  struct {
    const char* text;
    const char* docs;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", "/h/Docs"},
      {"  XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"relative\"", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"", "/h/b"},
      {"", ""},
  };
  // UserDirsDocuments expands $HOME to its second argument and tolerates leading spaces; a
  // relative or unterminated value gives an empty result, and when there are two entries the last
  // one wins.
  for (const auto& c : cases) EXPECT_EQ(UserDirsDocuments(c.text, "/h"), c.docs) << c.text;
}

TEST(DataFolders, SettingsFileBesideProgramOrInDocuments) {
  // The steps below run in order on the same two folders, and each file created changes the answer
  // for the next step.
  fs::path root = NewTempPath("folders");
  fs::path program = root / "prog", docs = root / "docs";
  fs::create_directories(program);
  fs::create_directories(docs);
  TDataFolderPaths p;
  p.ProgramFolder = program.string() + "/";
  p.Documents = docs.string() + "/";
  // An absolute name is returned unchanged, without consulting the folders.
  EXPECT_EQ(ResolveSettingsFile("/abs/k.ini", p), fs::path("/abs/k.ini"));
  // Writable program folder: beside the program.
  EXPECT_EQ(ResolveSettingsFile("Korvelin.ini", p), program / "Korvelin.ini");
  // An existing file in the documents folder wins over a writable program folder.
  std::ofstream(docs / "Korvelin.ini") << "";
  EXPECT_EQ(ResolveSettingsFile("Korvelin.ini", p), docs / "Korvelin.ini");
  // ... and an existing file beside the program over that.
  std::ofstream(program / "Korvelin.ini") << "";
  EXPECT_EQ(ResolveSettingsFile("Korvelin.ini", p), program / "Korvelin.ini");
  // An unwritable program folder sends new files to the documents folder.
  p.ProgramFolder = (root / "gone").string() + "/";  // cannot be written to
  // The "gone" folder is never created, so it cannot be written to, and a name with no existing
  // file goes to the documents folder.
  EXPECT_EQ(ResolveSettingsFile("new.ini", p), docs / "new.ini");
}

TEST(FileList, OrderLimitAndLocking) {
  TFileList list;
  for (const char* n : {"/a", "/b", "/c", "/d"}) list.Add(n, 3);
  // Add puts the name on top and trims the list to the given length: after four adds with a limit
  // of 3, "/a" is gone.
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"/d", "/c", "/b"}));
  list.Add("/b", 3);  // present: moves to the top, nothing dropped
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"/b", "/d", "/c"}));
  list.Add("/B", 3);  // paths compare case-sensitively
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"/B", "/b", "/d"}));
  list.Add("/x", 0);  // a history of length 0 keeps nothing
  EXPECT_TRUE(list.Names().empty());

  TFileList folders(TFileList::Folders);
  folders.Add("/f1", 10);
  folders.Add("/f2", 10);
  folders.Locked = true;
  // While Locked, Add leaves the list unchanged and Trim(0) removes nothing; once unlocked,
  // Trim(1) keeps only the top entry.
  folders.Add("/f3", 10);
  folders.Trim(0);
  EXPECT_EQ(folders.Names(), (std::vector<std::string>{"/f2", "/f1"}));
  folders.Locked = false;
  folders.Trim(1);
  EXPECT_EQ(folders.Names(), (std::vector<std::string>{"/f2"}));

  // Vanished entries go; folders on removable media are kept unchecked.
  TFileList files;
  files.Assign({"/gone", "/here", "/media/stick/gone"});
  TFileList dirs(TFileList::Folders);
  dirs.Assign({"/gone", "/here", "/media/stick/gone"});
  auto exists = [](const std::string& n) { return n == "/here"; };
  auto removable = [](const std::string& n) { return n.starts_with("/media/stick/"); };
  files.DropVanished(exists, removable);
  dirs.DropVanished(exists, removable);
  // File lists drop every name the exists callback rejects, removable or not, while folder lists
  // keep removable entries without checking them.
  EXPECT_EQ(files.Names(), (std::vector<std::string>{"/here"}));
  EXPECT_EQ(dirs.Names(), (std::vector<std::string>{"/here", "/media/stick/gone"}));
}

TEST(FileList, PersistenceDropsStaleEntries) {
  TFileNameCodec codec{"/home/u/Documents/Korvelin/", "", false};
  fs::path file = NewTempPath("reg", "ini");
  {
    TRegistryEx reg(file);
    reg.RootPath = "\\K\\";
    reg.OpenKey("RecentDocs");
    TFileList big;
    big.Assign({"/1", "/2", "/3", "/4"});
    // Entries are stored under the letters A, B, C and so on. Saving the two-entry list after the
    // four-entry one has to remove the stale letters, and a name inside the codec's documents
    // folder is stored as "%" plus its relative part.
    big.Save(reg, codec);
    TFileList small;
    small.Assign({"/home/u/Documents/Korvelin/new.rtf", "/old.rtf"});
    small.Save(reg, codec);
    reg.Commit();
  }
  TRegistryEx reg(file);
  reg.RootPath = "\\K\\";
  reg.OpenKey("RecentDocs");
  EXPECT_EQ(reg.ReadString("A", ""), "%new.rtf");
  // Reading C with a default returns that default, which shows that the key was deleted.
  EXPECT_EQ(reg.ReadString("C", "stale gone"), "stale gone");
  TFileList back;
  back.Load(reg, codec);
  // Loading reverses the codec's encoding and restores the full path.
  EXPECT_EQ(back.Names(), (std::vector<std::string>{"/home/u/Documents/Korvelin/new.rtf", "/old.rtf"}));

  // Loading: "Count" is clamped to 30, empty entries are skipped, "A" ends on top.
  auto ini = TIniFile::FromText("[\\K\\InsertPicture_Folders]\nCount=3\nA=/a\nC=/c\nLocked=1\n");
  ini->RootPath = "\\K\\";
  ini->OpenKey("InsertPicture_Folders");
  TFileList folders(TFileList::Folders);
  folders.Load(*ini, codec);
  // B is absent and is skipped, so Count=3 yields two names, and Locked=1 sets the flag.
  EXPECT_EQ(folders.Names(), (std::vector<std::string>{"/a", "/c"}));
  EXPECT_TRUE(folders.Locked);
}
