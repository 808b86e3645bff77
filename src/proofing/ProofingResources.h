#pragma once
// Word lists the program ships beside its dictionaries (generated at build
// time into the shared data folder's "Proofing" folder), found by name.
#include <filesystem>
#include <string>
#include <string_view>

void SetProofingResourceFolder(const std::filesystem::path& folder);
// The list named `name` ("PRIORITYWORDS_9"), or "" when there is none.
std::string_view ProofingResource(const std::string& name);

// Start-up of the proofing managers: shipped spellcheckers copied into the
// user's spellcheck folder and loaded, hyphenation data opened and handed to
// layout, resources found beside them.
void InstallProofing(const std::filesystem::path& sharedData, const std::filesystem::path& spellcheckFolder,
                     int32_t flags2);
