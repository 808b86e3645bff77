/*
 * Tests the hot key manager. It holds a default table of key codes with matching texts, looks up
 * keys and commands in both directions, and keeps per-command overrides that replace the defaults
 * and save to a binary blob. Parameter and symbol key lists are read and written as tab-separated
 * lines. HandleKey deals with two-stroke keys and checks sources in a fixed order, and CheckAssign
 * is run before a key is assigned. Each test builds its own manager and relies on its defaults.
 * Turning typed Alt digits into characters is tested here too.
 */
#include <gtest/gtest.h>

#include "commands/AltCodes.h"
#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"
#include "commands/Resources.h"

namespace {
// KeyText and ParseKeyText are inverses on all 167 defaults. Each key formats to its listed text,
// and that text parses back to the same key.
TEST(HotKeys, DefaultTableHasItsPairsAndTexts) {
  ASSERT_EQ(DefaultHotKeys().size(), 167u);
  for (size_t i = 0; i < DefaultHotKeys().size(); ++i) {
    EXPECT_EQ(KeyText(DefaultHotKeys()[i]), DefaultHotKeyTexts()[i]);
    uint32_t key = 0;
    ASSERT_TRUE(ParseKeyText(DefaultHotKeyTexts()[i], key)) << DefaultHotKeyTexts()[i];
    EXPECT_EQ(key, DefaultHotKeys()[i]);
  }
}

TEST(HotKeys, KeysOfAndCommandOf) {
  THotKeyManager m;
  struct TCase {
    const char* Key;
    int32_t Command;
  } cases[] = {{"Ctrl+B", 12120}, {"Ctrl+K, Y", 3280}, {"Ctrl+C", 3340}, {"Ctrl+Ins", 3340},
               {"Ctrl+Shift+K, 0", 6174}, {"Ctrl+K", -1}, {"Ctrl+Shift+Alt+B", -1}, {"Alt+9", 90113}};
  for (const auto& c : cases) {
    uint32_t key;
    ASSERT_TRUE(ParseKeyText(c.Key, key)) << c.Key;
    EXPECT_EQ(m.CommandOf(key), c.Command) << c.Key;
  }
  EXPECT_EQ(m.KeysOf(3860).size(), 3u);
  // 3860 has three default keys, while 12001 has none.
  EXPECT_TRUE(m.KeysOf(12000 + 1).empty());
}

TEST(HotKeys, OverrideWithoutKeysDropsTheDefaults) {
  THotKeyManager m;
  m.SetKeys(3340, {});
  // An empty override still counts as an override. Both default keys of 3340 stop working instead
  // of falling back to the table.
  EXPECT_EQ(m.CommandOf(MakeKey(kmCtrl, 'C')), -1);
  EXPECT_EQ(m.CommandOf(MakeKey(kmCtrl, vkInsert)), -1);
  EXPECT_TRUE(m.KeysOf(3340).empty());
  // A key moved to another command follows it.
  m.AddKey(12120, MakeKey(kmCtrl, 'C'));
  EXPECT_EQ(m.CommandOf(MakeKey(kmCtrl, 'C')), 12120);
  // Adding Ctrl+C to 12120 keeps its Ctrl+B. Both keys now lead to it until one is removed.
  EXPECT_EQ(m.CommandOf(MakeKey(kmCtrl, 'B')), 12120);
  m.RemoveKey(12120, MakeKey(kmCtrl, 'B'));
  EXPECT_EQ(m.CommandOf(MakeKey(kmCtrl, 'B')), -1);
}

TEST(HotKeys, OverrideBlobRoundTripsAndSurvivesGarbage) {
  THotKeyManager m;
  m.SetKeys(3340, {});
  m.SetKeys(12120, {MakeKey(kmCtrl | kmAlt, 'B'), MakeKey(kmCtrl, 'K', 'B')});
  TMemory blob = m.SaveOverrides();
  THotKeyManager back;
  back.LoadOverrides(blob.Data(), blob.Size());
  // Overrides compare equal after saving and loading, so the blob keeps every command and its
  // keys.
  EXPECT_EQ(back.Overrides(), m.Overrides());

  // Truncated records, huge and negative counts, unusable keys.
  const std::vector<std::vector<uint8_t>> bad = {
      {1, 2, 3},
      {0x0C, 0x0D, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2},
      {0x0C, 0x0D, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x0C, 0x0D, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& b : bad) {
    THotKeyManager g;
    g.LoadOverrides(b.data(), b.size());
    // After any bad blob the defaults still hold: Ctrl+B stays 12120, so a failed load never
    // empties the table.
    EXPECT_EQ(g.CommandOf(MakeKey(kmCtrl, 'B')), 12120);
  }
  THotKeyManager g;
  g.LoadOverrides(bad[3].data(), bad[3].size());
  // Unlike the other bad blobs, this one leaves an override in place: 3340 ends with no keys
  // rather than its defaults.
  EXPECT_TRUE(g.KeysOf(3340).empty());  // a record whose only key is unusable
}

TEST(HotKeys, ParameterAndSymbolLists) {
  // Each line is "value\tkey", and lines are joined with CRLF. Only two of the five lines are
  // kept; the blank value, the non-numeric key and the last line's key are rejected. Writing and
  // parsing again keeps both.
  auto params = THotKeyManager::ParseParamKeys("Arial\t16646\r\n\t16902\r\nTimes\tx\r\nCourier\t17158\r\nBad\t1092");
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[1].Value, "Courier");
  EXPECT_EQ(THotKeyManager::ParseParamKeys(THotKeyManager::WriteParamKeys(params)).size(), 2u);
  // Each line is "font\tcode\tkey". Codes 31, 55296 and 65535 and the blank font name are
  // rejected, leaving the lines with 65 and 8364.
  auto symbols = THotKeyManager::ParseSymbolKeys(
      "Symbol\t65\t16646\r\nSymbol\t31\t16902\r\nSymbol\t55296\t16902\r\nSymbol\t65535\t16902\r\n\t66\t16902\r\nWingdings\t8364\t17158");
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[1].Code, 8364);
}

