/*
 * Keeps the program's spellcheckers, loads their dictionaries on first use and sends each word
 * check to the right one. LoadFolder reads the definition files into spellcheckers that hold only
 * lexicon file names. Find picks a spellchecker for a language, and on its first pick Prepare
 * fetches the lexicons through Lexicon, whose weak-pointer map lets spellcheckers naming the same
 * file share one object. IgnoreAll, AddToDictionary and flag changes call Advance, which bumps the
 * generation and clears the caches. Load and save failures here are queued for TakeMessages, not
 * thrown.
 */
#include "proofing/SpellcheckManager.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "base/Errors.h"
#include "base/Format.h"
#include "proofing/ProofingResources.h"
#include "settings/IniFile.h"

namespace fs = std::filesystem;

namespace {
// Names from a definition file stay inside the spellcheck folder.
bool SafeName(const std::string& name) {
  // Rejects an empty name, a leading slash, an embedded NUL and any ".." part.
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
  for (auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}
}  // namespace

TSpellcheckManager::TSpellcheckManager() = default;
TSpellcheckManager::~TSpellcheckManager() {
  // A destructor must not throw, so anything SaveAll lets through is swallowed.
  try {
    SaveAll();
  } catch (...) {
  }
}

void TSpellcheckManager::InstallShipped(const fs::path& shipped, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(shipped, ec)) return;
  fs::create_directories(folder, ec);
  // Spellcheckers the user removed are remembered, so they stay removed.
  std::string removed;
  {
    std::ifstream in(folder / ".uninstalled");
    // Each removed name is stored followed by a newline, so the search below looks for name plus
    // "\n" to match whole entries only.
    removed.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (auto& e : fs::directory_iterator(shipped, ec)) {
    if (e.path().extension() != ".ksc") continue;
    std::string name = e.path().filename().string();
    if (removed.find(name + "\n") != std::string::npos) continue;
    // A definition already present, either as ".ksc" or with the "._sc" extension, is left as it
    // is.
    if (fs::exists(folder / name) || fs::exists(fs::path(folder / name).replace_extension("._sc"))) continue;
    auto ini = TIniFile(e.path(), TIniFile::Read);
    ini.OpenKey("Fixed Lexicons");
    int32_t n = ini.ReadInteger("Count", 0, 64, 0);
    for (int32_t i = 1; i <= n; ++i) {
      std::string lx = ini.ReadString("Lexicon" + std::to_string(i), "");
      // The fixed lexicons listed in the definition are copied before the definition itself, and
      // existing copies are kept. Copy errors go to ec and are ignored.
      if (SafeName(lx) && fs::exists(shipped / lx) && !fs::exists(folder / lx))
        fs::copy_file(shipped / lx, folder / lx, ec);
    }
    fs::copy_file(e.path(), folder / name, ec);
  }
}

void TSpellcheckManager::LoadFolder(const fs::path& folder) {
  folder_ = folder;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".ksc") files.push_back(e.path());
  // Sorting fixes the order of spellcheckers_, which decides which spellchecker Find's fallbacks
  // return first.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    TIniFile ini(f, TIniFile::Read);
    ini.OpenKey("General");
    int32_t language = ini.ReadInteger("Language", 0, 0xFFFF, 0);
    // A definition without a language is skipped.
    if (!language) continue;
    auto s = std::make_unique<TSpellchecker>(language, f.string());
    s->PowerTypeCollectsWords = ini.ReadBool("PowerTypeCollectsWords", true);
    for (auto [group, list] : {std::pair{"Fixed Lexicons", &s->FixedFiles}, {"Editable Lexicons", &s->EditableFiles}}) {
      ini.OpenKey(group);
      int32_t n = ini.ReadInteger("Count", 0, 64, 0);
      for (int32_t i = 1; i <= n; ++i) {
        std::string name = ini.ReadString("Lexicon" + std::to_string(i), "");
        if (SafeName(name)) list->push_back(name);
      }
    }
    spellcheckers_.push_back(std::move(s));
  }
}

TSpellchecker* TSpellcheckManager::Add(std::unique_ptr<TSpellchecker> checker) {
  spellcheckers_.push_back(std::move(checker));
  // A spellchecker added here counts as prepared, so Prepare never loads lexicons from its file
  // lists.
  prepared_.push_back(spellcheckers_.back().get());
  return spellcheckers_.back().get();
}

