#pragma once

#include <exception>
#include <string>

namespace lumbrel {

// Base of every error the program reports to its user; Message() is the text shown.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace lumbrel
