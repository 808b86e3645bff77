/*
 * Loads and saves every TOptions field through one table of TOptionDef rows, each naming a group,
 * a key, a kind and the member it fills. Small builders make the rows; BuildTable assembles them
 * once, and OptionTable keeps the result. Walk goes through the rows in order and opens a row's
 * group only when it differs from the one already open. LoadOptions and SaveOptions then switch on
 * the kind, and Custom rows hand a shared TOptionIO to their own load and save functions. After
 * loading, AfterLoad repairs values that depend on each other or on the environment. The file also
 * holds the byte formats for writing data and ebook metadata.
 */
#include "settings/Options.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>

#include "base/ByteReader.h"
#include "base/Format.h"
#include "settings/SettingsStorage.h"

// Whole days are counted by integer division, then offset: unixTime 172800 gives 2 + 25569 =
// 25571, and 0 gives 25569.
int32_t DaysSince1899(int64_t unixTime) { return int32_t(unixTime / 86400 + 25569); }

namespace {
using K = TOptionKind;
using O = TOptions;

// Only group, key and kind are set; each other field keeps its TOptionDef default until a builder
// fills it.
TOptionDef Def(const char* group, const char* key, K kind) {
  TOptionDef d{group, key, kind};
  return d;
}
// The bool default lives in the shared Def field as 0 or 1; LoadOptions reads it back as Def != 0.
TOptionDef B(const char* g, const char* k, bool O::*f, bool def) {
  auto d = Def(g, k, K::Bool);
  d.BoolField = f;
  d.Def = def;
  return d;
}
// Without explicit limits the whole int32 range is allowed, so such an entry is never clamped.
TOptionDef I(const char* g, const char* k, int32_t O::*f, int32_t def, int32_t min = INT32_MIN,
             int32_t max = INT32_MAX) {
  auto d = Def(g, k, K::Int);
  d.IntField = f;
  d.Def = def, d.Min = min, d.Max = max;
  return d;
}
// Wraps a finished row and adds functions of the environment for the default and the limits;
// Default(env), Minimum(env) and Maximum(env) are what load and save consult.
TOptionDef Dyn(TOptionDef d, int32_t (*def)(const TOptionEnv&), int32_t (*min)(const TOptionEnv&) = nullptr,
               int32_t (*max)(const TOptionEnv&) = nullptr) {
  d.DefFn = def, d.MinFn = min, d.MaxFn = max;
  return d;
}
// The kind parameter lets F reuse this builder for file paths.
TOptionDef S(const char* g, const char* k, std::string O::*f, const char* def = "", K kind = K::Text) {
  auto d = Def(g, k, kind);
  d.TextField = f;
  d.DefText = def;
  return d;
}
// File rows have no default and go through env.Codec on load and save.
TOptionDef F(const char* g, const char* k, std::string O::*f) { return S(g, k, f, "", K::File); }
// DefText is split by SplitList when nothing is stored.
TOptionDef L(const char* g, const char* k, std::vector<std::string> O::*f, const char* def = "",
             K kind = K::List) {
  auto d = Def(g, k, kind);
  d.ListField = f;
  d.DefText = def;
  return d;
}
// The group stays empty: Walk treats Binary as a long kind and reaches it through RootPath plus
// SubPath instead of OpenKey.
TOptionDef Bin(const char* k, TMemory O::*f, const char* subPath = nullptr) {
  auto d = Def("", k, K::Binary);
  d.BinaryField = f;
  d.SubPath = subPath;
  return d;
}
// The key stays empty; the list loads and saves itself inside the group Walk opened.
TOptionDef FL(const char* g, TFileList O::*f) {
  auto d = Def(g, "", K::FileList);
  d.FileListField = f;
  return d;
}
// leavesGroup marks loaders and savers that open other keys, so Walk reopens the table group for
// the next row.
TOptionDef C(const char* g, const char* k, void (*load)(TOptionIO&), void (*save)(TOptionIO&),
             bool leavesGroup = false) {
  auto d = Def(g, k, K::Custom);
  d.Load = load, d.Save = save;
  d.LeavesGroup = leavesGroup;
  return d;
}

// Special keys ----------------------------------------------------------------

void LoadNothing(TOptionIO&) {}

// Loading does nothing, so the stored number always comes from the most recent save.
void SaveLastRunVer(TOptionIO& io) { io.Storage.WriteInteger("LastRunVer", io.Env.Version); }

void LoadRunCount(TOptionIO& io) { io.Options.RunCount = io.Storage.ReadInteger("RunCount", 0, INT32_MAX, 0); }
// Each save stores one more than was loaded, 5 becoming 6, and stops at INT32_MAX so the addition
// cannot overflow.
void SaveRunCount(TOptionIO& io) {
  int32_t n = io.Options.RunCount;
  io.Storage.WriteInteger("RunCount", n < INT32_MAX ? n + 1 : n);
}

void LoadInitDir(TOptionIO& io) { io.Options.InitDir = io.Env.Codec.Decode(io.Storage.ReadString("InitDir", "")); }
// OnRemovable may be empty, so it is tested before it is called; portable runs keep the folder as
// it is.
void SaveInitDir(TOptionIO& io) {
  std::string dir = io.Options.InitDir;
  // A start folder on a stick that is gone next time would only give errors.
  if (!io.Env.Portable && !dir.empty() && io.Env.OnRemovable && io.Env.OnRemovable(dir))
    dir = io.Env.Codec.DocumentsFolder;
  io.Storage.WriteString("InitDir", io.Env.Codec.Encode(dir));
}

// Short text is padded with "00" pairs until it is longer than 97 characters: an empty value
// becomes 98 characters, which is 49 zero bytes. Longer stored text is kept whole.
void LoadOptMsgs(TOptionIO& io) {
  std::string text = io.Storage.ReadString("OptMsgs", "");
  while (text.size() <= 97) text += "00";
  auto& bytes = io.Options.OptMsgs;
  // bytes is zero-filled before decoding, one byte for each two characters; an odd final character
  // is dropped by the division.
  bytes.assign(text.size() / 2, 0);
  HexDecode(text, bytes.data(), bytes.size());
}
void SaveOptMsgs(TOptionIO& io) {
  io.Storage.WriteString("OptMsgs", HexEncode(io.Options.OptMsgs.data(), io.Options.OptMsgs.size()));
}

// Lists of 32-bit values as hexadecimal of their bytes (little-endian).
std::vector<uint32_t> DecodeWords(std::string_view text) {
  // Eight hex characters make one word; the loop stops at the first chunk that does not decode to
  // four bytes and ignores a shorter tail.
  std::vector<uint32_t> words;
  for (size_t i = 0; i + 8 <= text.size(); i += 8) {
    uint8_t b[4];
    if (HexDecode(text.substr(i, 8), b, 4) != 4) break;
    words.push_back(TByteReader::Get32(b));
  }
  return words;
}
// The low byte is written first, the order DecodeWords reads back.
std::string EncodeWords(std::span<const uint32_t> words) {
  std::string out;
  for (uint32_t w : words) {
    uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
    out += HexEncode(b, 4);
  }
  return out;
}

// Used whenever no stored size falls in the accepted range.
const int32_t kDefaultFontSizes[] = {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};

// Sizes outside 2 to 2000 are dropped, then the rest is sorted and made unique: stored 12, 12, 1
// gives [12], and nothing valid gives the defaults.
void LoadFontSizes(TOptionIO& io) {
  auto& sizes = io.Options.FontSizes;
  sizes.clear();
  for (uint32_t w : DecodeWords(io.Storage.ReadString("FontSizes", ""))) {
    int32_t v = int32_t(w);
    if (v >= 2 && v <= 2000) sizes.push_back(v);
  }
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  if (sizes.empty()) sizes.assign(std::begin(kDefaultFontSizes), std::end(kDefaultFontSizes));
}
void SaveFontSizes(TOptionIO& io) {
  std::vector<uint32_t> words(io.Options.FontSizes.begin(), io.Options.FontSizes.end());
  io.Storage.WriteString("FontSizes", EncodeWords(words));
}

// Always the first entry of ColPal in memory, and never stored.
constexpr uint32_t kAutoColor = 0xFF000000u;
// Forty entries, used when the stored text is neither the empty marker nor made of whole words.
const uint32_t kDefaultPalette[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, 0x000080, 0x0066FF,
    0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080, 0x0000FF, 0x0099FF, 0x00CC99, 0x669933,
    0xCCCC33, 0xFF6633, 0x800080, 0x999999, 0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00,
    0x663399, 0xC0C0C0, 0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};
// Stored for a palette without colors: one character.
constexpr const char* kEmptyPalette = "-";

// Every case ends with kAutoColor prepended: "-" gives [kAutoColor], and 16 hex characters give
// kAutoColor plus two colors.
void LoadColPal(TOptionIO& io) {
  // The default is neither one character nor a multiple of 8 long, so it gives the defaults.
  std::string text = io.Storage.ReadString("ColPal", "??");
  auto& pal = io.Options.ColPal;
  // Any length that is a multiple of 8, 0 included, is decoded as words.
  if (text.size() % 8 == 0) {
    pal = DecodeWords(text);
  } else if (text.size() == 1) {
    pal.clear();
  } else {
    pal.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
  }
  pal.insert(pal.begin(), kAutoColor);
}
// The leading kAutoColor is removed so that the next load does not prepend it twice. An empty
// palette is written as "-", so it reads back empty instead of as the defaults.
void SaveColPal(TOptionIO& io) {
  const auto& pal = io.Options.ColPal;
  std::span<const uint32_t> colors(pal);
  if (!colors.empty() && colors.front() == kAutoColor) colors = colors.subspan(1);
  io.Storage.WriteString("ColPal", colors.empty() ? kEmptyPalette : EncodeWords(colors));
}

// Only exactly 128 characters, which is 16 words, are decoded; slots without a decoded word are
// set to 0xFFFFFFFF.
void LoadCustCols(TOptionIO& io) {
  std::string text = io.Storage.ReadString("ColDlg_CustCols", "");
  auto words = text.size() == 128 ? DecodeWords(text) : std::vector<uint32_t>();
  for (size_t i = 0; i < 16; ++i) io.Options.ColDlg_CustCols[i] = i < words.size() ? words[i] : 0xFFFFFFFFu;
}
// Writes every entry in stored order, the same encoding LoadCustCols decodes.
void SaveCustCols(TOptionIO& io) { io.Storage.WriteString("ColDlg_CustCols", EncodeWords(io.Options.ColDlg_CustCols)); }

// Indexes below `count` of the values "<prefix>n" present in the current group;
// a store that cannot list its values gives them all.
std::vector<int32_t> PresentIndexes(TSettingsStorage& s, std::string_view prefix, int32_t count) {
  // Callers get indexes in ascending order with no duplicates.
  std::vector<int32_t> out;
  std::vector<std::string> names;
  // A false result is taken to mean that no names could be listed, so every index below count is
  // returned.
  if (!s.ValueNames(names)) {
    for (int32_t n = 0; n < count; ++n) out.push_back(n);
    return out;
  }
  for (const auto& name : names) {
    // The prefix is compared ignoring ASCII letter case by setting bit 32 on both characters.
    if (name.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), name.begin(),
                                                     [](char a, char b) { return (a | 32) == (b | 32); }))
      continue;
    int32_t n;
    std::string digits = name.substr(prefix.size());
    // Digits must be the plain decimal form of n, so the round trip through IntToStr rejects
    // "Name01". With count 5, the names Name2, name0, Name07 and Name9 give [0, 2].
    if (ParseInt32(digits, n) && n >= 0 && n < count && IntToStr(n) == digits) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Only the indexes present are read, and entries with an empty name are dropped, so gaps close up
// and stored numbers are not kept.
void LoadUsrSchemes(TOptionIO& io) {
  auto& s = io.Storage;
  auto& list = io.Options.UsrSchemes;
  list.clear();
  int32_t count = s.ReadInteger("Count", 0, INT32_MAX, 0);
  for (int32_t n : PresentIndexes(s, "Name", count)) {
    TColorSchemeEntry e{s.ReadString("Name" + IntToStr(n), ""), s.ReadString("Data" + IntToStr(n), "")};
    if (!e.Name.empty()) list.push_back(std::move(e));
  }
}
// The list is renumbered from 0 and Count is its size, the range LoadUsrSchemes reads back.
void SaveUsrSchemes(TOptionIO& io) {
  auto& s = io.Storage;
  const auto& list = io.Options.UsrSchemes;
  s.WriteInteger("Count", int32_t(list.size()));
  for (size_t n = 0; n < list.size(); ++n) {
    s.WriteString("Name" + IntToStr(int64_t(n)), list[n].Name);
    s.WriteString("Data" + IntToStr(int64_t(n)), list[n].Data);
  }
}

// Maps 0 to "A" and 2 to "C".
std::string Letter(int n) { return std::string(1, char('A' + n)); }

// count is clamped to 0 to 30; entries that decode to empty text are skipped, so the list closes
// its gaps.
void LoadHistory(TOptionIO& io, const char* countKey, const char* prefix, std::vector<std::string>& list) {
  list.clear();
  int32_t count = io.Storage.ReadInteger(countKey, 0, 30, 0);
  // Added from the last letter to the first, so "A" ends on top.
  for (int n = count - 1; n >= 0; --n) {
    std::string text = DecodeWide(io.Storage.ReadString(prefix + Letter(n), ""));
    if (!text.empty()) list.insert(list.begin(), std::move(text));
  }
}
// At most 30 entries, the same limit LoadHistory clamps to, with the first entry under "A".
void SaveHistory(TOptionIO& io, const char* countKey, const char* prefix, const std::vector<std::string>& list) {
  int count = std::min<int>(int(list.size()), 30);
  io.Storage.WriteInteger(countKey, count);
  for (int n = 0; n < count; ++n) io.Storage.WriteString(prefix + Letter(n), EncodeWide(list[size_t(n)]));
}
// Find and replace histories share the code but keep separate count keys and prefixes.
void LoadFind(TOptionIO& io) { LoadHistory(io, "StringsToFindW", "Find_", io.Options.FR_Find); }
void SaveFind(TOptionIO& io) { SaveHistory(io, "StringsToFindW", "Find_", io.Options.FR_Find); }
void LoadReplace(TOptionIO& io) { LoadHistory(io, "StringsToReplaceW", "Replace_", io.Options.FR_Replace); }
void SaveReplace(TOptionIO& io) { SaveHistory(io, "StringsToReplaceW", "Replace_", io.Options.FR_Replace); }

// Reads run from the top index down. Trailing groups that do not exist are skipped until the first
// present one, which sizes the list; every lower index is then read, present or not.
void LoadDateTimeFormats(TOptionIO& io) {
  auto& s = io.Storage;
  auto& list = io.Options.DateTimeFormats;
  list.clear();
  int32_t count = s.ReadInteger("Count", 0, 65535, 0);
  // Groups that are not there add nothing: trailing ones are not kept.
  for (int32_t n = count - 1; n >= 0; --n) {
    std::string group = "DateTime\\" + IntToStr(n);
    // With Count 5 and groups 0, 1 and 3 present, index 4 is skipped, 3 makes the list size 4, and
    // index 2 gets reads from a missing group.
    if (list.empty() && !s.KeyExists(group)) continue;
    if (list.empty()) list.resize(size_t(n) + 1);
    s.OpenKey(group);
    auto& f = list[size_t(n)];
    f.DefDateFmt = s.ReadString("DefDateFmt", "");
    f.DefTimeFmt = s.ReadString("DefTimeFmt", "");
    // The default -1 lies outside the limits, and ReadInteger returns a default unclamped, so an
    // absent value stays -1.
    f.LastDateFmt = s.ReadInteger("LastDateFmt", 0, INT32_MAX, -1);
    f.Overrides = SplitList(s.ReadString("Overrides", ""));
    f.Lang = s.ReadInteger("Lang", INT32_MIN, INT32_MAX, 0);
  }
}
// Count is written first, while the table's DateTime group is still open; after the first OpenKey,
// writes go to the numbered groups.
void SaveDateTimeFormats(TOptionIO& io) {
  auto& s = io.Storage;
  const auto& list = io.Options.DateTimeFormats;
  s.WriteInteger("Count", int32_t(list.size()));
  for (size_t n = 0; n < list.size(); ++n) {
    const auto& f = list[n];
    // Group names are relative to RootPath, the same form KeyExists and OpenKey use when loading.
    s.OpenKey("DateTime\\" + IntToStr(int64_t(n)));
    s.WriteString("DefDateFmt", f.DefDateFmt);
    s.WriteString("DefTimeFmt", f.DefTimeFmt);
    // -1 means "none"; stored, it would read back clamped to 0.
    if (f.LastDateFmt == -1)
      s.DeleteValue("LastDateFmt");
    else
      s.WriteInteger("LastDateFmt", f.LastDateFmt);
    s.WriteString("Overrides", JoinList(f.Overrides));
    s.WriteInteger("Lang", f.Lang);
  }
}

// Names are converted in place after parsing.
void DecodeNames(std::vector<TNamedData>& list, const TFileNameCodec& codec) {
  for (auto& e : list) e.Name = codec.Decode(e.Name);
}
// Works on a copy, so the names held in TOptions stay unchanged when saving.
std::vector<TNamedData> EncodeNames(const std::vector<TNamedData>& list, const TFileNameCodec& codec) {
  auto out = list;
  for (auto& e : out) e.Name = codec.Encode(e.Name);
  return out;
}
// The record size read from the data is stored back into WritingDataSize by reference.
void LoadWritingData(TOptionIO& io) {
  TMemory data = io.Storage.ReadBinary("WritingData");
  io.Options.WritingData = ParseWritingData(data.Bytes(), io.Options.WritingDataSize);
  DecodeNames(io.Options.WritingData, io.Env.Codec);
}
// The record size loaded earlier is written back, so every record keeps its length.
void SaveWritingData(TOptionIO& io) {
  io.Storage.WriteBinary("WritingData", WriteWritingData(EncodeNames(io.Options.WritingData, io.Env.Codec),
                                                         io.Options.WritingDataSize));
}
void LoadEbookMeta(TOptionIO& io) {
  TMemory data = io.Storage.ReadBinary("EbookMeta");
  io.Options.EbookMeta = ParseEbookMeta(data.Bytes());
  DecodeNames(io.Options.EbookMeta, io.Env.Codec);
}
void SaveEbookMeta(TOptionIO& io) {
  io.Storage.WriteBinary("EbookMeta", WriteEbookMeta(EncodeNames(io.Options.EbookMeta, io.Env.Codec)));
}

// Screen-dependent defaults and limits ------------------------------------------

int32_t ScreenW(const TOptionEnv& e) { return e.ScreenWidth; }
// Used as a dynamic maximum for the main window size.
int32_t ScreenH(const TOptionEnv& e) { return e.ScreenHeight; }

// Used as DefTextFn, so the user name becomes the default for the rows that take it.
std::string UserName(const TOptionEnv& e) { return e.UserName; }

// Rows are built as two lists and joined; their order is the order of reads and writes.
std::vector<TOptionDef> BuildTable() {
  const char* in = "Internal";
  // Adjacent rows of one group share one OpenKey in Walk. With a 1920 by 1080 screen, hlpwnd_x1
  // defaults to 192 and hlpwnd_x2 to 1728. Defaults such as INT32_MIN for FloatTlbrPos1 lie below
  // their dynamic minimum and so are deleted on save, not clamped.
  std::vector<TOptionDef> t = {
      C(in, "LastRunVer", LoadNothing, SaveLastRunVer),
      C(in, "RunCount", LoadRunCount, SaveRunCount),
      I(in, "StyleListViewKind", &O::StyleListViewKind, 0, 0, 1),
      I(in, "StyleManViewKind", &O::StyleManViewKind, 1, 0, 1),
      I(in, "SectMan_PropCategories", &O::SectMan_PropCategories, 255, 0, 255),
      I(in, "OpenDocDlgFilter", &O::OpenDocDlgFilter, 8, 1, 9),
      I(in, "OpenPictDlgFilter", &O::OpenPictDlgFilter, 11, 1, 12),
      Dyn(I(in, "SavePictDlgFilter", &O::SavePictDlgFilter, 1, 1), nullptr, nullptr,
          [](const TOptionEnv& e) { return e.PictureFormatCount + 1; }),
      C(in, "InitDir", LoadInitDir, SaveInitDir),
      B(in, "AdviseAtStartUp", &O::AdviseAtStartUp, true),
      I(in, "SavePict_Index", &O::SavePict_Index, 1, 1, 999),
      I(in, "SavePict_Digits", &O::SavePict_Digits, 3, 1, 10),
      S(in, "SavePict_Template", &O::SavePict_Template, "Picture%s.%s"),
      I(in, "SavePict_Web_Index", &O::SavePict_Web_Index, 1, 1, 99999),
      S(in, "InsSymbol_Font", &O::InsSymbol_Font, "Symbol"),
      I(in, "InsSymbol_Symbol", &O::InsSymbol_Symbol, 32, 32, 65535),
      B(in, "InsSymbol_Hex", &O::InsSymbol_Hex, false),
      B(in, "InsHLink_RelPaths", &O::InsHLink_RelPaths, true),
      I(in, "BkmkSort", &O::BkmkSort, 1, 0, 1),
      I(in, "LastFntScaleFactor", &O::LastFntScaleFactor, 200, 1, 1000),
      S(in, "PasteSpec_Fmt", &O::PasteSpec_Fmt),
      B(in, "ApplyTemplatePreview", &O::ApplyTemplatePreview, true),
      S(in, "LastUsedDocTemplate", &O::LastUsedDocTemplate),
      S(in, "ImportStyles_LastUsedFile", &O::ImportStyles_LastUsedFile),
      I(in, "HiliteCol", &O::HiliteCol, 0x00FFFF),
      I(in, "FontCol", &O::FontCol, 0xFF0000),
      Dyn(I(in, "LastChkForUpd", &O::LastChkForUpd, 0, 0, INT32_MAX), [](const TOptionEnv& e) { return e.Today; }),
      B(in, "ChkForUpdts", &O::ChkForUpdts, true),
      Dyn(I(in, "hlpwnd_x1", &O::hlpwnd_x1, 0), [](const TOptionEnv& e) { return e.ScreenWidth / 10; }),
      Dyn(I(in, "hlpwnd_y1", &O::hlpwnd_y1, 0), [](const TOptionEnv& e) { return e.ScreenHeight / 18; }),
      Dyn(I(in, "hlpwnd_x2", &O::hlpwnd_x2, 0), [](const TOptionEnv& e) { return e.ScreenWidth * 9 / 10; }),
      Dyn(I(in, "hlpwnd_y2", &O::hlpwnd_y2, 0), [](const TOptionEnv& e) { return e.ScreenHeight * 17 / 18; }),
      B(in, "hlpwnd_max", &O::hlpwnd_max, true),
      I(in, "OpenDlgPreview", &O::OpenDlgPreview, 1, 0, 3),
      I(in, "TemplateDlgPreview", &O::TemplateDlgPreview, 2, 0, 3),
      Dyn(I(in, "OpenDlgSize_", &O::OpenDlgSize, 0),
          [](const TOptionEnv& e) { return e.ScreenWidth / 2 * 65536 + e.ScreenHeight * 2 / 3; }, nullptr,
          [](const TOptionEnv& e) { return e.ScreenWidth * 65536 + e.ScreenHeight; }),
      S(in, "LastFavSubfolder", &O::LastFavSubfolder),
      S(in, "SaveSelAs_DefDocFmt", &O::SaveSelAs_DefDocFmt),
      I(in, "DefBulList", &O::DefBulList, 0, 0, INT32_MAX),
      I(in, "DefNumList", &O::DefNumList, 0, 0, INT32_MAX),
      I(in, "DefOutlList", &O::DefOutlList, 0, 0, INT32_MAX),
      B(in, "LstGal_Modified", &O::LstGal_Modified, false),
      I(in, "ApplyListDestination", &O::ApplyListDestination, 0, 0, 1),
      F(in, "LastBulPic", &O::LastBulPic),
      B(in, "FmtPal_ShowDesc", &O::FmtPal_ShowDesc, false),
      B(in, "StlPal_ShowDesc", &O::StlPal_ShowDesc, true),
      B(in, "NoteKind", &O::NoteKind, false),
      S(in, "Ftn_CustomMarkFont", &O::Ftn_CustomMarkFont, "Wingdings"),
      I(in, "Ftn_CustMarkSymb", &O::Ftn_CustMarkSymb, 61569, 32, 65535),
      I(in, "Ftn_CustomMarkLang", &O::Ftn_CustomMarkLang, 0),
      C(in, "OptMsgs", LoadOptMsgs, SaveOptMsgs),
      Dyn(I(in, "FloatTlbrPos1", &O::FloatTlbrPos1, INT32_MIN), nullptr,
          [](const TOptionEnv& e) { return e.WorkLeft + e.WorkTop * 65536; },
          [](const TOptionEnv& e) { return e.WorkRight + e.WorkBottom * 65536 - 655370; }),
      B(in, "SideBySide_SyncScroll", &O::SideBySide_SyncScroll, true),
      B(in, "SideBySide_Orientation", &O::SideBySide_Orientation, true),
      I(in, "SideBySide_Zoom", &O::SideBySide_Zoom, 100, 10, 500),
      I(in, "SideBySide_ZoomKind", &O::SideBySide_ZoomKind, 2, 0, 4),
      I(in, "NavObjType", &O::NavObjType, 4, 0, 11),
      I(in, "OpenDlg_ViewMode", &O::OpenDlg_ViewMode, 28715, 28713, 28718),
      I(in, "OpenDlgWithPreview_ViewMode", &O::OpenDlgWithPreview_ViewMode, 28715, 28713, 28718),
      I(in, "OpenPicDlg_ViewMode", &O::OpenPicDlg_ViewMode, 28715, 28713, 28718),

      B("Internal\\TOC", "PageNum", &O::TOC_PageNum, true),
      B("Internal\\TOC", "RightAlign", &O::TOC_RightAlign, true),
      I("Internal\\TOC", "TabLeader", &O::TOC_TabLeader, 1, -1, 3),
      I("Internal\\TOC", "Levels", &O::TOC_Levels, 3, 1, 9),
      B("Internal\\TOC", "ShowTitle", &O::TOC_ShowTitle, true),
      S("Internal\\TOC", "Title", &O::TOC_Title, "Table Of Contents"),
      S("Internal\\TOC", "Template", &O::TOC_Template),
  };
  // Group shorthand for the envelope rows.
  const char* env = "Internal\\Envelopes";
  std::vector<TOptionDef> more = {
      F(env, "LastAddrBook", &O::Env_LastAddrBook),
      S(env, "LastAddr", &O::Env_LastAddr),
      L(env, "CSVNames", &O::Env_CSVNames),
      S(env, "CSVTemplate", &O::Env_CSVTemplate),
      B(env, "OmitRetAddr", &O::Env_OmitRetAddr, false),
      S(env, "RetAddr", &O::Env_RetAddr),
      I(env, "Width", &O::Env_Width, 9360, 1440, 31680),
      I(env, "Height", &O::Env_Height, 5220, 1440, 31680),
      I(env, "DA_Left", &O::Env_DA_Left, 4000, 0, 8000),
      I(env, "DA_Top", &O::Env_DA_Top, 5000, 4000, 8000),
      I(env, "RA_Left", &O::Env_RA_Left, 1000, 0, 8000),
      I(env, "RA_Top", &O::Env_RA_Top, 1000, 0, 2000),
      I(env, "FeedMethod", &O::Env_FeedMethod, 5, 0, 5),
      B(env, "FeedFace", &O::Env_FeedFace, false),
      [] {
        // A long value with an empty group; Walk reaches it by adding SubPath to RootPath.
        auto d = S("", "AddrFont", &O::Env_AddrFont, "", K::Long);
        d.SubPath = "Internal\\Envelopes\\";
        return d;
      }(),

      I("Internal\\MainWnd", "State", &O::MainWnd_State, 2, 0, 2),
      Dyn(I("Internal\\MainWnd", "x", &O::MainWnd_x, 0), [](const TOptionEnv& e) { return e.ScreenWidth / 6; }),
      Dyn(I("Internal\\MainWnd", "y", &O::MainWnd_y, 0), [](const TOptionEnv& e) { return e.ScreenHeight / 6; }),
      Dyn(I("Internal\\MainWnd", "cx", &O::MainWnd_cx, 0, 370),
          [](const TOptionEnv& e) { return e.ScreenWidth * 4 / 6; }, nullptr, ScreenW),
      Dyn(I("Internal\\MainWnd", "cy", &O::MainWnd_cy, 0, 370),
          [](const TOptionEnv& e) { return e.ScreenHeight * 4 / 6; }, nullptr, ScreenH),

      I("Internal\\FindReplace", "x", &O::FR_x, INT32_MIN),
      I("Internal\\FindReplace", "y", &O::FR_y, INT32_MIN),
      I("Internal\\FindReplace", "Size", &O::FR_Size, 0, 0, 1),
      I("Internal\\FindReplace", "FindTextFlags", &O::FR_FindTextFlags, 0, 0, 255),
      C("Internal\\FindReplace", "Find_", LoadFind, SaveFind),
      C("Internal\\FindReplace", "Replace_", LoadReplace, SaveReplace),

      B("Internal\\Menus", "ShowHotKeys", &O::ShowHotKeys, true),
      Bin("MainMenu", &O::MainMenu, "Internal\\Menus\\"),

      B("Toolbars\\General Settings", "Available", &O::Tb_Available, false),
      B("Toolbars\\General Settings", "LargeButtons", &O::Tb_LargeButtons, false),
      B("Toolbars\\General Settings", "DropDownMenus", &O::Tb_DropDownMenus, true),
      B("Toolbars\\General Settings", "ComboBoxHints", &O::Tb_ComboBoxHints, true),
      B("Toolbars\\General Settings", "ShowHotKeys", &O::Tb_ShowHotKeys, true),
      B("Toolbars\\General Settings", "DblCtrl", &O::Tb_DblCtrl, true),
      B("Toolbars\\STANDARD", "Visible", &O::Tb_Visible0, true),
      S("Toolbars\\STANDARD", "Commands", &O::Tb_Commands0),
      S("Toolbars\\STANDARD", "AlternativeCommands", &O::Tb_AltCommands0),
      B("Toolbars\\FORMATTING", "Visible", &O::Tb_Visible1, true),
      S("Toolbars\\FORMATTING", "Commands", &O::Tb_Commands1),
      S("Toolbars\\FORMATTING", "AlternativeCommands", &O::Tb_AltCommands1),
      B("Toolbars\\EXTENDED", "Visible", &O::Tb_Visible2, true),
      S("Toolbars\\EXTENDED", "Commands", &O::Tb_Commands2),
      S("Toolbars\\EXTENDED", "AlternativeCommands", &O::Tb_AltCommands2),

      B("NewDocParams", "Maximize", &O::NewDoc_Maximize, true),
      I("NewDocParams", "ViewMode", &O::NewDoc_ViewMode, 0, 0, 1),

      I("Preview", "ZoomFactor", &O::Preview_ZoomFactor, 100, 10, 500),
      I("Preview", "ZoomKind", &O::Preview_ZoomKind, 4, 0, 4),
      B("Preview", "Ruler", &O::Preview_Ruler, true),
      B("Preview", "VerRuler", &O::Preview_VerRuler, true),
      I("Preview", "ScrollBars", &O::Preview_ScrollBars, 2, 0, 3),
      B("Preview", "StatusBar", &O::Preview_StatusBar, true),
      I("Preview", "MouseMode", &O::Preview_MouseMode, 3, 0, 6),

      L("", "FontHistory", &O::FontHistory, "Arial||Times New Roman||Verdana", K::LongList),
      L("", "FavSymbols", &O::FavSymbols, "", K::LongList),
      S("", "FormatPalette", &O::FormatPalette),
      S("", "ListGallery", &O::ListGallery, "", K::Long),
      Bin("HotKeyOverridesEx", &O::HotKeyOverridesEx),
      S("", "ComplexCmdHotKeys0", &O::ComplexCmdHotKeys0, "", K::Long),
      S("", "ComplexCmdHotKeys1", &O::ComplexCmdHotKeys1, "", K::Long),
      S("", "ComplexCmdHotKeys2", &O::ComplexCmdHotKeys2, "", K::Long),
      S("", "ComplexCmdHotKeys3", &O::ComplexCmdHotKeys3, "", K::Long),
      S("", "SymbolHotKeys", &O::SymbolHotKeys, "", K::Long),

      B("General", "NewDocAtStartUp", &O::NewDocAtStartUp, true),
      B("General", "AlwaysShowTemplWnd", &O::AlwaysShowTemplWnd, false),
      B("General", "NewDocsContNum", &O::NewDocsContNum, true),
      I("General", "NewDoc_Index", &O::NewDoc_Index, 1, 1, 99),
      B("General", "FullPaths", &O::FullPaths, false),
      I("General", "DocsToKeep", &O::DocsToKeep, 10, 0, 30),
      Dyn(I("General", "Measurements", &O::Measurements, 0, 0, 4),
          [](const TOptionEnv& e) { return e.Metric ? 0 : 1; }),
      B("General", "FavFonts", &O::FavFonts, false),
      C("General", "FontSizes", LoadFontSizes, SaveFontSizes),
      B("General", "UpdFlds", &O::UpdFlds, true),
      [] {
        // The default text comes from the environment at load time, not from a fixed string.
        auto d = S("General", "UsrName", &O::UsrName);
        d.DefTextFn = UserName;
        return d;
      }(),

      S("DefDocTemplates", "DefDocFmt", &O::DefDocFmt, "RTF"),
      S("DefDocTemplates", "Template_RTF", &O::Template_RTF, "Normal.rtf"),
      S("DefDocTemplates", "Template_DOC", &O::Template_DOC, "Normal.rtf"),
      S("DefDocTemplates", "Template_DOCX", &O::Template_DOCX, "Normal.rtf"),
      S("DefDocTemplates", "Template_COD", &O::Template_COD, "Normal.rtf"),
      S("DefDocTemplates", "Template_TXT", &O::Template_TXT, "Plain.rtf"),

      FL("RecentDocs", &O::RecentDocs),
      FL("OpenDoc_Files", &O::OpenDoc_Files),
      FL("SaveDocAs_Files", &O::SaveDocAs_Files),
      FL("InsertDoc_Files", &O::InsertDoc_Files),
      FL("InsertPicture_Folders", &O::InsertPicture_Folders),
      FL("InsertPicture_Files", &O::InsertPicture_Files),

      B("View", "PicPlchld", &O::PicPlchld, false),
      I("View", "SpecSymbTypesEx", &O::SpecSymbTypesEx, 255, 0, 255),
      I("View", "FldShading", &O::FldShading, 2, 0, 2),
      B("View", "DocBar", &O::DocBar, true),
      I("View", "DocBarAlign", &O::DocBarAlign, 2, 1, 4),
      Dyn(I("View", "DocBarWidth", &O::DocBarWidth, 0, 60),
          [](const TOptionEnv& e) { return std::min(170, e.ScreenWidth / 4); }, nullptr,
          [](const TOptionEnv& e) { return e.ScreenWidth / 3; }),
      B("View", "FlatDocBar", &O::FlatDocBar, true),
      B("View", "DocBarFileExts", &O::DocBarFileExts, false),
      I("View", "DocBarRows", &O::DocBarRows, 1, 1, 5),
      S("View", "SBarPanels", &O::SBarPanels),
      B("View", "ControlBoard", &O::ControlBoard, false),
      Dyn(I("View", "ControlBoardWidth", &O::ControlBoardWidth, 172, 172), nullptr, nullptr,
          [](const TOptionEnv& e) { return std::max(172, e.ScreenWidth / 2); }),
      I("View", "ControlBoardTab", &O::ControlBoardTab, 0, 0, 6),
      I("View", "DocMap_Lvls", &O::DocMap_Lvls, 8, 0, 8),
      I("View", "DocMap_FntSize", &O::DocMap_FntSize, 2, 0, 4),
      I("View", "LstMan_ShowLists", &O::LstMan_ShowLists, 3, 0, 3),
      I("View", "FS_GUI", &O::FS_GUI, 128),
      B("View", "ClippyBank", &O::ClippyBank, false),
      B("View", "Draft_WrapToWnd", &O::Draft_WrapToWnd, false),
      B("View", "HideWhiteSpace", &O::HideWhiteSpace, false),
      B("View", "SpecSymbols", &O::SpecSymbols, false),
      B("View", "MarginBorders", &O::MarginBorders, false),
      B("View", "Ruler", &O::Ruler, true),
      B("View", "VerRuler", &O::VerRuler, true),
      I("View", "ScrollBars", &O::ScrollBars, 3, 0, 3),
      B("View", "StatusBar", &O::StatusBar, true),

      B("Edit", "ReplaceSel", &O::ReplaceSel, true),
      B("Edit", "Drag&Drop", &O::DragDrop, true),
      B("Edit", "GroupUndo", &O::GroupUndo, true),
      B("Edit", "UndoAfterSave", &O::UndoAfterSave, true),
      B("Edit", "FindWordAtCursor", &O::FindWordAtCursor, true),
      B("Edit", "SelWholeWords", &O::SelWholeWords, true),
      B("Edit", "WiseCut&Paste", &O::WiseCutPaste, true),
      B("Edit", "DiscrVerScroll", &O::DiscrVerScroll, false),
      B("Edit", "FmtWithoutSel", &O::FmtWithoutSel, true),
      B("Edit", "TreatURLsAsWords", &O::TreatURLsAsWords, true),
      B("Edit", "Click&Type", &O::ClickType, false),
      B("Edit", "ClippyBankCollectsPlainText", &O::ClippyBankCollectsPlainText, false),
      I("Edit", "HLinkULine", &O::HLinkULine, 1),
      I("Edit", "HLinkColor", &O::HLinkColor, 0xFF0000),
      B("Edit", "TabLstLvl", &O::TabLstLvl, true),
      B("Edit", "ClprdHstr", &O::ClprdHstr, true),
      B("Edit", "PowerType", &O::PowerType, true),
      B("Edit", "PowerType_AutoDisabled", &O::PowerType_AutoDisabled, false),
      B("Edit", "PowerType_DontCollectEncDoc", &O::PowerType_DontCollectEncDoc, false),
      I("Edit", "PowerType_SuggAddedLength", &O::PowerType_SuggAddedLength, 2, 1, 20),
      B("Edit", "CtrlClkToFollowHLink", &O::CtrlClkToFollowHLink, true),

      B("LoadSave", "SuperCmpctSave", &O::SuperCmpctSave, true),
      B("LoadSave", "GetFileNameFromDoc", &O::GetFileNameFromDoc, true),
      B("LoadSave", "OfferDocProp", &O::OfferDocProp, false),
      B("LoadSave", "SaveCaretPos", &O::SaveCaretPos, false),
      B("LoadSave", "CreateBackup", &O::CreateBackup, true),
      F("LoadSave", "BackupFolder", &O::BackupFolder),
      I("LoadSave", "Backup_MaxFiles", &O::Backup_MaxFiles, 5, 0, 9),
      B("LoadSave", "Backup_SepFolders", &O::Backup_SepFolders, true),
      I("LoadSave", "Backup_MinDiff", &O::Backup_MinDiff, 2, 0, 16),
      I("LoadSave", "Backup_MaxAmount", &O::Backup_MaxAmount, 10, 1, INT32_MAX),
      B("LoadSave", "ReloadDocs", &O::ReloadDocs, true),
      F("LoadSave", "DocsToReload", &O::DocsToReload),
      F("LoadSave", "ReloadDoc_ToActivate", &O::ReloadDoc_ToActivate),
      I("LoadSave", "AutoSave", &O::AutoSave, 3, 0, 120),
      B("LoadSave", "UseDocFolder", &O::UseDocFolder, true),
      F("LoadSave", "DocFolder", &O::DocFolder),
      I("LoadSave", "ReuseEncPass", &O::ReuseEncPass, 0, 0, 3),
      B("LoadSave", "OpenHLinksInPlace", &O::OpenHLinksInPlace, false),
      B("LoadSave", "DnldImgsFromWeb", &O::DnldImgsFromWeb, true),
      F("LoadSave", "SaveCopyAs_DestFolder", &O::SaveCopyAs_DestFolder),
      I("LoadSave", "EbookMargins", &O::EbookMargins, 2, 0, 40),
      B("LoadSave", "EbookFntEmbed", &O::EbookFntEmbed, false),
      S("LoadSave", "EbookFntEmbedEx", &O::EbookFntEmbedEx),
      S("LoadSave", "Ebook_LastSavedDoc", &O::Ebook_LastSavedDoc),
      B("LoadSave", "BatConv_InclSubFldrs", &O::BatConv_InclSubFldrs, false),
      S("LoadSave", "BatConv_DestFmt", &O::BatConv_DestFmt),

      B("Print", "Collate", &O::Collate, true),
      B("Print", "TwoSided", &O::TwoSided, false),
      S("Print", "PrnDuplexInfoEx", &O::PrnDuplexInfoEx),
      I("Print", "BookletSize", &O::BookletSize, INT32_MAX, 4, INT32_MAX),
      B("Print", "CutGrid", &O::CutGrid, true),

      I("PageNum", "PageNumPos", &O::PageNumPos, 1, 0, 1),
      I("PageNum", "PageNumAlign", &O::PageNumAlign, 2, 0, 4),
      B("PageNum", "1stPage", &O::FirstPage, true),

      S("ColorScheme", "Colors", &O::Colors),
      B("ColorScheme", "SmrtClrs", &O::SmrtClrs, true),
      C("ColorScheme", "ColPal", LoadColPal, SaveColPal),
      I("ColorScheme", "MoreCols", &O::MoreCols, 0, 0, 16777215),
      C("ColorScheme", "ColDlg_CustCols", LoadCustCols, SaveCustCols),
      C("ColorScheme\\UsrSchemes", "Count", LoadUsrSchemes, SaveUsrSchemes),

      I("Spellcheck", "Flags2", &O::Flags2, 496, 0, 65535),

      B("Autocorrect", "AsYouType", &O::AC_AsYouType, true),
      B("Autocorrect", "IniCaps", &O::AC_IniCaps, true),
      B("Autocorrect", "CapSent", &O::AC_CapSent, true),
      B("Autocorrect", "CapsLock", &O::AC_CapsLock, true),
      B("Autocorrect", "RmvSpcs", &O::AC_RmvSpcs, true),
      B("Autocorrect", "ReplTxt", &O::AC_ReplTxt, true),
      B("Autocorrect", "SuperscriptOrdinals", &O::AC_SuperscriptOrdinals, true),
      B("Autocorrect", "ScriptFract", &O::AC_ScriptFract, true),
      B("Autocorrect", "FmtURL", &O::AC_FmtURL, true),
      L("Autocorrect", "FileExts", &O::AC_FileExts,
        "ani||arj||asp||avi||bak||bat||bmp||cab||cfg||cgi||chm||cod||com||css||cur||dat||dll||doc||docx||dot||"
        "drv||emf||exe||gif||hlp||htm||html||ico||inf||ini||jpeg||jpg||js||lnk||log||midi||mp3||mpeg||mpg||"
        "ocx||pcx||pdf||php||pif||pl||png||rar||rtf||shtml||tga||tif||tiff||tmp||ttf||txt||wav||wmf||wmv||"
        "wri||xls||xml||zip"),
      B("Autocorrect", "AutoLists", &O::AC_AutoLists, true),
      B("Autocorrect", "SplChkrAdds", &O::AC_SplChkrAdds, false),

      S("SaveAsWeb", "KWrds", &O::Web_KWrds),
      [] {
        // Same environment default as UsrName.
        auto d = S("SaveAsWeb", "Author", &O::Web_Author);
        d.DefTextFn = UserName;
        return d;
      }(),
      B("SaveAsWeb", "SepFldr", &O::Web_SepFldr, true),
      I("SaveAsWeb", "BkClr", &O::Web_BkClr, INT32_MIN),
      F("SaveAsWeb", "BkImg", &O::Web_BkImg),
      B("SaveAsWeb", "RestartImgNum", &O::Web_RestartImgNum, false),
      I("SaveAsWeb", "DefImgFmt", &O::Web_DefImgFmt, 1, 0, 3),

      B("ClipLib", "Thumbnails", &O::Clip_Thumbnails, true),
      F("ClipLib", "RecentClip", &O::Clip_RecentClip),
      B("ClipLib", "Preview", &O::Clip_Preview, true),
      S("ClipLib", "AddTextClip_RecentFolder", &O::Clip_AddTextClip_RecentFolder),
      S("ClipLib", "AddGraphicClip_RecentFolder", &O::Clip_AddGraphicClip_RecentFolder, "Images"),
      B("ClipLib", "ReplaceAsYouType", &O::Clip_ReplaceAsYouType, false),

      I("DateTime", "LastUsedDateTimeCaseFormat", &O::LastUsedDateTimeCaseFormat, 0, 0, 4),
      B("DateTime", "UpdDtTm", &O::UpdDtTm, false),
      C("DateTime", "Count", LoadDateTimeFormats, SaveDateTimeFormats, true),

      I("OverusedWords", "x", &O::OW_x, INT32_MIN),
      I("OverusedWords", "y", &O::OW_y, INT32_MIN),
      I("OverusedWords", "MinDistance", &O::OW_MinDistance, 15, 1, 500),
      B("OverusedWords", "ReportInflected", &O::OW_ReportInflected, true),
      B("OverusedWords", "ReportHomophones", &O::OW_ReportHomophones, true),
      B("OverusedWords", "AlphaSort", &O::OW_AlphaSort, false),
      B("OverusedWords", "BringUnwantedToTop", &O::OW_BringUnwantedToTop, true),
      B("OverusedWords", "GroupInflected", &O::OW_GroupInflected, true),
      B("OverusedWords", "ReportNumerals", &O::OW_ReportNumerals, false),
      B("OverusedWords", "ReportPhrases", &O::OW_ReportPhrases, true),
      I("OverusedWords", "SentSize", &O::OW_SentSize, 25, 2, 500),
      Bin("LangCustomData", &O::OW_LangCustomData, "OverusedWords\\"),

      // Read last.
      C("", "WritingData", LoadWritingData, SaveWritingData, true),
      C("", "EbookMeta", LoadEbookMeta, SaveEbookMeta, true),
  };
  // The second list follows the first, so its rows are walked after them.
  t.insert(t.end(), more.begin(), more.end());
  // The open dialog's size has one key per screen size.
  for (auto& d : t)
    if (std::string_view(d.Key) == "OpenDlgSize_")
      d.KeyFn = [](const TOptionEnv& e) {
        return "OpenDlgSize_" + IntToStr(e.ScreenWidth) + "x" + IntToStr(e.ScreenHeight);
      };
  // The returned table keeps the row order Walk relies on.
  return t;
}

// These kinds take no OpenKey from Walk; only RootPath is adjusted for them.
bool IsLongKind(const TOptionDef& d) {
  return d.Kind == K::Long || d.Kind == K::LongList || d.Kind == K::Binary;
}

// Walks the table, opening each entry's group only when it is not current.
template <class Fn>
void Walk(TSettingsStorage& s, const TOptionEnv& env, Fn&& fn) {
  // root is restored after each long value, so one SubPath never leaks into later rows.
  const std::string root = s.RootPath;
  std::string open;
  // false forces the next normal row to open its group, even one whose name matches open.
  bool valid = false;
  for (const TOptionDef& d : OptionTable()) {
    if (IsLongKind(d)) {
      // Long values open their own group, below a sub-path where one is given.
      if (d.SubPath) s.RootPath = root + d.SubPath;
      fn(d);
      s.RootPath = root;
      // The long value may have changed the store's open key, so the next normal row reopens its
      // group.
      valid = false;
      continue;
    }
    const char* group = d.Group;
    // Groups are compared by their text, not by pointer.
    if (!valid || open != group) {
      s.OpenKey(group);
      open = group;
      valid = true;
    }
    fn(d);
    // Custom rows that open other keys clear valid here.
    if (d.LeavesGroup) valid = false;
  }
}

// Runs after every row is loaded, since some fixes read several fields and the environment.
void AfterLoad(TOptions& o, const TOptionEnv& env) {
  namespace fs = std::filesystem;
  // Without continuous numbering, the document and picture counters start at 1 on each load.
  if (!o.NewDocsContNum) o.NewDoc_Index = o.SavePict_Index = o.SavePict_Web_Index = 1;
  // Reload lists are cleared when reloading is off, so no stale paths are kept.
  if (!o.ReloadDocs) o.DocsToReload.clear(), o.ReloadDoc_ToActivate.clear();
  // Bit 0x20 is always set after loading.
  o.Flags2 |= 0x20;
  // When bit 0x80 is clear, PowerType is turned off; PowerType_AutoDisabled is set only if
  // PowerType was on.
  if (!(o.Flags2 & 0x80)) {
    // Word completion needs spell checking as one types.
    if (o.PowerType) o.PowerType_AutoDisabled = true;
    o.PowerType = false;
  }
  // INT32_MAX is kept as loaded; any other value is rounded down to a multiple of 4 and capped at
  // 64, so 30 gives 28 and 100 gives 64.
  if (o.BookletSize != INT32_MAX) o.BookletSize = std::min(o.BookletSize / 4 * 4, 64);
  // State 1 is never kept. Restored and Maximized then override the stored state, and Maximized
  // wins when both are set because it is tested last.
  if (o.MainWnd_State == 1) o.MainWnd_State = 0;
  if (env.Restored) o.MainWnd_State = 0;
  if (env.Maximized) o.MainWnd_State = 2;
  // INT32_MIN is kept as the unset marker; any other negative position becomes 0, so -5 becomes 0.
  for (int32_t* v : {&o.FR_x, &o.FR_y})
    if (*v != INT32_MIN && *v < 0) *v = 0;
  const std::string& docs = env.Codec.DocumentsFolder;
  std::error_code ec;
  // Without a documents folder (a store used before start-up) nothing is created.
  if (o.BackupFolder.empty()) {
    // Failures of create_directories are written to ec and do not stop the load.
    o.BackupFolder = docs + "Backup";
    if (!docs.empty()) fs::create_directories(o.BackupFolder, ec);
  }
  // The stored folder is replaced when it is empty or missing, and it is created only when
  // UseDocFolder is on.
  if (o.DocFolder.empty() || !fs::exists(o.DocFolder, ec)) {
    o.DocFolder = docs + "Documents/";
    if (o.UseDocFolder && !docs.empty()) fs::create_directories(o.DocFolder, ec);
  }
  // An unknown DefDocFmt, such as "XYZ", becomes the first known format name.
  if (std::find_if(std::begin(kDocFormatNames), std::end(kDocFormatNames),
                   [&](const char* n) { return o.DefDocFmt == n; }) == std::end(kDocFormatNames))
    o.DefDocFmt = kDocFormatNames[0];
  // Only templates named "Brouillon.rtf" that are not in TemplatesFolder are replaced; every other
  // name is kept.
  for (std::string* t : {&o.Template_RTF, &o.Template_DOC, &o.Template_DOCX, &o.Template_COD, &o.Template_TXT})
    if (*t == "Brouillon.rtf" && !fs::exists(fs::path(env.TemplatesFolder) / *t, ec)) *t = "Plain.rtf";
}
}  // namespace

