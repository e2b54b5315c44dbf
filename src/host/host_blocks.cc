/*
 * Records each block handed out in a growing table, so that one release frees them all and leaves
 * the object ready for reuse.
 */
#include "host/host_blocks.h"

#include "host/host.h"

namespace velmora {

void* HostBlocks::allocateZeroed(std::size_t count, std::size_t size) {
  // Growing first, 16 then 32 then 64 slots, guarantees the new block a place to be recorded.
  if (count_ == capacity_) {
    const int capacity = capacity_ == 0 ? 16 : 2 * capacity_;
    void** held = static_cast<void**>(
        hostCalloc(static_cast<std::size_t>(capacity), sizeof(void*)));
    for (int i = 0; i < count_; ++i) held[i] = held_[i];
    if (held_ != nullptr) hostFree(held_);
    held_ = held;
    capacity_ = capacity;
  }
  void* block = hostCalloc(count, size);
  held_[count_++] = block;
  return block;
}

void HostBlocks::release() {
  for (int i = 0; i < count_; ++i) hostFree(held_[i]);
  if (held_ != nullptr) hostFree(held_);
  held_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

}  // namespace velmora
