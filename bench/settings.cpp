// Settings: saving and loading every option through the INI file and the
// registry file, as at start-up and shutdown.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/TempFolder.h"
#include "settings/IniFile.h"
#include "settings/OptionsHolder.h"
#include "settings/Registry.h"

namespace {
TOptionEnv Env() {
  TOptionEnv env;
  env.Version = 10605009;
  return env;
}

// Options with full histories and a large format palette, as a long-used installation has.
TOptions Used(const TOptionEnv& env) {
  TOptions o = DefaultOptions(env);
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("/home/u/Documents/letter " + std::to_string(i) + ".rtf");
  o.RecentDocs.Assign(names);
  o.FormatPalette = std::string(200000, 'r');
  o.FR_Find.assign(30, "some text to find");
  return o;
}

void BM_SaveIni(benchmark::State& state) {
  TOptionEnv env = Env();
  TOptions o = Used(env);
  auto path = NewTempPath("bench", "ini");
  for (auto _ : state) {
    TIniFile ini(path, TIniFile::Write);
    ini.RootPath = kSettingsRoot;
    SaveOptions(ini, o, env);
    ini.Commit();
  }
}
BENCHMARK(BM_SaveIni)->Unit(benchmark::kMillisecond);

void BM_LoadIni(benchmark::State& state) {
  TOptionEnv env = Env();
  auto path = NewTempPath("bench", "ini");
  {
    TIniFile ini(path, TIniFile::Write);
    ini.RootPath = kSettingsRoot;
    SaveOptions(ini, Used(env), env);
    ini.Commit();
  }
  for (auto _ : state) {
    TIniFile ini(path, TIniFile::Read);
    ini.RootPath = kSettingsRoot;
    TOptions o;
    LoadOptions(ini, o, env);
    benchmark::DoNotOptimize(o.RunCount);
  }
}
BENCHMARK(BM_LoadIni)->Unit(benchmark::kMillisecond);

void BM_SaveRegistry(benchmark::State& state) {
  TOptionEnv env = Env();
  TOptions o = Used(env);
  auto path = NewTempPath("bench", "ini");
  for (auto _ : state) {
    TRegistryEx reg(path);
    reg.RootPath = kSettingsRoot;
    o.RunCount++;  // something changes every time, so the file is written
    SaveOptions(reg, o, env);
    reg.Commit();
  }
}
BENCHMARK(BM_SaveRegistry)->Unit(benchmark::kMillisecond);
}  // namespace