std::span<const TOptionDef> OptionTable() {
  // Built once, on the first call, as a function-local static.
  static const std::vector<TOptionDef> table = BuildTable();
  return table;
}

void LoadOptions(TSettingsStorage& s, TOptions& o, const TOptionEnv& env) {
  // Custom loaders reach the store, the options and the environment through this one record.
  TOptionIO io{s, o, env};
  Walk(s, env, [&](const TOptionDef& d) {
    // Most rows give their key as it stands; KeyFn rows get a key that depends on the screen.
    std::string key = d.KeyName(env);
    switch (d.Kind) {
      case K::Bool: o.*d.BoolField = s.ReadBool(key, d.Def != 0); break;
      // Limits and default come from the environment where functions are set, which is how screen
      // sizes bound window positions.
      case K::Int: o.*d.IntField = s.ReadInteger(key, d.Minimum(env), d.Maximum(env), d.Default(env)); break;
      case K::Text: o.*d.TextField = s.ReadString(key, d.DefaultText(env)); break;
      // File paths have no default and are decoded through the codec.
      case K::File: o.*d.TextField = env.Codec.Decode(s.ReadString(key, "")); break;
      case K::List: o.*d.ListField = SplitList(s.ReadString(key, d.DefText)); break;
      case K::Wide: o.*d.TextField = DecodeWide(s.ReadString(key, "")); break;
      case K::Long: o.*d.TextField = s.ReadLongString(key, d.DefText); break;
      case K::LongList: o.*d.ListField = SplitList(s.ReadLongString(key, d.DefText)); break;
      case K::Binary: o.*d.BinaryField = s.ReadBinary(key); break;
      // The list reads its own values inside the group Walk opened.
      case K::FileList: (o.*d.FileListField).Load(s, env.Codec); break;
      case K::Custom: d.Load(io); break;
    }
  });
  // Runs only after the whole walk, so fixes can see every loaded field.
  AfterLoad(o, env);
}

