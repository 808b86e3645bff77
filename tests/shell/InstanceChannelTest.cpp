/*
 * Tests the single-instance channel in four ways: the request parser on hand-built byte strings,
 * the encode/parse round trip, the filter deciding which paths a request may name, and the
 * project-list parser with its path joining, active entry and entry limit.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/InstanceChannel.h"
#include "shell/Project.h"

namespace fs = std::filesystem;

TEST(InstanceChannel, Requests) {
  // Builds a message from header bytes plus an optional text tail, so each case states its length
  // field and its payload separately.
  auto bytes = [](std::initializer_list<uint8_t> b, const std::string& tail = {}) {
    std::vector<uint8_t> v(b);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  // The header is a code byte and a four-byte length, low byte first. {2,1,16,0,0} gives 1 +
  // 16·256 = 4097, past the 4096 limit, and {2,0,0,0,128} sets the top byte. A payload one byte
  // short, or a header of only three bytes, is Incomplete rather than Bad.
  struct {
    std::vector<uint8_t> data;
    TParseState state;
  } cases[] = {
      {bytes({1, 0, 0, 0, 0}), TParseState::Complete},
      {bytes({2, 3, 0, 0, 0}, "/ab"), TParseState::Complete},
      {bytes({2, 3, 0, 0, 0}, "/a"), TParseState::Incomplete},
      {bytes({2, 0, 0}), TParseState::Incomplete},
      {bytes({6, 0, 0, 0, 0}), TParseState::Bad},             // unknown code
      {bytes({2, 1, 16, 0, 0}), TParseState::Bad},            // longer than 4096
      {bytes({2, 0, 0, 0, 128}), TParseState::Bad},
      {bytes({1, 0, 0, 0, 0, 7}), TParseState::Bad},          // garbage after it
  };
  for (const auto& c : cases) {
    TInstanceRequest r;
    EXPECT_EQ(ParseInstanceRequest(c.data, r), c.state) << c.data.size();
  }
  TInstanceRequest r{irOpen, "/tmp/x.rtf"};
  TInstanceRequest back;
  // Encoding and parsing back must keep both the code and the text unchanged.
  ASSERT_EQ(ParseInstanceRequest(EncodeInstanceRequest(r), back), TParseState::Complete);
  EXPECT_EQ(back.Code, irOpen);
  EXPECT_EQ(back.Text, "/tmp/x.rtf");
}

TEST(InstanceChannel, RequestPaths) {
  // The process id in the folder name keeps parallel runs apart. The folder holds one real file
  // and one FIFO, so the filter has to turn away special files without opening them.
  fs::path dir = fs::temp_directory_path() / ("korvelin-paths-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "a.rtf", fifo = dir / "pipe";
  std::ofstream(file) << "{\\rtf1}";
  ::mkfifo(fifo.c_str(), 0600);
  struct {
    std::string path;
    bool ok;
  } cases[] = {
      {file.string(), true},
      {"a.rtf", false},                          // relative
      {dir.string(), false},                     // a folder
      {fifo.string(), false},                    // never blocks on a FIFO
      {"/dev/zero", false},                      // nor on a device
      {(dir / "missing.rtf").string(), false},
      {file.string() + "\n", false},             // control character
      {"/tmp/\xff\xfe.rtf", false},              // not UTF-8
      {"/" + std::string(4100, 'a'), false},
  };
  // The path is cut to 60 characters in the failure message, so the 4100-character case stays
  // readable.
  for (const auto& c : cases) EXPECT_EQ(AcceptableRequestPath(c.path), c.ok) << c.path.substr(0, 60);
  fs::remove_all(dir);
}

TEST(Project, Lines) {
  // CRLF and LF endings, a blank line and surrounding spaces all parse. Relative entries are
  // joined to the base folder. A leading * marks the active entry and is stripped, so Active is 1
  // for /abs/b.doc.
  TProjectList p = ParseProject("a.rtf\r\n*/abs/b.doc\n\n  sub/c.txt  \n", "/proj");
  ASSERT_TRUE(p.Valid);
  ASSERT_EQ(p.Paths.size(), 3u);
  EXPECT_EQ(p.Paths[0], "/proj/a.rtf");
  EXPECT_EQ(p.Paths[1], "/abs/b.doc");
  EXPECT_EQ(p.Paths[2], "/proj/sub/c.txt");
  EXPECT_EQ(p.Active, 1);
  // One control character in any line makes the whole list invalid.
  EXPECT_FALSE(ParseProject("a.rtf\n\x01.rtf\n", "/proj").Valid);
  std::string many;
  for (int i = 0; i < 150; ++i) many += "f" + std::to_string(i) + ".rtf\n";
  // 150 lines are cut down to kMaxProjectEntries rather than rejected.
  EXPECT_EQ(ParseProject(many, "/p").Paths.size(), kMaxProjectEntries);
}