std::shared_ptr<TSpellcheckLexicon> TSpellcheckManager::Lexicon(const std::string& name, int32_t language,
                                                                bool editable) {
  auto& slot = lexicons_[name];
  // A live shared lexicon is returned as is; only an expired or new slot loads the file again.
  if (auto l = slot.lock()) return l;
  // The deleter captures the path now, so a later change of folder_ does not move where the list
  // is written when the last owner lets go.
  auto l = std::shared_ptr<TSpellcheckLexicon>(new TSpellcheckLexicon(language),
                                               [path = folder_ / name](TSpellcheckLexicon* p) {
                                                 // The last user writes a changed list back.
                                                 try {
                                                   p->Save(path);
                                                 } catch (...) {
                                                 }
                                                 delete p;
                                               });
  fs::path path = folder_ / name;
  if (editable && !fs::exists(path)) {
    l->Load("");  // a missing user dictionary starts empty
  } else {
    l->LoadFile(path);
  }
  slot = l;
  return l;
}

void TSpellcheckManager::Prepare(TSpellchecker& s) {
  // Each spellchecker is prepared once; editable lexicons are fetched before fixed ones.
  if (std::find(prepared_.begin(), prepared_.end(), &s) != prepared_.end()) return;
  prepared_.push_back(&s);
  for (auto [files, list, editable] :
       {std::tuple{&s.EditableFiles, &s.Editable, true}, {&s.FixedFiles, &s.Fixed, false}}) {
    for (auto& f : *files) {
      try {
        list->push_back(Lexicon(f, s.Language(), editable));
      } catch (const std::exception&) {
        // A failing lexicon is left out with a queued message, and the remaining files still load.
        messages_.push_back(Format("Error loading spellcheck dictionary \"%s\".\r\rDo you wish to retain this "
                                   "dictionary and make another attempt later?",
                                   f));
      }
    }
  }
  // The priority word list is looked up by the low ten bits of the language.
  std::string_view priority = ProofingResource("PRIORITYWORDS_" + std::to_string(s.Language() & 0x3FF));
  if (!priority.empty()) LoadPriorityWords(s, priority);
}

TSpellchecker* TSpellcheckManager::Find(int32_t language) {
  auto exact = [&](int32_t l) -> TSpellchecker* {
    for (auto& s : spellcheckers_)
      if (s->Language() == l) return s.get();
    return nullptr;
  };
  TSpellchecker* s = nullptr;
  // Zero, negative values and 1024 never get a spellchecker.
  if (language <= 0 || language == 1024) return nullptr;
  s = exact(language);
  // For low bits 9, other than 1033 and 2057, the high bits choose between those two: 0x3409 has
  // sub 0x3400 and takes 1033, while 0x0C09 has sub 0x0C00 and takes 2057.
  if (!s && (language & 0x3FF) == 9 && language != 1033 && language != 2057) {
    int32_t sub = language & 0xFC00;
    s = exact(sub >= 0x3400 && sub <= 0x37FF ? 1033 : 2057);
  }
  // The last fallback takes the first spellchecker in list order whose low ten bits match.
  if (!s)
    for (auto& c : spellcheckers_)
      if ((c->Language() & 0x3FF) == (language & 0x3FF)) {
        s = c.get();
        break;
      }
  if (s) Prepare(*s);
  return s;
}

int32_t TSpellcheckManager::CheckWord(std::string_view word, int32_t language, bool useCache,
                                      std::vector<std::string>* suggestions) {
  TSpellchecker* s = Find(language);
  // With no spellchecker for the language, every word counts as correct.
  if (!s) return crCorrect;
  uint8_t apostrophe = 0;
  std::string w = NormalizeWord(word, s->Collation().CodePage(), &apostrophe);
  int32_t r = s->CheckWord(w, flags_, useCache, suggestions);
  // The word was checked with a plain apostrophe; suggestions get the word's own apostrophe
  // character back.
  if (suggestions && apostrophe && apostrophe != '\'')
    for (auto& sug : *suggestions) std::replace(sug.begin(), sug.end(), '\'', char(apostrophe));
  return r;
}

void TSpellcheckManager::SetFlags(int32_t flags) {
  // Setting the same flags again keeps the caches and the generation.
  if (flags == flags_) return;
  flags_ = flags;
  Advance();
}

void TSpellcheckManager::Advance() {
  // The generation is bumped before the caches are cleared, so any check stamped earlier reads as
  // stale.
  ++generation_;
  for (auto& s : spellcheckers_) s->ClearCache();
}

