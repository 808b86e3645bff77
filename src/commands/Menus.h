#pragma once
// Menus as trees of items read from and written to the binary menu format:
// per item a caption length byte (0..0xFD), the caption, the command id
// (int32, little-endian); 0xFE opens the submenu of the item just read, 0xFF
// closes it. The end of the data closes any open submenus.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Memory.h"

struct TMenuItem {
  std::string Caption;  // UTF-8, "&" marks the accelerator
  int32_t Id = 0;
  bool HasSubmenu = false;
  std::vector<TMenuItem> Items;
  // State at run time (set by the refresh).
  bool Visible = true, Enabled = true, Checked = false, Default = false;
  bool ListItem = false;  // made by a dynamic list, never saved
  std::string Target;     // the document a recent or favorite item opens

  bool IsSeparator() const { return Caption == "-" && !HasSubmenu; }
};
using TMenu = std::vector<TMenuItem>;

// Special ids.
inline constexpr int32_t kEmptySubmenuId = 1000002000;
inline constexpr int32_t kFolderSubmenuId = 1000001000;
// Dynamic-list entries: recent documents and favorites get ids of their own
// so that no other rule (the hidden placeholders, tag 0) catches them.
inline constexpr int32_t kRecentItemBase = 1000100000;
inline constexpr int32_t kFavoriteItemBase = 1000200000;
inline constexpr int kMaxMenuDepth = 16;

// Reads menu bytes; false (and `out` empty) when they are unusable:
// a truncated item, a submenu without an item, nesting deeper than 16.
bool ReadMenu(std::string_view bytes, TMenu& out);
// Writes a menu: captions cut at the first tab and at 253 bytes, "?" for
// dynamic items, no dynamic-list entries; every submenu closed with 0xFF.
std::string WriteMenu(const TMenu& menu);
// Bytes of a built-in menu ("MAIN", "CLIPBRD"...), "" when unknown.
std::string_view BuiltInMenuBytes(std::string_view name);
// A built-in menu ready for use: "Document Project" and "Toolbars" inserted,
// empty-submenu placeholders dropped.
TMenu BuildMenu(std::string_view name);
// The main menu: the stored one when usable, else "MAIN".
TMenu BuildMainMenu(const TMemory& stored);
// Prepares a menu read from bytes for use (as BuildMenu).
void PrepareMenu(TMenu& menu);

// Ids whose caption is filled at run time and which are saved as "?".
bool IsDynamicMenuId(int32_t id);
// The placeholders and end markers of the dynamic lists (always hidden).
bool IsListAnchorId(int32_t id);

// Context menu sections, in composition order.
enum : uint32_t {
  cmClipboard = 0x001, cmTextFormat = 0x002, cmObject = 0x004, cmField = 0x008, cmHyperlink = 0x010,
  cmToc = 0x020, cmNoteRef = 0x040, cmNote = 0x080, cmList = 0x100
};
TMenu ComposeContextMenu(uint32_t sections);

// Depth-first search for the first item with the id.
TMenuItem* FindMenuItem(TMenu& menu, int32_t id);

// The upper-cased accelerator character of a caption, or 0.
char AcceleratorOf(std::string_view caption);
// Keeps the caption's accelerator when no sibling uses it, else moves it to
// the first letter or digit no sibling uses (or drops it).
std::string RepairAccelerator(std::string_view caption, const std::vector<std::string>& siblings);
// A caption made from a path or window caption: "&" doubled, "-" as "- ".
std::string CaptionFromText(std::string_view text);
// Deletes separators that stand first, last or after another separator,
// hidden list anchors not counting.
void CleanSeparators(TMenu& menu);

// Shortens a path to `limit` pixels as measured by `width`.
std::string ShortenPath(std::string_view path, bool fullPaths, const std::function<int(std::string_view)>& width,
                        int limit = 300);

// The dynamic lists. Each is inserted after its placeholder in every menu
// and submenu holding it, replacing the previous list, and the separators
// of that menu are cleaned.
void RebuildRecentList(TMenu& menu, const std::vector<std::string>& captions, const std::vector<std::string>& files);
struct TWindowEntry {
  std::string Caption;
  bool Active = false;
  bool operator==(const TWindowEntry&) const = default;
};
void RebuildWindowList(TMenu& menu, const std::vector<TWindowEntry>& windows);
// Favorites: a link's folder relative to the favorites folder ("" or "a/b")
// and the document it names; `emptyFolders` are folders holding no link.
struct TFavorite {
  std::string Folder;
  std::string Target;
};
void RebuildFavoritesList(TMenu& menu, const std::vector<TFavorite>& links,
                          const std::vector<std::string>& emptyFolders = {});
