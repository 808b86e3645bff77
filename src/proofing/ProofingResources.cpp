/*
 * Serves named word lists from one folder through a process-wide cache guarded by g_lock, and runs
 * proofing start-up in a fixed order.
 */
#include "proofing/ProofingResources.h"

#include <fstream>
#include <map>
#include <mutex>

#include "proofing/Autocorrect.h"
#include "proofing/Hyphenation.h"
#include "proofing/SpellcheckManager.h"

namespace {
std::mutex g_lock;
std::filesystem::path g_folder;
// Map entries stay in place until SetProofingResourceFolder clears the map, so returned views stay
// valid until then.
std::map<std::string, std::string> g_cache;
constexpr std::streamoff kMaxList = 16 << 20;
}  // namespace

void SetProofingResourceFolder(const std::filesystem::path& folder) {
  std::lock_guard<std::mutex> g(g_lock);
  g_folder = folder;
  g_cache.clear();
}

std::string_view ProofingResource(const std::string& name) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_cache.find(name);
  if (it != g_cache.end()) return it->second;
  std::string text;
  // A name containing '/' or a missing, empty or oversized file caches "", so it is not read
  // again.
  if (!g_folder.empty() && name.find('/') == std::string::npos) {
    std::ifstream in(g_folder / name, std::ios::binary);
    if (in) {
      in.seekg(0, std::ios::end);
      auto size = in.tellg();
      if (size > 0 && size < kMaxList) {
        text.resize(size_t(size));
        in.seekg(0);
        in.read(text.data(), size);
      }
    }
  }
  return g_cache.emplace(name, std::move(text)).first->second;
}

// Shipped spellcheckers are copied before the folder is loaded, and flags are set after loading.
void InstallProofing(const std::filesystem::path& sharedData, const std::filesystem::path& spellcheckFolder,
                     int32_t flags2) {
  SetProofingResourceFolder(sharedData / "Proofing");
  TSpellcheckManager::InstallShipped(sharedData / "Spellcheck", spellcheckFolder);
  SpellcheckManager().LoadFolder(spellcheckFolder);
  SpellcheckManager().SetFlags(flags2);
  InstallHyphenation(sharedData);
  InstallAutocorrect();
}
