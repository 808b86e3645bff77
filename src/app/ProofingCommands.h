#pragma once
// Proofing from the command line, and the proofing set-up every run shares.
#include <string>
#include <vector>

// Spellcheckers, hyphenation and word lists from the default folders.
void StartProofing();
// korvelin --spellcheck FILE...: "PAR:CHAR<TAB>word<TAB>suggestions" per misspelled or doubled word.
int RunSpellcheck(int argc, char** argv, const std::vector<std::string>& args);
// korvelin --hyphenate LANGID WORD...: each word with its hyphens.
int RunHyphenate(const std::vector<std::string>& args);
// korvelin --type-into OUT TEXT [--language N]: TEXT typed key by key into a new document.
int RunTypeInto(int argc, char** argv, const std::vector<std::string>& args);