std::string StoredForm(std::string_view word, int32_t language) {
  std::string w = NormalizeWord(word, 1252);
  while (!w.empty() && w.back() == '\'') w.pop_back();
  int32_t primary = language & 0x3FF;
  // Low bits 9 test all five endings, low bits 19 only "'s". The ending is compared through the
  // language's collation, only the first match is cut, and the word must be longer than the
  // ending: "we'll" becomes "we".
  if (w.size() > 2 && (primary == 9 || primary == 19)) {
    for (std::string_view e : {"'ll", "'re", "'ve", "'d", "'s"}) {
      if (primary == 19 && e != "'s") continue;
      if (w.size() > e.size() && LanguageCollation(language).Compare(std::string_view(w).substr(w.size() - e.size()), e) == 0) {
        w.resize(w.size() - e.size());
        break;
      }
    }
  }
  return w;
}

void TSpellcheckManager::IgnoreAll(std::string_view word, int32_t language) {
  TSpellchecker* s = Find(language);
  if (!s) return;
  s->Ignored.Add(StoredForm(word, language));
  Advance();
}

bool TSpellcheckManager::AddToDictionary(std::string_view word, int32_t language) {
  TSpellchecker* s = Find(language);
  if (!s) return false;
  if (s->Editable.empty()) {
    std::string name;
    // The first unused number from 1 to 999 names the new dictionary; being missing, it starts
    // empty and is written on save.
    for (int i = 1; i < 1000; ++i) {
      name = Format("My Dictionary %d.%s", i, "tlx");
      if (!fs::exists(folder_ / name)) break;
    }
    s->EditableFiles.push_back(name);
    s->Editable.push_back(Lexicon(name, language, true));
  }
  // Words always go to the first editable lexicon.
  s->Editable.front()->Add(StoredForm(word, language));
  Advance();
  return true;
}

void TSpellcheckManager::SaveAll() {
  // Only lexicons still in use are written; expired entries were already saved by their deleter.
  for (auto& [name, weak] : lexicons_)
    if (auto l = weak.lock()) {
      try {
        l->Save(folder_ / name);
      } catch (const std::exception&) {
        messages_.push_back(Format("Error writing file \"%s\".", (folder_ / name).string()));
      }
    }
}

// Returns the queued messages and leaves the queue empty.
std::vector<std::string> TSpellcheckManager::TakeMessages() { return std::exchange(messages_, {}); }

std::vector<std::string> ExpandResourceList(std::string_view text) {
  std::vector<std::string> lines;
  std::string prev[2];
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find_first_of("\r\n", p);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = text.substr(p, e - p);
    p = e + 1;
    // CR LF ends one line, while a lone CR or LF each end a line.
    if (p < text.size() && text[e] == '\r' && text[p] == '\n') ++p;
    std::string out;
    size_t tab = line.find('\t');
    std::string_view parts[2] = {line.substr(0, tab), tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1)};
    for (int k = 0; k < (tab == std::string_view::npos ? 1 : 2); ++k) {
      std::string part;
      std::string_view s = parts[k];
      // A first byte from 14 to 31 keeps that value minus 13 characters of the same part of the
      // previous line: after "spelling", "\x10s" gives 16 - 13 = 3, so "spe" plus "s" is "spes".
      if (!s.empty() && uint8_t(s[0]) >= 14 && uint8_t(s[0]) <= 31) {
        size_t n = std::min(size_t(uint8_t(s[0]) - 13), prev[k].size());
        part.assign(prev[k], 0, n);
        s.remove_prefix(1);
      }
      part.append(s);
      // Each part keeps its own previous value; a line without a tab leaves the second part's
      // previous value unchanged.
      prev[k] = part;
      if (k) out += '\t';
      out += part;
    }
    // Empty lines are not returned, though they still reset the first part's previous value.
    if (!out.empty()) lines.push_back(std::move(out));
  }
  return lines;
}

void LoadPriorityWords(TSpellchecker& s, std::string_view list) {
  // Each expanded line is stored lower-cased by the spellchecker's collation.
  for (auto& w : ExpandResourceList(list)) s.PriorityWords.insert(s.Collation().ToLower(w));
}

namespace {
TSpellcheckManager* g_manager = nullptr;
}
TSpellcheckManager& SpellcheckManager() {
  static TSpellcheckManager builtIn;
  // The installed manager is not owned here; clearing it falls back to the built-in one.
  return g_manager ? *g_manager : builtIn;
}
void SetSpellcheckManager(TSpellcheckManager* manager) { g_manager = manager; }
