#pragma once
// Windows language identifiers and their language tags ("en-US" <-> 1033).
#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t kNoProofing = 1024;  // Language value: do not check spelling

// Identifier for a tag such as "en-US" or "en_US.UTF-8" (case-insensitive);
// a bare language ("de") takes its first listed country; 0 when unknown.
int32_t LanguageFromTag(std::string_view tag);
// Tag such as "en-US" for an identifier, or "" when unknown.
std::string LanguageTag(int32_t language);
// The user's language from $KORVELIN_LANGUAGE (a number) or the locale
// ($LC_ALL, $LC_MESSAGES, $LANG); 1033 when nothing matches.
int32_t SystemLanguage();
// The ANSI code page of a language's script (1251 for Russian, 1250 for
// Polish...; 1252 for Western languages and unknown ones).
int AnsiCodePage(int32_t language);
