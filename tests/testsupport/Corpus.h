#pragma once
// The corpus of real documents written by other programs: ../shared/corpus
// beside the clone, or the folder $KORVELIN_CORPUS names. A fresh clone of
// the project alone has none: tests that need it skip, unless CI is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

std::filesystem::path CorpusDir();

// At the top of a test that reads the corpus.
#define KORVELIN_NEED_CORPUS()                                                        \
  do {                                                                                \
    if (!std::filesystem::is_directory(CorpusDir())) {                                \
      const std::string why_ = "corpus not found at " + CorpusDir().string();         \
      if (std::getenv("CI")) FAIL() << why_;                                          \
      GTEST_SKIP() << why_;                                                           \
    }                                                                                 \
  } while (0)
