#pragma once
// What following a hyperlink may do with its target: web and mail addresses
// open in the user's programs; local files only after the user agrees;
// anything else (script, shell or unknown schemes) is refused.
#include <string>
#include <string_view>

enum TLinkOpen : int { loRefuse = 0, loOpen = 1, loAskFirst = 2, loBookmark = 3 };

struct TLinkTarget {
  int Open = loRefuse;
  std::string Url;  // what to open: the address (mailto: added), or the local file
};

// `target` as the field holds it; `bookmark` its "\l" part; `folder` the
// document's folder for relative file names ("" when it has none).
TLinkTarget ClassifyLinkTarget(std::string_view target, std::string_view bookmark, std::string_view folder);
