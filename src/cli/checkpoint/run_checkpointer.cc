#include "cli/checkpoint/run_checkpointer.h"

#include <cstdio>
#include <utility>

#include "cli/checkpoint/gentle_interrupts.h"
#include "cli/input_error.h"

namespace velmora::cli {
namespace {

const char* const kArgumentsSection = "tool.fitArguments";
const char* const kDirectorySection = "tool.directory";
const char* const kInputsSection = "tool.inputDigest";

// The arguments one after the other, each ended by a NUL.
std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += argument + '\0';
  return text;
}

}  // namespace

void addToolSections(const ToolSections& tool, RunCheckpoint& checkpoint) {
  const std::string arguments = joined(tool.fitArguments);
  checkpoint.put(kArgumentsSection, arguments.data(), arguments.size());
  checkpoint.put(kDirectorySection, tool.directory.data(), tool.directory.size());
  checkpoint.put(kInputsSection, tool.inputDigest.data(), tool.inputDigest.size());
}

ToolSections readToolSections(const RunCheckpoint& checkpoint, const std::string& path) {
  const CheckpointSection* arguments = checkpoint.find(kArgumentsSection);
  const CheckpointSection* directory = checkpoint.find(kDirectorySection);
  const CheckpointSection* inputs = checkpoint.find(kInputsSection);
  if (arguments == nullptr || directory == nullptr || inputs == nullptr)
    throw CliError(path + ": the checkpoint holds no command line to resume (it was not "
                          "written by velmora fit)");
  ToolSections tool;
  tool.directory.assign(directory->bytes.begin(), directory->bytes.end());
  tool.inputDigest.assign(inputs->bytes.begin(), inputs->bytes.end());
  std::string current;
  for (unsigned char byte : arguments->bytes) {
    if (byte == 0) {
      tool.fitArguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(byte);
    }
  }
  return tool;
}

std::string checkpointPathFor(const std::string& outputDir) {
  std::string path = outputDir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path + ".checkpoint";
}

RunCheckpointer::RunCheckpointer(std::string path, CheckpointInterval every, ToolSections tool,
                                 const PartitionExchange* exchange, bool writes)
    : path_(std::move(path)),
      every_(every),
      tool_(std::move(tool)),
      exchange_(exchange),
      writes_(writes),
      last_(std::chrono::steady_clock::now()) {}

RunCheckpointer::RunCheckpointer(std::string path, CheckpointInterval every)
    : path_(std::move(path)),
      every_(every),
      exchange_(nullptr),
      writes_(true),
      last_(std::chrono::steady_clock::now()) {}

// Measured by shard 0's process alone, so that every process writes its
// part of the same checkpoint.
bool RunCheckpointer::timeHasCome() const {
  const bool come = std::chrono::steady_clock::now() - last_ >= std::chrono::seconds(every_.amount);
  if (exchange_ == nullptr) return come;
  return exchange_->valueOfShardZero(exchange_->context, come ? 1 : 0) != 0;
}

// The last iteration needs none: the results follow at once.
bool RunCheckpointer::due(const IterationView& view) const {
  if (view.iteration + 1 >= view.totalIterations) return false;
  switch (every_.kind) {
    case CheckpointInterval::Kind::kOff: return false;
    case CheckpointInterval::Kind::kIterations: return (view.iteration + 1) % every_.amount == 0;
    case CheckpointInterval::Kind::kSeconds: return timeHasCome();
  }
  return false;
}

// A checkpoint that cannot be written leaves the one before; the run goes
// on. A process that writes no file sends its part of the state.
bool RunCheckpointer::write(const IterationView& view) {
  const auto start = std::chrono::steady_clock::now();
  RunCheckpoint checkpoint = captureCheckpoint(view);
  if (!writes_) return true;
  if (tool_) addToolSections(*tool_, checkpoint);
  try {
    CheckpointWriteCost cost = writeCheckpointFile(path_, checkpoint);
    cost.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    costs_.push_back(cost);
    ++written_;
    last_ = std::chrono::steady_clock::now();
    return true;
  } catch (const CliError& error) {
    std::fprintf(stderr, "velmora: warning: %s; the run goes on\n", error.what());
    return false;
  }
}

bool RunCheckpointer::after(void* context, const IterationView& view) {
  auto& self = *static_cast<RunCheckpointer*>(context);
  if (self.first_.afterIteration != nullptr &&
      !self.first_.afterIteration(self.first_.context, view))
    return false;
  self.iterationsDone_ = view.iteration + 1;
  self.totalIterations_ = view.totalIterations;
  const int signal = GentleInterrupts::requested();
  if (signal != 0 && self.iterationsDone_ < view.totalIterations) {
    self.stopAfter(view, signal);
    return false;
  }
  if (self.due(view)) self.write(view);
  return true;
}

void RunCheckpointer::stopAfter(const IterationView& view, int signal) {
  iterationsDone_ = view.iteration + 1;
  totalIterations_ = view.totalIterations;
  stoppedBy_ = signal;
  if (!every_.off()) write(view);
}

}  // namespace velmora::cli
