// A run's checkpoint on disk: the sections of the core (and the tool's
// own), framed with a version number and zlib's crc32, written whole or
// not at all: to a hidden temporary file beside the target, flushed to
// disk, renamed over the target, and the directory flushed, so that a
// crash while writing leaves the previous checkpoint as it was.
//
//   "VLMRCKPT"  u32 format version  u32 section count  u64 payload bytes
//   per section: u32 name bytes, the name, u64 value bytes, the values
//   u32 crc32 of everything before it
//
// Numbers in this machine's byte order (x86-64 and 32-bit x86: little-endian).
#pragma once

#include <cstdint>
#include <string>

#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora::cli {

inline constexpr std::uint32_t kCheckpointFileVersion = 1;

// The file's bytes and what writing took, for the cost figures.
struct CheckpointWriteCost {
  std::uint64_t bytes = 0;
  double seconds = 0.0;
};

// Throws CliError naming the file when it cannot be written; the previous
// file at path is then untouched.
CheckpointWriteCost writeCheckpointFile(const std::string& path, const RunCheckpoint& checkpoint);

// Throws CliError naming the file and what is wrong: missing, empty, not a
// checkpoint, truncated, corrupted (its checksum), of a later version.
RunCheckpoint readCheckpointFile(const std::string& path);
// The same from bytes in memory, a file's content; path for the messages.
RunCheckpoint decodeCheckpoint(const std::string& bytes, const std::string& path);
std::string encodeCheckpoint(const RunCheckpoint& checkpoint);

// Why the file at path is not a whole velmora checkpoint (a regular file,
// not a link, with the magic, the length its header gives and a checksum
// that matches), in words that follow its name ("is not a velmora
// checkpoint"), or "" for one. Read in pieces, so a large one costs no
// memory.
std::string whyNotWholeCheckpoint(const std::string& path);

// Removes the temporary files a killed writer left beside path.
void removeLeftoverCheckpointFiles(const std::string& path);

}  // namespace velmora::cli