TEST(HotKeys, TwoStrokeKeysAndLookupOrder) {
  THotKeyManager m;
  // Ctrl+K returns kaPending and holds the first stroke. Y then completes command 3280 and clears
  // the pending key back to 0.
  EXPECT_EQ(m.HandleKey(kmCtrl, 'K').What, TKeyAction::kaPending);
  TKeyAction a = m.HandleKey(0, 'Y');
  EXPECT_EQ(a.What, TKeyAction::kaCommand);
  EXPECT_EQ(a.Command, 3280);
  EXPECT_EQ(m.PendingKey(), 0u);
  EXPECT_EQ(m.HandleKey(kmCtrl, 'B').Command, 12120);
  // A lone Ctrl press is not consumed, so it does not start or end a pending key.
  EXPECT_FALSE(m.HandleKey(kmCtrl, vkControl).Consumed());

  m.ParamKeys[1].push_back({"24", MakeKey(kmCtrl | kmAlt, '2')});
  m.SymbolKeys.push_back({"Symbol", 0x3B1, MakeKey(kmCtrl | kmAlt, 'A')});
  // StyleHook maps a key to a style of the document, or -1 for none.
  m.StyleHook = [](uint32_t key) { return key == MakeKey(kmCtrl | kmAlt, 'A') ? 3 : -1; };
  a = m.HandleKey(kmCtrl | kmAlt, '2');
  EXPECT_EQ(a.What, TKeyAction::kaParam);
  EXPECT_EQ(a.Command, 212200);
  // A style of the document comes before a symbol with the same key.
  EXPECT_EQ(m.HandleKey(kmCtrl | kmAlt, 'A').What, TKeyAction::kaStyle);
}

TEST(HotKeys, AssignedListAndFreeKeys) {
  THotKeyManager m;
  std::string text = m.AssignedHotKeysText();
  // Each line is "key\tcommand name\n", and 164 lines are expected.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 164);
  EXPECT_NE(text.find("Ctrl+B\tBold\n"), std::string::npos);
  EXPECT_NE(text.find("Ctrl+K, Y\tDelete current line\n"), std::string::npos);
  auto free = m.FreeKeys(false);
  EXPECT_EQ(std::count(free.begin(), free.end(), MakeKey(kmCtrl, 'B')), 0);
  EXPECT_EQ(std::count(free.begin(), free.end(), MakeKey(kmCtrl | kmShift | kmAlt, 'B')), 1);
  EXPECT_EQ(std::count(free.begin(), free.end(), MakeKey(0, 'B')), 0);
  // Ctrl+B is taken and plain B is not offered. Ctrl+Shift+Alt+B and F11 (vkF1 + 10) are each
  // listed once.
  EXPECT_EQ(std::count(free.begin(), free.end(), MakeKey(0, vkF1 + 10)), 1);  // F11
}

