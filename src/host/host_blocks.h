// Blocks from the host that go back together: a group of scratch arrays of
// one lifetime takes each of its blocks through allocate() and gives them
// all back with release(), so that no list of blocks is kept by hand.
//
// A plain member with no destructor: where a host ends a call early (an
// error exit or an interrupt in MATLAB skips destructors), the host
// reclaims the blocks itself, as it does every block of hostCalloc.
#pragma once

#include <cstddef>

namespace velmora {

class HostBlocks {
 public:
  // count zero-filled values of T from the host.
  template <typename T>
  T* allocate(long long count) {
    return static_cast<T*>(allocateZeroed(static_cast<std::size_t>(count), sizeof(T)));
  }
  void* allocateZeroed(std::size_t count, std::size_t size);

  // Gives back every block allocated since the last release.
  void release();

  int blockCount() const { return count_; }

 private:
  void** held_ = nullptr;  // from the host too
  int count_ = 0;
  int capacity_ = 0;
};

// Gives back a group's blocks and resets the group to its empty state.
// Each group is a struct with a HostBlocks member named blocks whose other
// members default to their empty values.
template <typename Group>
void releaseGroup(Group& group) {
  group.blocks.release();
  group = Group{};
}

}  // namespace velmora
