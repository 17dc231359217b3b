#include "platform/MirroredMemory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <limits>
#include <numeric>

namespace quorvadel {

TMirroredBlock::~TMirroredBlock() { Release(); }

void TMirroredBlock::Release() {
  if (FData != nullptr) munmap(FData, 2 * FBytes);
  FData = nullptr;
  FBytes = 0;
}

bool TMirroredBlock::Allocate(std::size_t Bytes, std::size_t Granule) {
  Release();
  const long Page = sysconf(_SC_PAGESIZE);
  if (Page <= 0 || Granule == 0 || Bytes == 0) return false;
  const std::size_t Unit = std::lcm(static_cast<std::size_t>(Page), Granule);
  if (Bytes > std::numeric_limits<std::size_t>::max() / 4 - Unit) return false;
  const std::size_t Size = (Bytes + Unit - 1) / Unit * Unit;
  // One file's pages behind two adjacent views of it.
  const int File = memfd_create("quorvadel-ring", MFD_CLOEXEC);
  if (File < 0) return false;
  bool Ok = ftruncate(File, static_cast<off_t>(Size)) == 0;
  void* Base = Ok ? mmap(nullptr, 2 * Size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
  Ok = Base != MAP_FAILED;
  if (Ok) {
    auto* Low = static_cast<std::uint8_t*>(Base);
    Ok = mmap(Low, Size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, File, 0) != MAP_FAILED &&
         mmap(Low + Size, Size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, File, 0) != MAP_FAILED;
    if (!Ok) munmap(Base, 2 * Size);
  }
  close(File);
  if (!Ok) return false;
  // The views are shared mappings: a forked child would write into the
  // parent's records. It gets none of them instead.
  madvise(Base, 2 * Size, MADV_DONTFORK);
  FData = static_cast<std::uint8_t*>(Base);
  FBytes = Size;
  return true;
}

}  // namespace quorvadel
