/*
 * Reads clipboard offers by MIME type. ContentKindOf classifies the listed formats, and
 * PreferredPasteFormatOf and PasteChoicesOf choose formats from that result. ClipboardText,
 * LocalFiles, LinkFromClip and LinkFromUriList convert received bytes into text, local paths or a
 * link. HistoryCaption and SplitLines shape text for display.
 */
#include "clipboard/ClipFormats.h"

#include <algorithm>
#include <system_error>

#include "base/Format.h"
#include "base/Utf8.h"
#include "pictures/PictureInfo.h"

namespace {
// Drops any parameters after ';', so a type carrying a charset still compares by its base; only
// IsTextMime uses this.
std::string_view Base(std::string_view mime) {
  const size_t semi = mime.find(';');
  return semi == std::string_view::npos ? mime : mime.substr(0, semi);
}
}  // namespace

// Also accepts the bare target names UTF8_STRING and STRING.
bool IsTextMime(std::string_view mime) { return Base(mime) == kMimeText || mime == "UTF8_STRING" || mime == "STRING"; }
bool IsRtfMime(std::string_view mime) { return mime == kMimeRtf || mime == kMimeRtfAlt; }
bool IsFilesMime(std::string_view mime) { return mime == kMimeUriList || mime == kMimeGnomeFiles; }
int PictureKindOfMime(std::string_view mime) {
  if (mime == kMimePng) return pkPng;
  if (mime == kMimeJpeg) return pkJpeg;
  if (mime == kMimeBmp || mime == "image/x-bmp") return pkBmp;
  if (mime == kMimeGif) return pkGif;
  return -1;
}
bool IsPictureMime(std::string_view mime) { return PictureKindOfMime(mime) >= 0; }

// RTF anywhere in the list wins. Otherwise the first text or picture type in list order decides,
// so {files, png, text} is a picture, and files count only when neither appears.
int ContentKindOf(const std::vector<std::string>& formats) {
  for (const std::string& f : formats)
    if (IsRtfMime(f)) return ckRich;
  int kind = ckNothing;
  for (const std::string& f : formats) {
    if (IsTextMime(f)) return ckText;
    if (IsPictureMime(f)) return ckPicture;
    if (IsFilesMime(f)) kind = ckFiles;
  }
  return kind;
}

std::string PreferredTextFormatOf(const std::vector<std::string>& formats) {
  std::string best;
  for (const std::string& f : formats) {
    if (!IsTextMime(f)) continue;
    // The first UTF-8 type ends the search; failing that, the earliest text type is kept, and an
    // empty string means none.
    if (f == kMimeUtf8Text || f == "UTF8_STRING") return f;
    if (best.empty()) best = f;
  }
  return best;
}

std::string PreferredPasteFormatOf(const std::vector<std::string>& formats) {
  switch (ContentKindOf(formats)) {
    case ckText: return PreferredTextFormatOf(formats);
    case ckRich:
      for (const std::string& f : formats)
        if (IsRtfMime(f)) return f;
      return {};
    case ckFiles:
      for (const std::string& f : formats)
        if (f == kMimeUriList) return f;
      // When the files kind came only from the gnome type, that type is the one returned.
      return std::string(kMimeGnomeFiles);
    case ckPicture: {
      // PNG loses nothing; then what the offer lists first.
      for (const std::string& f : formats)
        if (f == kMimePng) return f;
      for (const std::string& f : formats)
        if (IsPictureMime(f)) return f;
      return {};
    }
    default: return {};
  }
}

std::u16string ClipboardText(std::string_view utf8) {
  const size_t nul = utf8.find('\0');
  // Text stops at the first NUL byte, and invalid UTF-8 becomes U+FFFD in the conversion.
  if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);
  return Utf8ToUtf16(utf8);
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Decoding needs two hex digits after '%'; "%zz" or a '%' near the end is kept literally.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int h = HexValue(s[i + 1]), l = HexValue(s[i + 2]);
      if (h >= 0 && l >= 0) {
        out += char(h * 16 + l);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
}  // namespace

std::vector<std::filesystem::path> LocalFiles(std::string_view list) {
  std::vector<std::filesystem::path> out;
  size_t pos = 0;
  // Using <= also handles a last line with no break; CR and LF both end a line, so CRLF leaves an
  // empty line that is skipped.
  while (pos <= list.size()) {
    size_t end = list.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#' || line == "copy" || line == "cut") continue;
    if (line.substr(0, 7) != "file://") continue;
    line.remove_prefix(7);
    // file://localhost/path or file:///path; other hosts are not local.
    if (line.substr(0, 9) == "localhost") line.remove_prefix(9);
    if (line.empty() || line[0] != '/') continue;
    const std::string decoded = PercentDecode(line);
    // Entries that decode to a NUL (%00) are dropped.
    if (decoded.find('\0') != std::string::npos) continue;
    std::filesystem::path p(decoded);
    std::error_code ec;
    // Only existing regular files are kept; directories, missing paths and stat errors are
    // skipped.
    if (std::filesystem::is_regular_file(p, ec)) out.push_back(p);
  }
  return out;
}

