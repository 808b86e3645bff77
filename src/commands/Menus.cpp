/*
 * Converts menus between the binary menu format and item trees, and builds the built-in, main and
 * context menus from resource bytes. Reading recurses once per submenu level; writing drops
 * dynamic-list entries and writes "?" for items filled at run time. The recent, window and
 * favorites lists are built as entries and swapped in after their hidden placeholders by
 * ReplaceList, then CleanSeparators tidies that menu. The caption helpers keep accelerators unique
 * and shorten paths to a pixel width measured by the caller.
 */
#include "commands/Menus.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/CodePages.h"
#include "base/Utf8.h"
#include "commands/CommandTexts.h"
#include "commands/Resources.h"

namespace {
// 253 keeps the length byte below 0xFE and 0xFF, the submenu open and close marks; the byte-order
// mark counts toward it.
constexpr size_t kMaxCaptionBytes = 253;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A caption starting with a UTF-8 byte-order mark is read as UTF-8 and becomes "?" when invalid;
// any other is read as Windows-1252.
std::string CaptionFromBytes(std::string_view bytes) {
  if (bytes.substr(0, 3) == kBom) {
    std::string text(bytes.substr(3));
    return IsValidUtf8(text) ? text : std::string("?");
  }
  return Utf16ToUtf8(codepage::DecodeRun(1252, bytes));
}

// Windows-1252 when every character fits, else UTF-8 after a byte-order mark;
// cut at a character boundary to fit the length byte.
std::string CaptionToBytes(std::string_view caption) {
  std::u16string text = Utf8ToUtf16(caption);
  std::string out;
  bool fits = true;
  for (char16_t c : text) {
    int b = codepage::Encode(1252, c);
    if (b < 0) {
      fits = false;
      break;
    }
    out += char(b);
  }
  if (fits) return out.substr(0, kMaxCaptionBytes);
  out = std::string(kBom);
  // Copies whole UTF-8 characters while they fit after the 3-byte mark; a zero length advances one
  // byte so the loop still moves on.
  for (size_t i = 0; i < caption.size();) {
    size_t n = Utf8CharLength(caption, i);
    if (n == 0) n = 1;
    if (out.size() + n > kMaxCaptionBytes) break;
    out.append(caption.substr(i, n));
    i += n;
  }
  return out;
}

// Reads one nesting level until its 0xFF mark or the end of the data; 0xFE recurses into the
// previous item's submenu. Fails on a submenu with no item before it, nesting past kMaxMenuDepth,
// or a truncated item.
bool ReadItems(std::string_view bytes, size_t& pos, int depth, TMenu& out) {
  while (pos < bytes.size()) {
    uint8_t b = uint8_t(bytes[pos]);
    if (b == 0xFF) {
      ++pos;
      return true;
    }
    if (b == 0xFE) {
      if (out.empty() || depth + 1 > kMaxMenuDepth) return false;
      ++pos;
      out.back().HasSubmenu = true;
      if (!ReadItems(bytes, pos, depth + 1, out.back().Items)) return false;
      continue;
    }
    size_t len = b;
    // An item needs its length byte, the caption and 4 id bytes: a length byte of 3 needs 8 bytes
    // from pos. pos < size here, so the subtraction cannot wrap.
    if (bytes.size() - pos - 1 < len + 4) return false;
    TMenuItem item;
    item.Caption = CaptionFromBytes(bytes.substr(pos + 1, len));
    uint32_t id;
    std::memcpy(&id, bytes.data() + pos + 1 + len, 4);
    item.Id = int32_t(id);
    pos += 1 + len + 4;
    out.push_back(std::move(item));
  }
  return true;
}

// Skips dynamic-list entries and the end markers 1301, 1251 and 90301, which are rebuilt at run
// time. Dynamic ids and empty-submenu placeholders are written with caption "?", and submenus of
// dynamic items are not written.
void WriteItems(const TMenu& menu, std::string& out) {
  for (const auto& item : menu) {
    if (item.ListItem || item.Id == 1301 || item.Id == 1251 || item.Id == 90301) continue;
    bool dynamic = IsDynamicMenuId(item.Id);
    std::string caption;
    if (dynamic || item.Id == kEmptySubmenuId) {
      caption = "?";
    } else {
      // The part from the first tab on is not saved.
      caption = item.Caption.substr(0, item.Caption.find('\t'));
      // A command captioned "-" would read back as a separator.
      if (caption == "-" && (item.Id != 0 || item.HasSubmenu)) caption = "- ";
      caption = CaptionToBytes(caption);
    }
    out += char(uint8_t(caption.size()));
    out += caption;
    uint32_t id = uint32_t(item.Id);
    for (int i = 0; i < 4; ++i) out += char(uint8_t(id >> (8 * i)));
    if (item.HasSubmenu && !dynamic) {
      out += char(0xFE);
      WriteItems(item.Items, out);
      out += char(0xFF);
    }
  }
}

// Drops empty-submenu placeholders, and below kMaxMenuDepth gives items 1310 and 6030 that lack a
// submenu a fixed caption and the built-in "DOCPROJECT" or "TLBAR" menu; then recurses into every
// submenu.
void Prepare(TMenu& menu, int depth) {
  std::erase_if(menu, [](const TMenuItem& i) { return i.Id == kEmptySubmenuId; });
  for (auto& item : menu) {
    if (depth < kMaxMenuDepth && (item.Id == 1310 || item.Id == 6030) && !item.HasSubmenu) {
      item.Caption = item.Id == 1310 ? "Document Project" : "Toolbars";
      item.HasSubmenu = true;
      item.Items = BuildMenu(item.Id == 1310 ? "DOCPROJECT" : "TLBAR");
    }
    if (item.HasSubmenu) Prepare(item.Items, depth + 1);
  }
}

bool IsAnchorOrHidden(const TMenuItem& i) { return IsListAnchorId(i.Id); }


size_t NamesWidth(const std::vector<std::string>& parts) {
  size_t n = 0;
  for (auto& p : parts) n += p.size();
  return n;
}
}  // namespace

