// The clipboard manager over a scripted clipboard: format choice, copying,
// pasting outside data as one step, and the history.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "base/TempFolder.h"
#include "base/Utf8.h"
#include "clipboard/ClipFormats.h"
#include "clipboard/ClipboardManager.h"
#include "editing/EditOptions.h"
#include "editing/Fragment.h"
#include "editing/History.h"
#include "formats/Driver.h"
#include "model/Fields.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

namespace {
class TFakeClipboard : public TClipboardPlatform {
 public:
  std::vector<std::pair<std::string, std::string>> Items;  // what another program offers
  std::vector<TClipOffer> Offers;                          // what we offered
  bool Ours = false;
  std::vector<std::string> Formats() override {
    std::vector<std::string> out;
    if (Ours)
      for (const TClipOffer& o : Offers) out.push_back(o.Mime);
    else
      for (const auto& [mime, data] : Items) out.push_back(mime);
    return out;
  }
  std::optional<std::string> Data(const std::string& mime) override {
    if (Ours) {
      for (const TClipOffer& o : Offers)
        if (o.Mime == mime) return o.Render();
      return std::nullopt;
    }
    for (const auto& [m, data] : Items)
      if (m == mime) return data;
    return std::nullopt;
  }
  void Put(std::vector<TClipOffer> offers) override {
    Offers = std::move(offers);
    Ours = true;
  }
  void Clear() override {
    Offers.clear();
    Items.clear();
  }
  bool Owns() override { return Ours; }
  void Set(std::vector<std::pair<std::string, std::string>> items) {
    Items = std::move(items);
    Ours = false;
  }
};

std::unique_ptr<TDoc> RtfDoc(std::string_view rtf) {
  auto doc = std::make_unique<TDoc>(false);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcRtf;
  o.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
  o.MemoryLength = rtf.size();
  o.FileName = "test.rtf";
  EXPECT_TRUE(OpenDocument(*doc, o));
  return doc;
}

std::string Text(TDoc& doc) {
  std::string out;
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    std::u16string w = doc.Par(i)->WideText();
    if (!w.empty()) w.pop_back();
    out += Utf16ToUtf8(w) + "|";
  }
  return out;
}

// Exact texts: no space tidying around pasted pieces.
struct TNoSmartPaste {
  bool Was = EditOptions().WiseCutPaste;
  TNoSmartPaste() { EditOptions().WiseCutPaste = false; }
  ~TNoSmartPaste() { EditOptions().WiseCutPaste = Was; }
};

void Select(TDoc& doc, TPosition a, TPosition b) {
  doc.Selection.Set(TRange(a, b));
  doc.Caret = b;
}
}  // namespace

TEST(ClipFormats, KindsAndChoices) {
  struct Case {
    std::vector<std::string> Formats;
    int Kind;
    std::string Preferred;
  } cases[] = {
      {{"text/plain", "image/png"}, ckText, "text/plain"},
      {{"text/uri-list", "text/plain", "text/plain;charset=utf-8"}, ckText, "text/plain;charset=utf-8"},
      {{"text/uri-list"}, ckFiles, "text/uri-list"},
      {{"image/bmp", "image/png", "text/rtf"}, ckRich, "text/rtf"},
      {{"image/jpeg", "image/png"}, ckPicture, "image/png"},
      {{"application/rtf"}, ckRich, "application/rtf"},
      {{"application/x-foo"}, ckNothing, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContentKindOf(c.Formats), c.Kind) << c.Formats[0];
    EXPECT_EQ(PreferredPasteFormatOf(c.Formats), c.Preferred) << c.Formats[0];
  }
  EXPECT_EQ(Utf16ToUtf8(ClipboardText(std::string("ab\xff" "c\0\x0c\0\x02tail", 10))), "ab\xEF\xBF\xBD" "c");
  auto lines = SplitLines(u"a\r\nb\rc\nd");
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], u"d");
}

