#pragma once
// Names inside a package. A member name is a relative path with "/" between
// segments; every name that comes from a file goes through these functions,
// so no name can point outside the package or be absolute.
#include <optional>
#include <string>
#include <string_view>

// The canonical form of an archive member name: "\" read as "/", "." and
// empty segments dropped, ".." taking back the previous segment. Nothing when
// the name is empty, absolute ("/x", "C:x"), holds a NUL, or climbs above the
// package root. A trailing "/" (a folder entry) is kept.
std::optional<std::string> NormalizeMemberName(std::string_view name);

// Resolves a relationship or link target against the member it comes from:
// percent escapes are decoded, a target starting with "/" is taken from the
// package root, any other from the folder of `source`. Nothing for targets
// with a URI scheme ("http:", "file:"), a NUL, or a path that leaves the package.
std::optional<std::string> ResolvePackageTarget(std::string_view source, std::string_view target);

// The folder part of a member name, with its trailing "/" ("word/" for
// "word/document.xml", "" at the root).
std::string_view PackageFolder(std::string_view member);

// The relationships member of a member: "word/_rels/document.xml.rels" for
// "word/document.xml", "_rels/.rels" for the package itself ("").
std::string RelationshipsMember(std::string_view member);
