/*
 * Returns $KORVELIN_CORPUS when set and non-empty, else the built-in folder.
 */
#include "testsupport/Corpus.h"

std::filesystem::path CorpusDir() {
  if (const char* dir = std::getenv("KORVELIN_CORPUS"); dir && *dir) return dir;
  return KORVELIN_CORPUS_DIR;
}
