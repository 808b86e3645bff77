#pragma once
// The built-in autocorrect lists (resources/proofing/*.txt, UTF-8, one entry
// a line, "key<TAB>replacement" for pairs), embedded at build time.
#include <string_view>

std::string_view AutocorrectResource(std::string_view name);
