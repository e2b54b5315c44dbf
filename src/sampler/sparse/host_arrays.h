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

}  // namespace velmora
