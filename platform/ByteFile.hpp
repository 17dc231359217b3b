/// \file
/// Untyped byte-wise file access of the run-time library: every failed open,
/// read, write or close raises EInOutError.
#pragma once

#include <cstdint>
#include <string>

namespace quorvadel {

class TByteFile {
public:
  TByteFile() = default;
  ~TByteFile();  // closes a file still open, quietly
  TByteFile(const TByteFile&) = delete;
  TByteFile& operator=(const TByteFile&) = delete;

  void Reset(const std::string& FileName);    // open an existing file for reading
  void Rewrite(const std::string& FileName);  // create or truncate, for writing
  void Close();

  /// Reads exactly Count bytes; a file that ends first raises
  /// "Read beyond end of file".
  void BlockRead(void* Buffer, std::int64_t Count);
  void BlockWrite(const void* Buffer, std::int64_t Count);

  bool IsOpen() const { return FHandle >= 0; }
  std::int64_t FilePos() const;
  /// Size in bytes, or -1 when it cannot be told.
  std::int64_t FileSize() const;

private:
  int FHandle = -1;
};

}  // namespace quorvadel