void SaveOptions(TSettingsStorage& s, const TOptions& options, const TOptionEnv& env) {
  TOptions& o = const_cast<TOptions&>(options);  // custom savers take the shared I/O record; they only read
  TOptionIO io{s, o, env};
  Walk(s, env, [&](const TOptionDef& d) {
    std::string key = d.KeyName(env);
    switch (d.Kind) {
      case K::Bool: s.WriteBool(key, o.*d.BoolField); break;
      case K::Int: {
        // FloatTlbrPos1 left at INT32_MIN is deleted; the next load finds nothing, ReadInteger
        // returns the default unclamped, and the marker survives.
        int32_t v = o.*d.IntField, min = d.Minimum(env), max = d.Maximum(env);
        // A default outside the limits ("not placed") only survives as an absent
        // value: the registry clamps every value it finds.
        if (v == d.Default(env) && (v < min || v > max))
          s.DeleteValue(key);
        else
          s.WriteInteger(key, v);
        break;
      }
      case K::Text: s.WriteString(key, o.*d.TextField); break;
      case K::File: s.WriteString(key, env.Codec.Encode(o.*d.TextField)); break;
      case K::List: s.WriteString(key, JoinList(o.*d.ListField)); break;
      case K::Wide: s.WriteString(key, EncodeWide(o.*d.TextField)); break;
      case K::Long: s.WriteLongString(key, o.*d.TextField); break;
      case K::LongList: s.WriteLongString(key, JoinList(o.*d.ListField)); break;
      case K::Binary: s.WriteBinary(key, o.*d.BinaryField); break;
      case K::FileList: (o.*d.FileListField).Save(s, env.Codec); break;
      // Custom savers write through io, which holds the same store that Walk opens groups on.
      case K::Custom: d.Save(io); break;
    }
  });
}

