// The host of a fit from Python: memory from a StandaloneHost, which
// reclaims at its end whatever a stopped run left, and the sampler's report
// handed line by line to a Python callable (None: the report is dropped,
// and the GIL is never taken for it).
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "host/host.h"
#include "python/run_watch.h"
#include "standalone_host/standalone_host.h"

namespace velmora::python {

class PythonHost {
 public:
  // An error raised by onLine goes to watch, which then stops the run.
  PythonHost(pybind11::object onLine, RunWatch& watch);
  PythonHost(const PythonHost&) = delete;
  PythonHost& operator=(const PythonHost&) = delete;

  const Host& host() const { return host_; }
  // Hands over the last line if it had no newline. Needs the GIL.
  void flush();

 private:
  static void* allocate(void* self, std::size_t count, std::size_t size);
  static void release(void* self, void* block);
  static void print(void* self, const char* text);
  static void refresh(void* self);
  void sendLine(const std::string& line);

  StandaloneHost memory_{nullptr};
  Host host_;
  pybind11::object onLine_;
  RunWatch& watch_;
  std::string partialLine_;
};

}  // namespace velmora::python
