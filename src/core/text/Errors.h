// SPDX-License-Identifier: MIT
#pragma once
#include <stdexcept>
#include <string>

// A failure that ends the command in progress and is shown to the user. The message is
// UTF-8, ready for an error box or stderr.
class AppError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field that should hold a decimal integer does not.
class ConversionError : public AppError {
 public:
  using AppError::AppError;
};

// A text that cannot be read, where a command reads several (the two texts compared, the
// texts of a run). The command that knows the texts names the one that failed.
class TextError : public AppError {
 public:
  // `reason` completes "Текст …: " in the message.
  explicit TextError(const std::string& reason, const std::string& name = {})
      : AppError("Текст" + (name.empty() ? std::string() : " " + name) + ": " + reason), reason_(reason) {}

  // The same failure, naming the text ("«a.html»", "3").
  TextError Named(const std::string& name) const { return TextError(reason_, name); }

 private:
  std::string reason_;
};
