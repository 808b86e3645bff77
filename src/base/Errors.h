#pragma once
// Exceptions of the program: every failure carries a message for the user;
// TAbort ends an action quietly.
#include <stdexcept>
#include <string>

class TError : public std::runtime_error {
 public:
  explicit TError(const std::string& message) : std::runtime_error(message) {}
};

// Malformed or truncated outside data (files, clipboard, settings).
class TDataError : public TError {
 public:
  using TError::TError;
};

// Ends the current action without a message.
class TAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// Operation asked of a part of the program that is not built yet.
class TNotAvailable : public TError {
 public:
  using TError::TError;
};