TEST(ClipFormats, PasteSpecialChoicesAndLinks) {
  auto mimes = [](const std::vector<TPasteChoice>& v) {
    std::string out;
    for (const TPasteChoice& c : v) out += c.Mime + ",";
    return out;
  };
  EXPECT_EQ(mimes(PasteChoicesOf({"text/plain", "text/x-moz-url", "image/png", "application/rtf",
                                  "text/plain;charset=utf-8", "image/png", "application/x-foo"})),
            "application/rtf,text/plain;charset=utf-8,image/png,text/x-moz-url,");
  EXPECT_TRUE(PasteChoicesOf({"application/x-foo"}).empty());
  // Browsers put UTF-16 "URL\nTitle"; other programs UTF-8.
  std::u16string wide = u"https://example.org/a?b=\"c\"\nAn \"example\"";
  std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  struct Case {
    std::string Data;
    bool Ok;
    std::string Target, Title;
  } cases[] = {
      {wideBytes, true, "https://example.org/a?b=\"c\"", "An \"example\""},
      {"http://x.org\n", true, "http://x.org", "http://x.org"},
      {"MailTo:a@b.org\r\nMe", true, "MailTo:a@b.org", "Me"},
      {"a@b.org", true, "mailto:a@b.org", "mailto:a@b.org"},
      {"ftp://f.org/x\nF\nextra", true, "ftp://f.org/x", "F"},
      {"file:///etc/passwd\nx", false, "", ""},
      {"javascript:alert(1)\nx", false, "", ""},
      {"smb://host/share", false, "", ""},
      {"http://a b", false, "", ""},
      {"\n title only", false, "", ""},
  };
  for (const Case& c : cases) {
    TClipLink link;
    EXPECT_EQ(LinkFromClip(c.Data, link), c.Ok) << c.Data;
    if (!c.Ok) continue;
    EXPECT_EQ(link.Target, c.Target);
    EXPECT_EQ(link.Title, c.Title);
  }
}

TEST(Clipboard, PastesLinkAsHyperlinkField) {
  TNoSmartPaste exact;
  TFakeClipboard clip;
  TClipboardManager m(clip);
  auto doc = RtfDoc("{\\rtf1 ab\\par}");
  Select(*doc, {0, 1}, {0, 1});
  clip.Set({{"text/x-moz-url", "https://e.org/\"q\"\nSite"}, {"text/plain", "https://e.org/"}});
  // The ordinary paste takes the text; the link only when asked for.
  ASSERT_TRUE(m.Paste(*doc, "text/x-moz-url"));
  EXPECT_EQ(Text(*doc), "aSiteb|");
  ASSERT_EQ(doc->Ranges.size(), 1u);
  EXPECT_EQ(doc->Ranges[0]->Text, "HYPERLINK \"https://e.org/\\\"q\\\"\"");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Text(*doc), "ab|");
  EXPECT_TRUE(doc->Ranges.empty());
  clip.Set({{"text/x-moz-url", "file:///etc/passwd\nx"}});
  EXPECT_FALSE(m.Paste(*doc, "text/x-moz-url"));
  EXPECT_EQ(Text(*doc), "ab|");
  // The X11 clipboard hands a copied link over as a uri-list: offered and pasted as a link.
  clip.Set({{"text/uri-list", "# c\r\nhttp://w.org/x\r\n"}});
  ASSERT_EQ(m.PasteChoices().size(), 1u);
  EXPECT_EQ(m.PasteChoices()[0].Caption, "Hyperlink");
  ASSERT_TRUE(m.Paste(*doc));
  EXPECT_EQ(Text(*doc), "ahttp://w.org/xb|");
  ASSERT_EQ(doc->Ranges.size(), 1u);
  EXPECT_EQ(doc->Ranges[0]->Text, "HYPERLINK \"http://w.org/x\"");
  // A list of files that are gone offers nothing.
  clip.Set({{"text/uri-list", "file:///nonexistent/x.rtf\r\n"}, {"text/plain", "t"}});
  ASSERT_EQ(m.PasteChoices().size(), 1u);
  EXPECT_EQ(m.PasteChoices()[0].Caption, "Unformatted Text");
}

TEST(ClipFormats, HistoryCaptions) {
  int counter = 0;
  std::u16string longText(200, u'x');
  EXPECT_EQ(HistoryCaption(longText, false, counter), "\"" + std::string(75, 'x') + "...\"");
  EXPECT_EQ(HistoryCaption(u"  \tfirst line\r\nsecond", false, counter), "\"first line\"");
  EXPECT_EQ(HistoryCaption(u"", true, counter), "Clip 1 (picture)");
  EXPECT_EQ(HistoryCaption(u" \r\n ", false, counter), "Clip 2");
}

TEST(ClipFormats, LocalFilesOnly) {
  const std::filesystem::path dir = NewTempPath("files");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a b.txt") << "x";
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::string list = "# comment\r\ncopy\nfile://" + dir.string() + "/a%20b.txt\r\nfile://" + dir.string() +
                           "/pipe\nhttp://example.com/x.txt\nfile://otherhost/etc/passwd\nfile://" + dir.string() +
                           "/missing\n";
  const auto files = LocalFiles(list);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], dir / "a b.txt");
  std::filesystem::remove_all(dir);
}

