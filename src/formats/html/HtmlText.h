#pragma once
// The small rules of writing HTML: escaping, link targets, picture paths.
// Pure functions.
#include <optional>
#include <string>
#include <string_view>

// Text and attribute values with &, <, > and " escaped.
std::string HtmlEscape(std::string_view utf8);
// A font name that cannot leave its CSS value: quotes, semicolons, braces,
// angle brackets and backslashes dropped.
std::string CssFontName(std::string_view name);
// The href of a link: http(s), mailto and ftp addresses ("www." gets
// "http://"), "#" and a bookmark inside the page; nothing for any other
// scheme (javascript:, file:, data:...).
std::optional<std::string> LinkHref(std::string_view target, std::string_view bookmark);
// A relative path for src: blanks and characters outside the safe set
// percent-encoded, "\" as "/".
std::string PercentEncodePath(std::string_view path);