std::string HistoryCaption(std::u16string_view text, bool picture, int& counter) {
  // "..." marks only text longer than 75 units, even when the caption is then cut at a line break.
  const bool longer = text.size() > 75;
  std::u16string_view t = text.substr(0, 75);
  auto trim = [](std::u16string_view& s) {
    while (!s.empty() && s.front() <= 32) s.remove_prefix(1);
    while (!s.empty() && s.back() <= 32) s.remove_suffix(1);
  };
  trim(t);
  size_t cut = t.find(u'\r');
  if (cut == std::u16string_view::npos) cut = t.find(u'\n');
  if (cut != std::u16string_view::npos) t = t.substr(0, cut);
  trim(t);
  if (!t.empty()) return "\"" + Utf16ToUtf8(t) + (longer ? "..." : "") + "\"";
  // Blank text uses a numbered caption: with counter 2 it becomes "Clip 3", and the caller's
  // counter is advanced.
  ++counter;
  return picture ? Format("Clip %d (picture)", counter) : Format("Clip %d", counter);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    out.push_back(text.substr(start, i - start));
    // CRLF counts as one break: "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and
    // "b"; a trailing break adds no empty line.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

std::vector<TPasteChoice> PasteChoicesOf(const std::vector<std::string>& formats) {
  std::vector<TPasteChoice> out;
  // Choices are kept unique by MIME type, and the first caption added stays.
  auto add = [&](std::string mime, std::string caption) {
    for (const TPasteChoice& c : out)
      if (c.Mime == mime) return;
    out.push_back({std::move(mime), std::move(caption)});
  };
  // Order of choices: RTF, then unformatted text, then pictures as PNG, JPEG, BMP, GIF, then
  // files, then a hyperlink.
  for (const std::string& f : formats)
    if (IsRtfMime(f)) add(f, "Formatted Text (RTF)");
  const std::string text = PreferredTextFormatOf(formats);
  if (!text.empty()) add(text, "Unformatted Text");
  static const std::pair<std::string_view, const char*> kPictures[] = {
      {kMimePng, "Picture (PNG)"}, {kMimeJpeg, "Picture (JPEG)"}, {kMimeBmp, "Picture (BMP)"},
      {kMimeGif, "Picture (GIF)"}};
  for (const auto& [mime, caption] : kPictures)
    if (std::find(formats.begin(), formats.end(), mime) != formats.end()) add(std::string(mime), caption);
  for (const std::string& f : formats)
    if (IsFilesMime(f)) add(f, "Files");
  if (std::find(formats.begin(), formats.end(), kMimeMozUrl) != formats.end()) add(std::string(kMimeMozUrl), "Hyperlink");
  return out;
}

namespace {
// x-moz-url comes as UTF-16 from browsers, as UTF-8 from some others.
std::string LinkDataUtf8(std::string_view data) {
  // An FF FE mark, or an even length with a zero second byte, means little-endian UTF-16: the
  // bytes "h\0t\0" give "ht". Decoding stops at a zero unit, and an odd final byte is ignored.
  const bool bom = data.size() >= 2 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xFE;
  const bool wide = bom || (data.size() >= 2 && data.size() % 2 == 0 && data[1] == '\0');
  if (!wide) return Utf16ToUtf8(ClipboardText(data));
  std::u16string w;
  for (size_t i = bom ? 2 : 0; i + 1 < data.size(); i += 2) {
    const char16_t c = char16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8));
    if (c == 0) break;
    w += c;
  }
  return Utf16ToUtf8(w);
}

std::string Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && uint8_t(s[a]) <= 32) ++a;
  while (b > a && uint8_t(s[b - 1]) <= 32) --b;
  return std::string(s.substr(a, b - a));
}
}  // namespace

bool LinkFromClip(std::string_view data, TClipLink& out) {
  // The first line is the target and the second line, if any, is the title.
  const std::string all = LinkDataUtf8(data);
  const size_t nl = all.find_first_of("\r\n");
  std::string target = Trimmed(std::string_view(all).substr(0, nl));
  std::string title = nl == std::string::npos ? std::string() : Trimmed(std::string_view(all).substr(nl + 1));
  // The title keeps only its first line.
  if (const size_t end = title.find_first_of("\r\n"); end != std::string::npos) title = Trimmed(title.substr(0, end));
  if (target.empty()) return false;
  // A target containing a space or a control byte is refused.
  for (char c : target)
    if (uint8_t(c) < 32 || c == ' ') return false;
  const bool mail = target.find('@') != std::string::npos && target.find("//") == std::string::npos;
  const size_t colon = target.find(':');
  std::string scheme = colon == std::string::npos ? std::string() : target.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(uint8_t(c)));
  const bool allowed = scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
  // Only http, https, ftp and mailto are accepted, plus a bare mail address that has no colon.
  if (!allowed && !(mail && scheme.empty())) return false;
  if (mail && scheme.empty()) target = "mailto:" + target;
  for (char& c : title)
    if (uint8_t(c) < 32) c = ' ';
  out.Target = target;
  // With no title, the target is used as the title.
  out.Title = title.empty() ? target : title;
  return true;
}

bool LinkFromUriList(std::string_view list, TClipLink& out) {
  while (!list.empty()) {
    const size_t nl = list.find_first_of("\r\n");
    const std::string line = Trimmed(list.substr(0, nl));
    list = nl == std::string_view::npos ? std::string_view() : list.substr(nl + 1);
    if (line.empty() || line[0] == '#' || line == "copy" || line == "cut") continue;
    // Only the first line that is not a comment or a copy/cut marker is tried; later lines are
    // ignored even when it fails.
    return LinkFromClip(line, out);
  }
  return false;
}
