/*
 * Serves the run's callbacks through static functions that recover the PythonHost from the context
 * pointer. Printed text gathers in partialLine_ until a newline completes a line. Once the watch
 * holds an error, no further line is sent.
 */
#include "python/python_host.h"

namespace py = pybind11;

namespace velmora::python {

// host_ stores this, so the object must stay at one address while the run uses it.
PythonHost::PythonHost(py::object onLine, RunWatch& watch)
    : host_{this, allocate, release, print, refresh, nullptr},
      onLine_(std::move(onLine)),
      watch_(watch) {}

void* PythonHost::allocate(void* self, std::size_t count, std::size_t size) {
  const Host& memory = static_cast<PythonHost*>(self)->memory_.host();
  return memory.allocateZeroed(memory.context, count, size);
}

void PythonHost::release(void* self, void* block) {
  const Host& memory = static_cast<PythonHost*>(self)->memory_.host();
  memory.release(memory.context, block);
}

void PythonHost::refresh(void*) {}

// The run prints from its own thread with the GIL released.
void PythonHost::print(void* self, const char* text) {
  PythonHost& host = *static_cast<PythonHost*>(self);
  if (host.onLine_.is_none()) return;
  py::gil_scoped_acquire gil;
  host.partialLine_ += text;
  std::size_t end;
  // One text may end several lines or none: "ab\ncd" sends "ab" and keeps "cd".
  while ((end = host.partialLine_.find('\n')) != std::string::npos) {
    const std::string line = host.partialLine_.substr(0, end);
    host.partialLine_.erase(0, end + 1);
    host.sendLine(line);
  }
}

// Takes no GIL itself; the caller must hold it.
void PythonHost::flush() {
  if (partialLine_.empty() || onLine_.is_none()) return;
  sendLine(partialLine_);
  partialLine_.clear();
}

void PythonHost::sendLine(const std::string& line) {
  if (watch_.error) return;
  try {
    onLine_(line);
  } catch (py::error_already_set& raised) {
    watch_.error.emplace(std::move(raised));
  }
}

}  // namespace velmora::python