bool IsDynamicMenuId(int32_t id) {
  return id == 1300 || id == 1250 || id == 90300 || id == 660 || id == 90400 || id == 1310 || id == 6030 ||
         (id >= 150200 && id < 150300);
}

bool IsListAnchorId(int32_t id) {
  return id == 1250 || id == 1251 || id == 1300 || id == 1301 || id == 90300 || id == 90301;
}

// `out` is cleared first and receives the items only on success, so a failed read leaves it empty;
// empty bytes succeed as an empty menu.
bool ReadMenu(std::string_view bytes, TMenu& out) {
  out.clear();
  size_t pos = 0;
  TMenu items;
  // Extra closing marks at the top level end the data.
  if (!ReadItems(bytes, pos, 0, items)) return false;
  out = std::move(items);
  return true;
}

std::string WriteMenu(const TMenu& menu) {
  std::string out;
  WriteItems(menu, out);
  return out;
}

std::string_view BuiltInMenuBytes(std::string_view name) {
  for (const auto& m : MenuResources())
    if (name == m.Name) return m.Bytes;
  return {};
}

void PrepareMenu(TMenu& menu) { Prepare(menu, 0); }

TMenu BuildMenu(std::string_view name) {
  TMenu menu;
  if (!ReadMenu(BuiltInMenuBytes(name), menu)) menu.clear();
  PrepareMenu(menu);
  return menu;
}

// The stored menu is used only when it has bytes, reads without error and yields at least one
// item; otherwise "MAIN" is built.
TMenu BuildMainMenu(const TMemory& stored) {
  TMenu menu;
  if (stored.Size() > 0 &&
      ReadMenu(std::string_view(reinterpret_cast<const char*>(stored.Data()), stored.Size()), menu) &&
      !menu.empty()) {
    PrepareMenu(menu);
    return menu;
  }
  return BuildMenu("MAIN");
}

// Bit i selects kParts[i], in bit order. A "-" separates sections except field then hyperlink, and
// field or hyperlink then table of contents: cmField|cmHyperlink|cmToc gives one block,
// cmClipboard|cmField two with a "-" between.
TMenu ComposeContextMenu(uint32_t sections) {
  static const char* const kParts[] = {"CLIPBRD", "TXTFMT", "OBJ", "FIELD", "HLINK", "TOC", "NOTEREF", "NOTE", "LIST"};
  TMenu out;
  int last = -1;
  for (int i = 0; i < 9; ++i) {
    if (!(sections & (1u << i))) continue;
    // A field, a hyperlink and a table of contents read as one group.
    bool joined = (last == 3 && i == 4) || ((last == 3 || last == 4) && i == 5);
    if (last >= 0 && !joined) out.push_back(TMenuItem{"-"});
    TMenu part = BuildMenu(kParts[i]);
    for (auto& item : part) out.push_back(std::move(item));
    last = i;
  }
  return out;
}

