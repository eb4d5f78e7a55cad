#pragma once

#include <string>

#include "platform/Exception.h"

namespace lumbrel {

// A command that cannot be carried out: reported as one line on standard error, exit status 1.
class EBookError : public Exception {
 public:
  using Exception::Exception;
};

// A command line that does not fit: exit status 2. Command is the command whose line it was,
// empty when the command itself is missing or unknown.
class EUsageError : public Exception {
 public:
  EUsageError(std::string message, std::string command)
      : Exception(std::move(message)), command_(std::move(command)) {}
  const std::string& Command() const { return command_; }

 private:
  std::string command_;
};

}  // namespace lumbrel
