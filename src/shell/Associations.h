#pragma once
// The document types the program can be made the default application for,
// as MIME types of the desktop, and the rules around them. No Qt here.
#include <string>
#include <string_view>
#include <vector>

struct TAssociationType {
  const char* Name;       // shown in the dialog
  const char* Extension;  // without the dot
  std::vector<const char*> MimeTypes;
  bool ByDefault;         // taken when the switch names no extensions
};

const std::vector<TAssociationType>& AssociationTypes();

// The types an "Associate" switch value names: extensions separated by "_"
// ("rtf_docx", any case, dots allowed); an empty value gives the default set.
// Throws TError naming an unknown extension.
std::vector<const TAssociationType*> AssociationTypesFor(std::string_view value);

// The desktop file the MIME defaults name.
constexpr const char* kDesktopFileName = "korvelin.desktop";

// A per-user desktop entry starting `program`, for a program that was not
// installed with one (a build tree or an unpacked folder).
std::string UserDesktopEntry(const std::string& program);

// "Exec" quoting of the desktop entry specification: a name with reserved
// characters goes whole in double
// quotes with `"`, "`", "$" and backslash escaped, "%" doubled, then backslashes doubled
// for the string-value escape that applies first.
std::string DesktopExecQuote(const std::string& path);
