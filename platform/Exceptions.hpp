/// \file
/// Exception classes of the class library stand-in. Each carries its exact
/// message; out of memory stays std::bad_alloc.
#pragma once

#include <exception>
#include <string>

namespace quorvadel {

/// Root of the library's exceptions: a message and nothing else.
class Exception : public std::exception {
public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  /// The same text as what(), for callers that want a std::string.
  const std::string& Message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

/// Stream and filer failures.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};
/// A component stream that cannot be read or written.
class EFilerError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
/// Reading ran short or met a value of the wrong type ("Stream read error",
/// "Invalid property value").
class EReadError : public EFilerError {
public:
  using EFilerError::EFilerError;
};
/// A write that stored fewer bytes than asked ("Stream write error"), or a
/// bitmap file that could not be written completely.
class EWriteError : public EFilerError {
public:
  using EFilerError::EFilerError;
};
/// A file stream could not open an existing file ("Cannot open file ...").
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
/// A file could not be created or truncated ("Cannot create file ...").
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

/// Failed open, read, write or close of a byte-wise file.
class EInOutError : public Exception {
public:
  EInOutError(std::string Msg, int ErrorCode) : Exception(std::move(Msg)), FErrorCode(ErrorCode) {}
  /// The classic I/O error code: 2 file not found, 3 path not found,
  /// 5 access denied, 100 read beyond end, 101 disk full, 103 file not
  /// open; any other failure carries its errno.
  int ErrorCode() const noexcept { return FErrorCode; }

private:
  int FErrorCode;
};

/// Text that is not a number of the asked kind, or an Assign between
/// persistent objects that cannot take each other.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace quorvadel
