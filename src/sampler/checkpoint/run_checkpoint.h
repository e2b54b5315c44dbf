// A run's checkpoint: its whole chain state at an iteration boundary, as a
// list of named sections of bytes, so that each part of the run (the loop,
// an alpha rule's scratch, a kernel's scratch, a front end's samples) writes
// and reads its own. Continuing a run from the checkpoint of its iteration
// k gives the very bits of the run that was never stopped. The core makes
// and reads the sections; how they are stored (a file, its checksum) is the
// front end's affair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmora {

struct IterationView;

// The layout of the sections this build writes; a checkpoint of a later
// layout is refused.
inline constexpr std::uint32_t kCheckpointLayoutVersion = 1;

struct CheckpointSection {
  std::string name;
  std::vector<unsigned char> bytes;
};

struct RunCheckpoint {
  std::vector<CheckpointSection> sections;

  // A section holding count values of a plain type, in this machine's
  // representation. Names are unique: a second put of a name replaces it.
  template <typename T>
  void put(const std::string& name, const T* values, std::size_t count) {
    CheckpointSection& section = sectionNamed(name);
    section.bytes.resize(count * sizeof(T));
    if (count > 0) std::memcpy(section.bytes.data(), values, count * sizeof(T));
  }
  template <typename T>
  void putValue(const std::string& name, const T& value) {
    put(name, &value, 1);
  }

  const CheckpointSection* find(const std::string& name) const;
  // Whether the section exists and holds exactly count values of T.
  template <typename T>
  bool holds(const std::string& name, std::size_t count) const {
    const CheckpointSection* section = find(name);
    return section != nullptr && section->bytes.size() == count * sizeof(T);
  }
  // Copies a section that holds(name, count) into values.
  template <typename T>
  void get(const std::string& name, T* values, std::size_t count) const {
    if (count > 0) std::memcpy(values, find(name)->bytes.data(), count * sizeof(T));
  }
  template <typename T>
  T value(const std::string& name) const {
    T result{};
    get(name, &result, 1);
    return result;
  }

  // The bytes of every section.
  std::size_t byteSize() const;

 private:
  CheckpointSection& sectionNamed(const std::string& name);
};

// Where a run that takes checkpoints (or continues from one) reports to its
// front end. A front end with state of its own (samples it keeps apart)
// adds its sections as the core's are made.
struct CheckpointHooks {
  // Whether the run may be asked for a checkpoint; it then fingerprints
  // the corpus and the configuration once at its start.
  bool enabled = false;
  void* context = nullptr;
  void (*addSections)(void* context, const IterationView& view,
                      RunCheckpoint& checkpoint) = nullptr;
  // A checkpoint to continue from (findResumeError has accepted it), or null.
  const RunCheckpoint* resumeFrom = nullptr;
};

// The run's state after the iteration the view shows, from an observer of
// a run whose CheckpointHooks are enabled. Spread over processes, every
// process calls it after the same iteration: shard 0's process gets the
// checkpoint, and the others, which send it their part, an empty one.
RunCheckpoint captureCheckpoint(const IterationView& view);

// The iterations done and the samples taken at the checkpoint (of an
// accepted checkpoint).
int checkpointIterationsDone(const RunCheckpoint& checkpoint);
int checkpointSamplesTaken(const RunCheckpoint& checkpoint);

}  // namespace velmora
