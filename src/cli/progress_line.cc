#include "cli/progress_line.h"

#include <cstdio>

namespace velmora::cli {

ProgressHost::ProgressHost(RunSchedule schedule, bool quiet, bool showLiveLine,
                           std::FILE* liveOutput, bool samplerText)
    : memory_(stdout),
      host_{this, &ProgressHost::allocate, &ProgressHost::release,
            &ProgressHost::print, &ProgressHost::refresh, nullptr},
      schedule_(schedule),
      quiet_(quiet),
      samplerText_(samplerText),
      showLiveLine_(showLiveLine && !quiet),
      liveOutput_(liveOutput),
      start_(std::chrono::steady_clock::now()) {}

ProgressHost::~ProgressHost() { finish(); }

void ProgressHost::finish() { erase(); }

void* ProgressHost::allocate(void* self, std::size_t count, std::size_t size) {
  const Host& memory = static_cast<ProgressHost*>(self)->memory_.host();
  return memory.allocateZeroed(memory.context, count, size);
}

void ProgressHost::release(void* self, void* block) {
  const Host& memory = static_cast<ProgressHost*>(self)->memory_.host();
  memory.release(memory.context, block);
}

void ProgressHost::print(void* self, const char* text) {
  auto* host = static_cast<ProgressHost*>(self);
  if (host->quiet_ || !host->samplerText_) return;
  host->erase();
  const Host& output = host->memory_.host();
  output.print(output.context, text);
  host->notice(text);
}

void ProgressHost::refresh(void* self) {
  auto* host = static_cast<ProgressHost*>(self);
  if (host->quiet_ || !host->samplerText_) return;
  const Host& output = host->memory_.host();
  output.refresh(output.context);
  host->draw();
}

// Reads the progress out of the sampler's own report lines.
void ProgressHost::notice(const char* text) {
  int count = 0;
  int total = 0;
  if (std::sscanf(text, "Burnin iteration: %d/%d", &count, &total) == 2) {
    phase_ = "burn-in";
    noteDone(count + 1L);
  } else if (std::sscanf(text, "Obtain sample: %d/%d", &count, &total) == 2) {
    phase_ = "sampling";
    const long lag = schedule_.LAG;
    const long firstSample = (schedule_.N + lag - 1) / lag * lag;
    noteDone(firstSample + (count - 1L) * lag + 1);
  }
}

// The first iteration seen tells where a resumed run began.
void ProgressHost::noteDone(long done) {
  if (doneBefore_ < 0) doneBefore_ = done - 1;
  done_ = done;
}

void ProgressHost::progress(long done, const char* phase) {
  noteDone(done);
  phase_ = phase;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrawn_ < std::chrono::milliseconds(200)) return;
  lastDrawn_ = now;
  draw();
}

void ProgressHost::printLine(const std::string& line) {
  if (quiet_) return;
  erase();
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ProgressHost::draw() {
  if (!showLiveLine_ || done_ == 0) return;
  const long total = schedule_.N + static_cast<long>(schedule_.NS) * schedule_.LAG;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const long doneHere = done_ - (doneBefore_ < 0 ? 0 : doneBefore_);
  const double left = doneHere <= 0 ? 0.0
                                    : elapsed / static_cast<double>(doneHere) *
                                          static_cast<double>(total - done_);
  // The phase's own count, as the report's lines give it.
  const bool sampling = std::string(phase_) == "sampling";
  const long inPhase = sampling ? done_ - schedule_.N : done_;
  const long phaseLength = sampling ? total - schedule_.N : schedule_.N;
  std::fprintf(liveOutput_, "\rvelmora: %s %ld/%ld (iteration %ld/%ld), about %s left\x1b[K",
               phase_, inPhase, phaseLength, done_, total, formatDuration(left).c_str());
  std::fflush(liveOutput_);
  lineShown_ = true;
}

void ProgressHost::erase() {
  if (!lineShown_) return;
  std::fputs("\r\x1b[K", liveOutput_);
  std::fflush(liveOutput_);
  lineShown_ = false;
}

std::string formatDuration(double seconds) {
  const long whole = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace velmora::cli
