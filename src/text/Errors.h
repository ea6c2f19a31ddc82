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
