#pragma once
// All spellcheckers of the program: one per ".ksc" definition file in the
// spellcheck folder, the dictionaries they share, and the generation that
// every paragraph's marks are stamped with.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "proofing/Spellchecker.h"

class TSpellcheckManager {
 public:
  TSpellcheckManager();
  ~TSpellcheckManager();
  // Reads every ".ksc" of `folder` (spellcheckers load their lexicons on first use).
  void LoadFolder(const std::filesystem::path& folder);
  // Copies the shipped spellcheckers of `shipped` into `folder` on first run,
  // except those the user uninstalled.
  static void InstallShipped(const std::filesystem::path& shipped, const std::filesystem::path& folder);
  const std::filesystem::path& Folder() const { return folder_; }

  // The spellchecker serving a language, or null.
  TSpellchecker* Find(int32_t language);
  int32_t CheckWord(std::string_view word, int32_t language, bool useCache, std::vector<std::string>* suggestions);
  const std::vector<std::unique_ptr<TSpellchecker>>& Spellcheckers() const { return spellcheckers_; }
  TSpellchecker* Add(std::unique_ptr<TSpellchecker> checker);

  int32_t Flags() const { return flags_; }
  void SetFlags(int32_t flags);
  uint32_t Generation() const { return generation_; }
  // Invalidates every check made so far.
  void Advance();

  void IgnoreAll(std::string_view word, int32_t language);
  // Adds a word to a user dictionary of the language's spellchecker (the first
  // one, or a new "My Dictionary N.tlx"); false without a spellchecker.
  bool AddToDictionary(std::string_view word, int32_t language);
  // Writes modified user dictionaries.
  void SaveAll();
  // Messages of failures met while checking, to be shown after the event.
  std::vector<std::string> TakeMessages();

  std::shared_ptr<TSpellcheckLexicon> Lexicon(const std::string& name, int32_t language, bool editable);

 private:
  void Prepare(TSpellchecker& s);
  std::filesystem::path folder_;
  std::vector<std::unique_ptr<TSpellchecker>> spellcheckers_;
  std::map<std::string, std::weak_ptr<TSpellcheckLexicon>> lexicons_;
  std::vector<TSpellchecker*> prepared_;
  std::vector<std::string> messages_;
  int32_t flags_ = 496;
  uint32_t generation_ = 1;
};

TSpellcheckManager& SpellcheckManager();
// Installs a manager (null: the built-in one).
void SetSpellcheckManager(TSpellcheckManager* manager);

// Word prepared for storing: normalized, a trailing "'" and an English or
// Dutch contraction ending cut off.
std::string StoredForm(std::string_view word, int32_t language);
// The priority words of a language from their resource list.
void LoadPriorityWords(TSpellchecker& s, std::string_view list);
// Lines of a resource list, each part's shared prefix expanded.
std::vector<std::string> ExpandResourceList(std::string_view text);
