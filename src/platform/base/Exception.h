#pragma once

#include <stdexcept>
#include <string>

// Errors raised by the platform layer; what() holds a message fit to log or show.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value could not be converted (a bad date, a bad number, a bad format specifier).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be read or written.
class EFileError : public Exception {
 public:
  using Exception::Exception;
};
