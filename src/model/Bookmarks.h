#pragma once
// Bookmarks: range objects of kind 1 whose text is the name. Names are unique
// in a document (compared without regard to case) and at most 40 characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"
#include "model/Fields.h"

constexpr size_t kMaxBookmarkName = 40;

// The bookmark of that name, or null.
TField* FindBookmark(const TDoc& doc, std::string_view name);
// The document's bookmarks sorted by name.
std::vector<TField*> SortedBookmarks(const TDoc& doc);
// A name of at most 40 characters that is not empty.
bool ValidBookmarkName(std::string_view name);

// `base`, or base + "_2", "_3" ... (the first that is free), cut so that the
// whole name keeps to 40 characters.
std::string FreeBookmarkName(const TDoc& doc, std::string_view base);
// The name proposed for a bookmark over `text` (UTF-16): its first 40
// characters, separators and punctuation as "_", "_" in front of a leading
// digit, trailing "_" dropped, made free; "Bookmark_1", "Bookmark_2" ... when
// nothing is left.
std::string ProposeBookmarkName(const TDoc& doc, std::u16string_view text);
// The first free name of the form prefix + number ("_Ref1", "Bookmark_3").
std::string NumberedBookmarkName(const TDoc& doc, std::string_view prefix);