// Runs the full load, AfterLoad included, against a default-constructed base store, so the result
// depends on what that store gives for each read.
TOptions DefaultOptions(const TOptionEnv& env) {
  TSettingsStorage silent;
  TOptions o;
  LoadOptions(silent, o, env);
  return o;
}

// Layout: a 16-bit record size, then entries of a name length byte, the name, and exactly
// recordSize data bytes. Empty data gives an empty list with size 0. A truncated entry ends
// parsing and keeps the entries read before it.
std::vector<TNamedData> ParseWritingData(std::span<const uint8_t> data, uint16_t& recordSize) {
  std::vector<TNamedData> list;
  recordSize = 0;
  TByteReader r(data);
  try {
    if (data.empty()) return list;
    recordSize = r.U16();
    while (!r.AtEnd()) {
      TNamedData e;
      auto name = r.Bytes(r.U8());
      e.Name.assign(name.begin(), name.end());
      auto rec = r.Bytes(recordSize);
      e.Data.assign(rec.begin(), rec.end());
      list.push_back(std::move(e));
    }
  } catch (const TDataError&) {
    // A truncated entry ends the list.
  }
  return list;
}

// No header: each entry is a name length byte, the name, a 32-bit data length and that many bytes.
std::vector<TNamedData> ParseEbookMeta(std::span<const uint8_t> data) {
  std::vector<TNamedData> list;
  TByteReader r(data);
  try {
    while (!r.AtEnd()) {
      TNamedData e;
      auto name = r.Bytes(r.U8());
      e.Name.assign(name.begin(), name.end());
      auto bytes = r.Bytes(r.U32());
      e.Data.assign(bytes.begin(), bytes.end());
      list.push_back(std::move(e));
    }
  } catch (const TDataError&) {
  }
  return list;
}

