#pragma once
// Version: major*10000000 + minor*100000 + release*1000 + build.
constexpr int kVersionNumber = 10605009;
constexpr const char* kApplicationTitle = "Korvelin 1.6";
constexpr const char* kRegistryRoot = "\\Software\\Korvelin Word Processor\\";
