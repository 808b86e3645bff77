/*
 * Checks the command-line parser. SwitchIndex maps a switch, short or long and in any letter case,
 * to its index, or to 255 for an unknown name, a missing dash, a slash or a double dash.
 * TCommandLine sorts the arguments into documents resolved against a working folder, a start mode,
 * and the text kept for a restart.
 */
#include <gtest/gtest.h>

#include "shell/CommandLine.h"

TEST(CommandLine, SwitchLookup) {
  struct {
    const char* arg;
    uint8_t index;
  } cases[] = {{"-p", 0},      {"-PrintTo", 1}, {"-PRINTTO", 1}, {"-sd", 15}, {"-ShutDown", 15},
               {"-sfn", 14},   {"-x", 255},     {"/p", 255},     {"p", 255},  {"-", 255},
               {"--sd", 255},  {"-assoc", 13}};
  // The streamed argument names the failing case in the report.
  for (const auto& c : cases) EXPECT_EQ(SwitchIndex(c.arg), c.index) << c.arg;
}

TEST(CommandLine, DocumentsModesAndRestartText) {
  struct {
    std::vector<std::string> args;
    std::vector<std::string> docs;
    uint8_t mode;
    std::string restart;
  } cases[] = {
      {{}, {}, 0, ""},
      {{"a.rtf", "/home/u/b.rtf"}, {"/w/a.rtf", "/home/u/b.rtf"}, 1, ""},
      {{"-p", "a.rtf", "b.rtf"}, {"/w/a.rtf", "/w/b.rtf"}, 2, " -p"},
      // Only the second argument is printed; the rest names the printer.
      {{"-pt", "file", "printer", "driver", "port"}, {"/w/file"}, 2, " -pt"},
      {{"-sfn", "x.ini", "-lsi", "d.rtf"}, {"/w/d.rtf"}, 1, " -sfn \"x.ini\" -lsi"},
      // "sd" takes no value; unknown switches are kept for a restart, never documents.
      {{"-sd", "a.rtf", "-weird"}, {"/w/a.rtf"}, 1, " -sd -weird"},
      {{"-assoc", "rtf_doc"}, {}, 0, " -assoc \"rtf_doc\""},
      {{"-assoc", "-sd"}, {}, 0, " -assoc -sd"},
      {{"-n", "../x/./c.rtf"}, {"/x/c.rtf"}, 1, " -n"},
  };
  for (const auto& c : cases) {
    // "/w" is the folder relative names are resolved against; the last case shows that "." and
    // ".." are folded away as well.
    TCommandLine cl(c.args, "/w");
    EXPECT_EQ(cl.Documents, c.docs);
    EXPECT_EQ(cl.StartMode, c.mode);
    EXPECT_EQ(cl.RestartText, c.restart);
  }
  TCommandLine cl({"-lsi", "-SFN", "k.ini"}, "/w");
  EXPECT_TRUE(cl.Has(7));
  EXPECT_FALSE(cl.Has(6));
  // "-SFN" is matched regardless of letter case, and the argument after it becomes its value.
  EXPECT_EQ(cl.Value(14, "Korvelin.ini"), "k.ini");
  EXPECT_EQ(cl.Value(13, "def"), "def");
  // A value switch with no argument after it yields the default.
  EXPECT_EQ(TCommandLine({"-sfn"}).Value(14, "Korvelin.ini"), "Korvelin.ini");
}