// Names longer than a length byte can say cannot be stored; such entries are left out.
TMemory WriteWritingData(const std::vector<TNamedData>& list, uint16_t recordSize) {
  // The layout matches ParseWritingData.
  TMemory m;
  // An empty list writes nothing, not even the size; that reads back as an empty list with size 0.
  if (list.empty()) return m;
  m.Append16(recordSize);
  for (const auto& e : list) {
    if (e.Name.size() > 255) continue;
    m.Append8(uint8_t(e.Name.size()));
    m.Append(e.Name);
    std::vector<uint8_t> rec = e.Data;
    // Data is cut or padded with zero bytes to recordSize, so every entry has the fixed length the
    // parser expects.
    rec.resize(recordSize);
    m.Append(rec.data(), rec.size());
  }
  return m;
}

TMemory WriteEbookMeta(const std::vector<TNamedData>& list) {
  TMemory m;
  for (const auto& e : list) {
    // Names over 255 bytes cannot fit in the length byte and are left out.
    if (e.Name.size() > 255) continue;
    m.Append8(uint8_t(e.Name.size()));
    m.Append(e.Name);
    // Each data length is written in 32 bits, as ParseEbookMeta reads it.
    m.Append32(uint32_t(e.Data.size()));
    m.Append(e.Data.data(), e.Data.size());
  }
  return m;
}
