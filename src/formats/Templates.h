#pragma once
// Document templates: the built-in "NORMAL" and "PLAIN" (RTF held in the
// program), the files of the templates folder, and new documents made from them.
#include <filesystem>
#include <string>
#include <string_view>

class TDoc;

// The RTF text of a built-in template resource ("NORMAL", "PLAIN"); empty
// for other names.
std::string_view TemplateResource(std::string_view name);

// Writes "Normal.rtf", "Plain.rtf" and "Clippy Bank.rtf" into the templates
// folder where they are missing (the folder is created). Failures are
// reported and otherwise ignored: the built-in templates still work.
void EnsureTemplates(const std::filesystem::path& folder);

// Fills a fresh document from the template `name` of the templates folder,
// or, for "Normal.rtf" and "Plain.rtf" when the file is missing, from the
// built-in resource. The document stays untitled and unmodified. A template
// that cannot be found gives "Cannot open file ..." and false.
bool NewFromTemplate(TDoc& doc, const std::filesystem::path& folder, const std::string& name = "Normal.rtf");
