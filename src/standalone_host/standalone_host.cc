#include "standalone_host/standalone_host.h"

#include <cstdlib>
#include <new>

namespace velmora {

StandaloneHost::StandaloneHost(std::FILE* output)
    : host_{this, &StandaloneHost::allocate, &StandaloneHost::release,
            &StandaloneHost::print, &StandaloneHost::refresh, nullptr},
      output_(output) {}

StandaloneHost::~StandaloneHost() {
  for (auto& entry : blocks_) std::free(entry.first);
}

void* StandaloneHost::allocate(void* self, std::size_t count,
                               std::size_t size) {
  auto* host = static_cast<StandaloneHost*>(self);
  if (size != 0 && count > static_cast<std::size_t>(-1) / size)
    throw std::bad_alloc();
  const std::size_t bytes = count * size;
  // A zero-length block is still a distinct block, as from mxCalloc.
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (block == nullptr) throw std::bad_alloc();
  host->blocks_.emplace(block, bytes);
  ++host->allocationCount_;
  host->bytesHeld_ += bytes;
  if (host->bytesHeld_ > host->peakBytes_) host->peakBytes_ = host->bytesHeld_;
  return block;
}

void StandaloneHost::release(void* self, void* block) {
  auto* host = static_cast<StandaloneHost*>(self);
  auto found = host->blocks_.find(block);
  if (found == host->blocks_.end()) return;
  host->bytesHeld_ -= found->second;
  host->blocks_.erase(found);
  std::free(block);
}

void StandaloneHost::print(void* self, const char* text) {
  auto* host = static_cast<StandaloneHost*>(self);
  if (host->output_ != nullptr)
    std::fputs(text, host->output_);
  else
    host->captured_ += text;
}

void StandaloneHost::refresh(void* self) {
  auto* host = static_cast<StandaloneHost*>(self);
  ++host->refreshCount_;
  if (host->output_ != nullptr) std::fflush(host->output_);
}

}  // namespace velmora
