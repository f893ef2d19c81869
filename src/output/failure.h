// Failures that end one check (or, outside a check, the program).
//
// The runner shows a caught failure as its class name, ": " and its message,
// so each failure kind carries a fixed class name of its own.
#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

class Failure : public std::runtime_error {
 public:
  Failure(const char* className, const std::string& message)
      : std::runtime_error(message), className_(className) {}
  const char* ClassName() const { return className_; }

 private:
  const char* className_;
};

// A write to standard output that the system refused.
class InOutError : public Failure {
 public:
  explicit InOutError(const std::string& message) : Failure("InOutError", message) {}
};

// A block that could not be allocated.
class OutOfMemory : public Failure {
 public:
  OutOfMemory() : Failure("OutOfMemory", "Out of memory") {}
};

}  // namespace velmora
