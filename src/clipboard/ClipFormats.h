#pragma once
// The clipboard's formats as MIME types, and the rules for reading what
// other programs put there: clipboard data is outside data.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kMimeRtf = "text/rtf";
inline constexpr std::string_view kMimeRtfAlt = "application/rtf";
inline constexpr std::string_view kMimeHtml = "text/html";
inline constexpr std::string_view kMimeUtf8Text = "text/plain;charset=utf-8";
inline constexpr std::string_view kMimeText = "text/plain";
inline constexpr std::string_view kMimePng = "image/png";
inline constexpr std::string_view kMimeJpeg = "image/jpeg";
inline constexpr std::string_view kMimeBmp = "image/bmp";
inline constexpr std::string_view kMimeGif = "image/gif";
inline constexpr std::string_view kMimeUriList = "text/uri-list";
inline constexpr std::string_view kMimeGnomeFiles = "x-special/gnome-copied-files";
inline constexpr std::string_view kMimeMozUrl = "text/x-moz-url";
inline constexpr std::string_view kMimeColumnBlock = "application/x-korvelin-column-block";
inline constexpr std::string_view kMimeNonWholeWords = "application/x-korvelin-non-whole-words";
inline constexpr std::string_view kMimePasswordHint = "x-kde-passwordManagerHint";

// Clipboard data above this size is refused.
inline constexpr size_t kMaxClipboardData = size_t(256) << 20;

// Kinds of clipboard content.
enum TClipKind : int { ckNothing = 0, ckText = 1, ckRich = 2, ckPicture = 3, ckFiles = 4 };

bool IsTextMime(std::string_view mime);
bool IsPictureMime(std::string_view mime);
bool IsFilesMime(std::string_view mime);
bool IsRtfMime(std::string_view mime);
// The picture kind of an image type (pkPng...), or -1.
int PictureKindOfMime(std::string_view mime);

// The kind of content the formats offer, walked in their order: RTF wins,
// then the first text or picture; files count only when nothing else follows.
int ContentKindOf(const std::vector<std::string>& formats);
// The format to paste for a content kind: the preferred text type (UTF-8
// text before other text), RTF, the first picture type, or the file list.
std::string PreferredPasteFormatOf(const std::vector<std::string>& formats);
// The best text type offered, or "".
std::string PreferredTextFormatOf(const std::vector<std::string>& formats);

// Text as the clipboard gave it, made safe: cut at its first NUL (a NUL
// would let text forge section breaks), invalid UTF-8 becomes U+FFFD.
std::u16string ClipboardText(std::string_view utf8);

// The local regular files a uri-list or file-manager list names (file: URLs,
// percent-decoded; comments and "copy"/"cut" lines skipped). Anything that is
// not a regular file (a FIFO would hang the reader) or not local is left out.
std::vector<std::filesystem::path> LocalFiles(std::string_view list);

// The caption of a clipboard history item: the first 75 characters of its
// text, trimmed, cut at the first line end, "..." when the text was longer,
// in double quotes; with no text "Clip %d (picture)" or "Clip %d", counting
// up `counter`.
std::string HistoryCaption(std::u16string_view text, bool picture, int& counter);

// Lines of a column block: split at CR LF, CR or LF.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// One entry of the Paste Special list: a format on the clipboard and its name.
struct TPasteChoice {
  std::string Mime;
  std::string Caption;
};
// What can be pasted from these formats, best first: RTF, text (the best
// text type only), each picture type, a file list, a link.
std::vector<TPasteChoice> PasteChoicesOf(const std::vector<std::string>& formats);

// A dragged or copied link (text/x-moz-url: "URL\nTitle", UTF-16 or UTF-8).
struct TClipLink {
  std::string Target, Title;  // Title falls back to the target
};
// The link, or false when the data holds none a document may carry: only
// http, https, ftp and mailto targets (a bare e-mail address gets mailto:).
bool LinkFromClip(std::string_view data, TClipLink& out);
// A uri-list naming a web or mail address rather than local files (the X11
// clipboard turns a copied link into one): its first entry as a link.
bool LinkFromUriList(std::string_view list, TClipLink& out);
