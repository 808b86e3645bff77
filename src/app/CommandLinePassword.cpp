/*
 * Supplies one stored password to every encryption prompt, read either from a descriptor line or
 * from an environment variable. Load must run before any prompt. AskOpen and AskSave both hand out
 * the same secret through Give. A wrong password ends the attempt instead of asking again.
 */
#include "app/CommandLinePassword.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool TCommandLinePassword::Load(int fd) {
  if (fd >= 0) {
    // One line, read a byte at a time so nothing after it is taken.
    TSecret line;
    // Only 4096 bytes are kept. A longer line is still read to its end, so later input is not
    // disturbed, but the bytes past the buffer are dropped.
    line.Allocate(4096);
    size_t n = 0;
    for (;;) {
      char c;
      ssize_t got = ::read(fd, &c, 1);
      // A read interrupted by a signal is retried rather than treated as a failure.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        std::fprintf(stderr, "korvelin: cannot read the password from descriptor %d\n", fd);
        return false;
      }
      if (got == 0 || c == '\n') break;
      if (n < line.Size()) line.Data()[n++] = uint8_t(c);
    }
    // A carriage return left by a CRLF line ending is cut off.
    if (n > 0 && line.Data()[n - 1] == '\r') --n;
    password_ = TSecret(line.View().substr(0, n));
    return true;
  }
  if (const char* env = std::getenv("KORVELIN_PASSWORD")) {
    password_ = TSecret(env);
    ::unsetenv("KORVELIN_PASSWORD");
  }
  // Having neither source still succeeds here; the empty password is reported by Give when a
  // document asks for it.
  return true;
}

bool TCommandLinePassword::Give(const std::string& name, TSecret& password) {
  if (password_.Empty()) {
    std::fprintf(stderr,
                 "korvelin: \"%s\" needs a password: give it on a descriptor with --password-fd N or in "
                 "KORVELIN_PASSWORD\n",
                 name.c_str());
    return false;
  }
  password = password_;
  return true;
}

bool TCommandLinePassword::AskOpen(const std::string& name, TSecret& password, bool& rememberForAll) {
  rememberForAll = false;
  return Give(name, password);
}

bool TCommandLinePassword::AskSave(const std::string& name, const TSecret&, TSecret& password, bool& suggest) {
  suggest = false;
  return Give(name, password);
}

bool TCommandLinePassword::RetryWrongPassword(const std::string& name) {
  std::fprintf(stderr, "korvelin: incorrect password for \"%s\"\n", name.c_str());
  return false;
}
