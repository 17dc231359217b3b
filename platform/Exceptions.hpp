/// \file
/// Exception classes of the class library stand-in. Each carries its exact
/// message; out of memory stays std::bad_alloc.
#pragma once

#include <exception>
#include <string>

namespace quorvadel {

class Exception : public std::exception {
public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

/// Stream and filer failures.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};
class EFilerError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EReadError : public EFilerError {
public:
  using EFilerError::EFilerError;
};
class EWriteError : public EFilerError {
public:
  using EFilerError::EFilerError;
};
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

/// Failed open, read, write or close of a byte-wise file.
class EInOutError : public Exception {
public:
  EInOutError(std::string Msg, int ErrorCode) : Exception(std::move(Msg)), FErrorCode(ErrorCode) {}
  int ErrorCode() const noexcept { return FErrorCode; }

private:
  int FErrorCode;
};

/// Text that is not a number of the asked kind.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace quorvadel