TEST(AltCodes, CodesByTheirZeros) {
  struct TCase {
    const char* Digits;
    int32_t Char;
    bool CurrentFont;
  } cases[] = {
      {"0233", 0xE9, true},      // ANSI
      {"00233", 0xE9, false},    // Unicode
      {"233", 0x398, false},     // OEM 437: Theta
      {"X20AC", 0x20AC, false},  // hexadecimal Unicode
      {"55296", -1, false},      // a surrogate half
      {"65534", -1, false},      {"0", -1, false},       {"031", -1, false},
      {"1", 0x263A, false},      {"0160", 0xA0, true},   {"99999999999999999999", -1, false},
      {"8364", 0x20AC, false},   {"X", -1, false},       {"XFFFF", -1, false},
  };
  // Leading zeros pick the table. "0233" is ANSI in the current font, "00233" is Unicode, plain
  // "233" is OEM 437, and "X" starts hexadecimal. Overflow, no digits and the listed codes give
  // -1.
  for (const auto& c : cases) {
    TAltCode a = AltCodeCharacter(c.Digits);
    EXPECT_EQ(a.Char, c.Char) << c.Digits;
    // InCurrentFont is compared only when a character was found.
    if (a.Char >= 0) EXPECT_EQ(a.InCurrentFont, c.CurrentFont) << c.Digits;
  }
  // "0173" is flagged as an optional hyphen.
  EXPECT_TRUE(AltCodeCharacter("0173").OptionalHyphen);
}
}  // namespace

#include "commands/HotKeyChecks.h"

namespace {
TEST(HotKeys, AssignChecks) {
  THotKeyManager m;
  struct TCase {
    int32_t Command;
    const char* Key;
    TAssignCheck::Kind Want;
    const char* Text;
  } cases[] = {
      {3340, "Home", TAssignCheck::acRefused, "The \"Home\" hot key is reserved. Please choose another hot key."},
      {3340, "Ctrl+Home", TAssignCheck::acOk, ""},
      {3340, "Shift+Up", TAssignCheck::acRefused, nullptr},
      {3340, "Esc", TAssignCheck::acRefused, nullptr},
      {3340, "Ctrl+K", TAssignCheck::acRefused, nullptr},
      {845, "Ctrl+K, Q", TAssignCheck::acRefused,
       "The \"Show next misspelling\" operation cannot be associated with\ra hot key containing any of the "
       "following components:\r\rCtrl+K\rCtrl+Shift+K\rShift+Alt+K"},
      {845, "Ctrl+Shift+Alt+Q", TAssignCheck::acOk, ""},
      {3340, "Ctrl+C", TAssignCheck::acOk, ""},
      {3340, "Ctrl+B", TAssignCheck::acAsk,
       "The \"Ctrl+B\" hot key is already assigned to the \"Bold\" command.\rWould you like to reassign this hot key "
       "to the \"Copy\" command?"},
  };
  for (const auto& c : cases) {
    uint32_t key;
    ASSERT_TRUE(ParseKeyText(c.Key, key)) << c.Key;
    std::string name = c.Command == 845 ? "Show next misspelling" : "Copy";
    // CheckAssign returns a kind and a message. Reserved keys, a bare first stroke, and Ctrl+K
    // two-stroke keys for 845 are refused. A key the command already owns is acceptable, and a key
    // owned by another command asks first, naming both. A null Text means the message is not
    // compared.
    TAssignCheck r = CheckAssign(m, c.Command, name, key);
    EXPECT_EQ(r.What, c.Want) << c.Key;
    if (c.Text) EXPECT_EQ(r.Text, c.Text) << c.Key;
  }
  m.SymbolKeys.push_back({"Symbol", 945, MakeKey(kmCtrl | kmAlt, 'Q')});
  // A symbol that owns a key is named "'font' symbol #code" in the question.
  EXPECT_EQ(CheckAssign(m, 3340, "Copy", MakeKey(kmCtrl | kmAlt, 'Q')).Text,
            "The \"Ctrl+Alt+Q\" hot key is already assigned to the \"'Symbol' symbol #945\" command.\rWould you "
            "like to reassign this hot key to the \"Copy\" command?");
}
}  // namespace
