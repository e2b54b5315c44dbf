#include "host/host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace velmora {
namespace {

// The host used when none is installed: the C library's calloc and free
// and the process's standard output. Only a caller that installs no host
// of its own reaches it; the sampler's unreleased blocks then live until
// the process ends.
void* defaultAllocate(void*, std::size_t count, std::size_t size) {
  void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void defaultRelease(void*, void* block) { std::free(block); }
void defaultPrint(void*, const char* text) { std::fputs(text, stdout); }
void defaultRefresh(void*) { std::fflush(stdout); }

const Host kDefaultHost = {nullptr,      defaultAllocate, defaultRelease,
                           defaultPrint, defaultRefresh,  nullptr};

const Host* currentHost = &kDefaultHost;

}  // namespace

ScopedHost::ScopedHost(const Host& host) : previous_(currentHost) {
  currentHost = &host;
}

ScopedHost::~ScopedHost() { currentHost = previous_; }

void* hostCalloc(std::size_t count, std::size_t size) {
  return currentHost->allocateZeroed(currentHost->context, count, size);
}

bool hostInterrupted() {
  return currentHost->interrupted != nullptr && currentHost->interrupted(currentHost->context);
}

void hostFree(void* block) {
  currentHost->release(currentHost->context, block);
}

void hostPrintf(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(length) < sizeof small) {
    va_end(again);
    currentHost->print(currentHost->context, small);
    return;
  }
  std::vector<char> large(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  currentHost->print(currentHost->context, large.data());
}

void hostDrawnow() { currentHost->refresh(currentHost->context); }

}  // namespace velmora