TMenuItem* FindMenuItem(TMenu& menu, int32_t id) {
  for (auto& item : menu) {
    if (item.Id == id) return &item;
    if (item.HasSubmenu)
      if (TMenuItem* found = FindMenuItem(item.Items, id)) return found;
  }
  return nullptr;
}

// "&&" is a literal ampersand and is skipped: "Save &As" gives 'A', "A && B" gives 0, and a final
// "&" with nothing after it is ignored.
char AcceleratorOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return char(std::toupper(uint8_t(caption[i + 1])));
  }
  return 0;
}

// Example: "&Open" beside sibling "&Options" finds 'O' taken, becomes "Open", and the first unused
// ASCII letter or digit gets the mark: "O&pen". A caption without an accelerator gets one the same
// way; when every candidate is taken the plain caption is returned.
std::string RepairAccelerator(std::string_view caption, const std::vector<std::string>& siblings) {
  std::string used;
  for (const auto& s : siblings)
    if (char a = AcceleratorOf(s)) used += a;
  char own = AcceleratorOf(caption);
  if (own && used.find(own) == std::string::npos) return std::string(caption);
  // Remove single "&" marks, keep "&&".
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        plain += "&&";
        ++i;
      }
      continue;
    }
    plain += caption[i];
  }
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == '&') {
      ++i;  // the second "&" of a pair
      continue;
    }
    uint8_t c = uint8_t(plain[i]);
    if (c < 128 && std::isalnum(c) && used.find(char(std::toupper(c))) == std::string::npos)
      return plain.substr(0, i) + "&" + plain.substr(i);
  }
  return plain;
}

// Doubling "&" keeps a name like "A&B" from gaining an accelerator, and "- " keeps a name "-" from
// reading as a separator.
std::string CaptionFromText(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  if (out == "-") out = "- ";
  return out;
}

static void CleanSeparatorsOnce(TMenu& menu);

// Passes repeat until one removes nothing, since a removal can leave another separator first, last
// or doubled.
void CleanSeparators(TMenu& menu) {
  size_t before;
  do {
    before = menu.size();
    CleanSeparatorsOnce(menu);
  } while (menu.size() != before);
}

static void CleanSeparatorsOnce(TMenu& menu) {
  for (size_t i = 0; i < menu.size();) {
    if (!menu[i].IsSeparator()) {
      ++i;
      continue;
    }
    // A separator goes when only list anchors or nothing stand before it or after it, or when the
    // nearest earlier item that is not an anchor is a separator. Example: "-", A, "-", "-", B
    // becomes A, "-", B.
    bool onlyBefore = true, onlyAfter = true, previousSeparator = false;
    for (size_t j = 0; j < i; ++j)
      if (!IsAnchorOrHidden(menu[j])) onlyBefore = false;
    for (size_t j = i + 1; j < menu.size(); ++j)
      if (!IsAnchorOrHidden(menu[j])) onlyAfter = false;
    for (size_t j = i; j-- > 0;) {
      if (IsListAnchorId(menu[j].Id) && !menu[j].Visible) continue;
      if (IsListAnchorId(menu[j].Id)) continue;
      previousSeparator = menu[j].IsSeparator();
      break;
    }
    if (onlyBefore || onlyAfter || previousSeparator)
      menu.erase(menu.begin() + ptrdiff_t(i));
    else
      ++i;
  }
}

