// The services the sampler needs of its host: zero-filled allocation and its
// release, formatted printing to the host's output, the "drawnow;"
// refresh, and whether the user has asked the run to stop. The sampler reaches them only through the free functions below,
// which forward to the host installed for the current run; it never sees
// which host that is.
#pragma once

#include <cstddef>

namespace velmora {

struct Host {
  void* context;
  // A zero-filled block of count * size bytes. It must not return null.
  void* (*allocateZeroed)(void* context, std::size_t count, std::size_t size);
  void (*release)(void* context, void* block);
  // Shows text that is already formatted.
  void (*print)(void* context, const char* text);
  // Lets the host show pending output at once ("drawnow;").
  void (*refresh)(void* context);
  // Whether the user has interrupted the call (Ctrl-C in MATLAB or Octave),
  // asked once an iteration; the run then stops after that iteration's
  // sweep and gives back its scratch. Null: never.
  bool (*interrupted)(void* context) = nullptr;
};

// Installs a host for the lifetime of this object and restores the one
// that was installed before. Runs do not nest across threads: the system
// has one thread.
class ScopedHost {
 public:
  explicit ScopedHost(const Host& host);
  ~ScopedHost();
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  const Host* previous_;
};

void* hostCalloc(std::size_t count, std::size_t size);
void hostFree(void* block);
void hostPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void hostDrawnow();
bool hostInterrupted();

}  // namespace velmora
