// The test double of MATLAB's MEX library, libmex.dll: the command
// window's text, the warnings, and the error exit, which does not return:
// it jumps back to the host's frame of the call.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mex_doubles.h"

namespace {

std::jmp_buf* errorExit = nullptr;
std::string printed, warning, identifier, message;

// Into text, so that the error exit, which leaves this frame without
// running destructors, holds no string of its own.
void formatInto(std::string& text, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  text.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
}

std::string line;

[[noreturn]] void endCall(const char* id) {
  identifier = id;
  if (errorExit == nullptr) std::abort();
  std::longjmp(*errorExit, 1);
}

}  // namespace

extern "C" {

void velmoraDoubleSetErrorExit(std::jmp_buf* exit) { errorExit = exit; }
const char* velmoraDoubleErrorIdentifier() { return identifier.c_str(); }
const char* velmoraDoubleErrorMessage() { return message.c_str(); }
const char* velmoraDoublePrinted() { return printed.c_str(); }
const char* velmoraDoubleWarning() { return warning.c_str(); }

void velmoraDoubleClearText() {
  printed.clear();
  warning.clear();
  identifier.clear();
  message.clear();
}

int mexPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(line, format, args);
  va_end(args);
  printed += line;
  return static_cast<int>(line.size());
}

int mexEvalString(const char*) { return 0; }

void mexWarnMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(line, format, args);
  warning += std::string(id) + ": " + line + "\n";
  va_end(args);
}

void mexErrMsgTxt(const char* text) {
  message = text;
  endCall("");
}

void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(message, format, args);
  va_end(args);
  endCall(id);
}

}  // extern "C"
