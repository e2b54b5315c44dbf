// Blocks of the partitioned samplers come from the host, as every block of
// a run does, so that an interrupted MEX call loses none of them. They are
// allocated and released on the calling thread only: the host has one.
#pragma once

#include <cstddef>

#include "host/host.h"

namespace velmora {

template <typename T>
T* allocateHostArray(long long count) {
  return static_cast<T*>(hostCalloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(T)));
}

template <typename T>
void releaseHostArray(T*& block) {
  if (block != nullptr) hostFree(block);
  block = nullptr;
}

// One host block carved into arrays that each start on a cache line of
// their own with an empty line after them, so that what one thread writes
// never shares a line with what another writes. Reserve every array's
// bytes first (reserveLines), then allocate and take them.
inline constexpr std::size_t kLineBytes = 64;

struct LineBlock {
  std::size_t bytes = 0;
  void* raw = nullptr;
  char* next = nullptr;
};

template <typename T>
void reserveLines(LineBlock& block, long long count) {
  const std::size_t bytes = static_cast<std::size_t>(count > 0 ? count : 0) * sizeof(T);
  block.bytes += (bytes + kLineBytes - 1) / kLineBytes * kLineBytes + kLineBytes;
}

inline void allocateLines(LineBlock& block) {
  block.raw = hostCalloc(block.bytes + kLineBytes, 1);
  const std::size_t address = reinterpret_cast<std::size_t>(block.raw);
  block.next = static_cast<char*>(block.raw) + (kLineBytes - address % kLineBytes) % kLineBytes;
}

template <typename T>
T* takeLines(LineBlock& block, long long count) {
  T* array = reinterpret_cast<T*>(block.next);
  const std::size_t bytes = static_cast<std::size_t>(count > 0 ? count : 0) * sizeof(T);
  block.next += (bytes + kLineBytes - 1) / kLineBytes * kLineBytes + kLineBytes;
  return array;
}

inline void releaseLines(LineBlock& block) {
  if (block.raw != nullptr) hostFree(block.raw);
  block = LineBlock{};
}

}  // namespace velmora
