// The host of the command-line tool and the tests: memory from the C
// library, text to a stdio stream or into a string. Like MATLAB at the end
// of a MEX call, it reclaims every block still held when it is destroyed,
// so a run leaks nothing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "host/host.h"

namespace velmora {

class StandaloneHost {
 public:
  // Text goes to output; a null output keeps it in captured() instead.
  explicit StandaloneHost(std::FILE* output = stdout);
  ~StandaloneHost();
  StandaloneHost(const StandaloneHost&) = delete;
  StandaloneHost& operator=(const StandaloneHost&) = delete;

  const Host& host() const { return host_; }

  const std::string& captured() const { return captured_; }
  int refreshCount() const { return refreshCount_; }
  // Blocks handed out so far, blocks and bytes held now, and the most
  // bytes held at any one time.
  long allocationCount() const { return allocationCount_; }
  std::size_t blocksHeld() const { return blocks_.size(); }
  std::size_t bytesHeld() const { return bytesHeld_; }
  std::size_t peakBytesHeld() const { return peakBytes_; }

 private:
  static void* allocate(void* self, std::size_t count, std::size_t size);
  static void release(void* self, void* block);
  static void print(void* self, const char* text);
  static void refresh(void* self);

  Host host_;
  std::FILE* output_;
  std::string captured_;
  int refreshCount_ = 0;
  long allocationCount_ = 0;
  std::size_t bytesHeld_ = 0;
  std::size_t peakBytes_ = 0;
  std::unordered_map<void*, std::size_t> blocks_;
};

}  // namespace velmora