// Without full paths the name after the last "/" is returned unmeasured; a trailing "/" keeps the
// whole text. With full paths, a text that fits or has fewer than two names is returned as is.
std::string ShortenPath(std::string_view path, bool fullPaths, const std::function<int(std::string_view)>& width,
                        int limit) {
  std::string text(path);
  if (!fullPaths) {
    size_t slash = text.find_last_of('/');
    if (slash != std::string::npos && slash + 1 < text.size()) text = text.substr(slash + 1);
    return text;
  }
  if (width(text) <= limit) return text;
  size_t headEnd = text.find_first_not_of('/');
  if (headEnd == std::string::npos) return text;
  std::string head = text.substr(0, headEnd);
  std::vector<std::string> names;
  for (size_t start = headEnd; start < text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (names.size() < 2) return text;
  std::string file = names.back();
  names.pop_back();
  // Folder names go one at a time, the second while more than one folder
  // remains, then the first; "..." takes their place.
  bool removed = false;
  auto compose = [&] {
    std::string t = head;
    if (!names.empty()) t += names[0] + "/";
    if (removed) t += ".../";
    for (size_t i = 1; i < names.size(); ++i) t += names[i] + "/";
    return t + file;
  };
  // Example: "/a/b/c/d.txt" that is too wide drops b ("/a/.../c/d.txt"), then c ("/a/.../d.txt"),
  // then a ("/.../d.txt"), stopping at the first that fits.
  while (!names.empty() && width(compose()) > limit) {
    names.erase(names.begin() + (names.size() > 1 ? 1 : 0));
    removed = true;
  }
  std::string prefix = compose();
  prefix.resize(prefix.size() - file.size());
  if (width(prefix + file) <= limit) return prefix + file;
  // If the folder part plus the file still does not fit, whole UTF-8 characters are cut from the
  // front of the file name behind "...", stopping once it is shorter than 11 bytes.
  while (file.size() >= 11 && width(prefix + "..." + file) > limit) {
    size_t n = Utf8CharLength(file, 0);
    file.erase(0, n ? n : 1);
  }
  (void)NamesWidth;
  return prefix + "..." + file;
}

namespace {
// Removes a list's entries after its placeholder up to its end marker, in
// every menu holding the placeholder, and inserts `entries` in their place.
void ReplaceList(TMenu& menu, int32_t anchor, int32_t endMarker, const TMenu& entries) {
  // Submenus are searched before the anchor test, and the function returns after the first anchor
  // found at this level.
  for (size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].HasSubmenu) ReplaceList(menu[i].Items, anchor, endMarker, entries);
    if (menu[i].Id != anchor) continue;
    size_t end = i + 1;
    while (end < menu.size() && menu[end].ListItem && menu[end].Id != endMarker) ++end;
    if (end < menu.size() && menu[end].Id == endMarker) ++end;
    menu.erase(menu.begin() + ptrdiff_t(i + 1), menu.begin() + ptrdiff_t(end));
    menu.insert(menu.begin() + ptrdiff_t(i + 1), entries.begin(), entries.end());
    menu[i].Visible = false;
    CleanSeparators(menu);
    return;
  }
}

TMenuItem ListItem(std::string caption, int32_t id) {
  TMenuItem item;
  item.Caption = std::move(caption);
  item.Id = id;
  item.ListItem = true;
  return item;
}

// Folder submenus first, then captions ignoring ASCII case; stable_sort keeps equal captions in
// their given order, and every submenu is sorted the same way.
void SortFavorites(TMenu& menu) {
  std::stable_sort(menu.begin(), menu.end(), [](const TMenuItem& a, const TMenuItem& b) {
    bool fa = a.Id == kFolderSubmenuId, fb = b.Id == kFolderSubmenuId;
    if (fa != fb) return fa;
    std::string la = a.Caption, lb = b.Caption;
    for (auto& c : la) c = char(std::tolower(uint8_t(c)));
    for (auto& c : lb) c = char(std::tolower(uint8_t(c)));
    return la < lb;
  });
  for (auto& item : menu)
    if (item.HasSubmenu) SortFavorites(item.Items);
}

// Walks or creates one folder submenu per "/" part, matching captions made by CaptionFromText, and
// returns the deepest; the folder must be non-empty for an item to exist.
TMenuItem& FolderItem(TMenu& menu, std::string_view folder) {
  TMenu* level = &menu;
  TMenuItem* item = nullptr;
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = folder.find('/', start);
    if (end == std::string_view::npos) end = folder.size();
    std::string name = CaptionFromText(folder.substr(start, end - start));
    auto it = std::find_if(level->begin(), level->end(),
                           [&](const TMenuItem& i) { return i.Id == kFolderSubmenuId && i.Caption == name; });
    if (it == level->end()) {
      TMenuItem f = ListItem(name, kFolderSubmenuId);
      f.HasSubmenu = true;
      level->push_back(std::move(f));
      it = level->end() - 1;
    }
    item = &*it;
    level = &item->Items;
    start = end + 1;
  }
  return *item;
}
}  // namespace

