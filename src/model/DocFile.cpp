/*
 * Releases the open descriptor and deletes any temporary copy; repeat calls do nothing.
 */
#include "model/DocFile.h"

#include <unistd.h>

void TDocFile::Close() {
  if (Handle >= 0) {
    ::close(Handle);
    Handle = -1;
  }
  if (!TempCopy.empty()) {
    std::error_code ec;
    std::filesystem::remove(TempCopy, ec);
    TempCopy.clear();
  }
}