TEST(Clipboard, CopyOffersRtfAndText) {
  TNoSmartPaste exact;
  TFakeClipboard clip;
  TClipboardManager m(clip);
  auto doc = RtfDoc("{\\rtf1 Hello {\\b world}\\par}");
  Select(*doc, {0, 6}, {0, 11});
  ASSERT_TRUE(m.Copy(*doc));
  std::vector<std::string> mimes = clip.Formats();
  EXPECT_EQ(mimes, (std::vector<std::string>{"text/rtf", "text/plain;charset=utf-8", "text/plain"}));
  EXPECT_EQ(clip.Data("text/plain;charset=utf-8").value(), "world");
  EXPECT_EQ(clip.Data("text/rtf").value().substr(0, 6), "{\\rtf1");
  // Part of a word is marked, so pasting does not tidy spaces around it.
  Select(*doc, {0, 7}, {0, 9});
  ASSERT_TRUE(m.Copy(*doc));
  EXPECT_EQ(clip.Formats().back(), std::string(kMimeNonWholeWords));
  // Pasting our own RTF keeps the bold.
  Select(*doc, {0, 11}, {0, 11});
  clip.Set({{"text/rtf", "{\\rtf1 {\\b bold}}"}});
  ASSERT_TRUE(m.Paste(*doc));
  EXPECT_EQ(Text(*doc), "Hello worldbold|");
  EXPECT_NE(doc->Par(0)->FormatAt(12).Bold, 0);
}

TEST(Clipboard, PastesOutsideDataAsOneStep) {
  TNoSmartPaste exact;
  TScriptedPrompter prompts;
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Items;
    bool Plain;
    std::string Out;
  } cases[] = {
      {"utf-8 text", {{"text/plain;charset=utf-8", "Grüße €😀"}}, false, "abGrüße €😀cd|"},
      {"NUL and form feeds", {{"text/plain", std::string("x\x0c\0\x02y", 5)}}, false, "abx\bcd|"},  // the form feed is a page break
      {"lines", {{"text/plain", "1\r\n2\n3"}}, false, "ab1|2|3cd|"},
      {"rtf as plain text", {{"text/rtf", "{\\rtf1 {\\b B}}"}, {"text/plain", "T"}}, true, "abTcd|"},
      {"rtf", {{"text/rtf", "{\\rtf1 {\\b B}}"}, {"text/plain", "T"}}, false, "abBcd|"},
      {"rtf paragraphs", {{"text/rtf", "{\\rtf1 \\li7168 A\\par B}"}}, false, "abA|Bcd|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeClipboard clip;
    TClipboardManager m(clip);
    auto doc = RtfDoc("{\\rtf1 abcd\\par}");
    Select(*doc, {0, 2}, {0, 2});
    clip.Set(c.Items);
    ASSERT_TRUE(m.Paste(*doc, {}, c.Plain));
    EXPECT_EQ(Text(*doc), c.Out);
    EXPECT_EQ(doc->Sections.size(), 1u);
    EXPECT_EQ(UndoCaption(*doc), "&Undo paste");
    HistoryOf(*doc).Undo();
    EXPECT_EQ(Text(*doc), "abcd|");
  }
  EXPECT_TRUE(prompts.Shown.empty());
}

TEST(Clipboard, History) {
  TNoSmartPaste exact;
  TFakeClipboard clip;
  TClipboardManager m(clip);
  m.HistoryOn = true;
  m.MaxHistory = 2;
  clip.Set({{"text/plain", "first"}});
  m.ClipboardChanged();
  clip.Set({{"text/plain", "secret"}, {std::string(kMimePasswordHint), "secret"}});
  m.ClipboardChanged();  // a password manager's entry is not kept
  clip.Set({{"text/plain", "second"}});
  m.ClipboardChanged();
  clip.Set({{"text/plain", "third"}});
  m.ClipboardChanged();
  ASSERT_EQ(m.History().size(), 2u);
  EXPECT_EQ(m.History()[0].Caption, "\"third\"");
  EXPECT_EQ(m.History()[1].Caption, "\"second\"");
  const std::filesystem::path file = m.History()[1].File;
  EXPECT_TRUE(std::filesystem::exists(file));
  // A history item pastes its own data, not what the clipboard holds now.
  auto doc = RtfDoc("{\\rtf1 x\\par}");
  Select(*doc, {0, 0}, {0, 0});
  ASSERT_TRUE(m.PasteHistoryItem(*doc, 1));
  EXPECT_EQ(Text(*doc), "secondx|");
  EXPECT_EQ(m.History()[0].Caption, "\"second\"");
  m.ClearHistory();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Clipboard, ObjectCopiesSkipFormatRecords) {
  // A format value whose bytes (41 00 1C 00) read as a picture tag to a scan
  // that does not skip the record.
  auto doc = RtfDoc("{\\rtf1 x\\par}");
  TMemory stream;
  stream.Append8('A');
  stream.Append8(kParSeparator);
  TParFormat format = DefaultParFormat();
  format[0] = 0x001C0041;
  AppendFormatRecord(stream, format);
  stream.Append8('B');
  const std::string before(reinterpret_cast<const char*>(stream.Data()), stream.Size());
  CopyFragmentObjects(stream, *doc, *doc);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size()), before);
  EXPECT_EQ(SplitFragment(stream).size(), 2u);
}