// With files: a separator, one item per file captioned by captions[i] or by the file when captions
// is shorter, a separator, "Remove Obsolete" (340), "Remove All" (343), a separator and hidden end
// marker 1301. No files removes the list.
void RebuildRecentList(TMenu& menu, const std::vector<std::string>& captions, const std::vector<std::string>& files) {
  TMenu entries;
  if (!files.empty()) {
    entries.push_back(ListItem("-", 0));
    for (size_t i = 0; i < files.size(); ++i) {
      TMenuItem item = ListItem(CaptionFromText(i < captions.size() ? captions[i] : files[i]),
                                kRecentItemBase + int32_t(i));
      item.Target = files[i];
      entries.push_back(std::move(item));
    }
    entries.push_back(ListItem("-", 0));
    entries.push_back(ListItem("Remove Obsolete", 340));
    entries.push_back(ListItem("Remove All", 343));
    entries.push_back(ListItem("-", 0));
    TMenuItem end = ListItem("", 1301);
    end.Visible = false;
    entries.push_back(std::move(end));
  }
  ReplaceList(menu, 1300, 1301, entries);
}

void RebuildWindowList(TMenu& menu, const std::vector<TWindowEntry>& windows) {
  TMenu entries;
  if (!windows.empty()) {
    entries.push_back(ListItem("-", 0));
    bool activeShown = false;
    // Only the first nine windows are listed, with accelerators "&1" to "&9" and ids from 90105;
    // more adds "Other..." (90100), checked when the active window is not among those shown.
    for (size_t i = 0; i < windows.size() && i < 9; ++i) {
      TMenuItem item = ListItem("&" + std::to_string(i + 1) + " " + CaptionFromText(windows[i].Caption),
                                90105 + int32_t(i));
      item.Checked = windows[i].Active;
      activeShown |= windows[i].Active;
      entries.push_back(std::move(item));
    }
    if (windows.size() > 9) {
      TMenuItem other = ListItem("Other...", 90100);
      other.Checked = !activeShown;
      entries.push_back(std::move(other));
    }
    entries.push_back(ListItem("-", 0));
    TMenuItem end = ListItem("", 90301);
    end.Visible = false;
    entries.push_back(std::move(end));
  }
  ReplaceList(menu, 90300, 90301, entries);
}

void RebuildFavoritesList(TMenu& menu, const std::vector<TFavorite>& links, const std::vector<std::string>& emptyFolders) {
  TMenu tree;
  int32_t index = 0;
  for (const auto& link : links) {
    // With no "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole target becomes
    // the name.
    std::string name = link.Target.substr(link.Target.find_last_of('/') + 1);
    // Ids follow link order before sorting, so each id still names the same link after
    // SortFavorites.
    TMenuItem item = ListItem(CaptionFromText(name), kFavoriteItemBase + index++);
    item.Target = link.Target;
    if (link.Folder.empty())
      tree.push_back(std::move(item));
    else
      FolderItem(tree, link.Folder).Items.push_back(std::move(item));
  }
  // A folder holding no link shows a disabled "(Empty)" item; a folder that already has links
  // keeps only them.
  for (const auto& folder : emptyFolders) {
    TMenuItem& f = FolderItem(tree, folder);
    if (f.Items.empty()) {
      TMenuItem empty = ListItem("(Empty)", kEmptySubmenuId);
      empty.Enabled = false;
      f.Items.push_back(std::move(empty));
    }
  }
  SortFavorites(tree);
  TMenu entries;
  if (!tree.empty()) {
    entries.push_back(ListItem("-", 0));
    for (auto& item : tree) entries.push_back(std::move(item));
    entries.push_back(ListItem("-", 0));
    TMenuItem end = ListItem("", 1251);
    end.Visible = false;
    entries.push_back(std::move(end));
  }
  ReplaceList(menu, 1250, 1251, entries);
}
