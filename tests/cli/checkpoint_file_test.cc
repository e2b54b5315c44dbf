// The checkpoint file: what is written reads back section for section, and
// a file cut short at any length, with any byte changed, or of a later
// version is refused with the message that says so; what is taken for a
// whole checkpoint; the interval option; the quoting of printed paths.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/checkpoint/checkpoint_file.h"
#include "cli/checkpoint/checkpoint_interval.h"
#include "cli/checkpoint/shell_words.h"
#include "cli/input_error.h"

namespace velmora::cli {
namespace {

RunCheckpoint smallCheckpoint() {
  RunCheckpoint checkpoint;
  const std::int32_t topics[5] = {0, 3, 1, 1, 2};
  const double alpha[3] = {0.25, -0.0, 1e-300};
  checkpoint.put("run.tokenTopic", topics, 5);
  checkpoint.put("run.classAlpha", alpha, 3);
  checkpoint.put("empty", alpha, 0);
  return checkpoint;
}

// The message decoding gives, or "" for a file that decodes.
std::string refusalOf(const std::string& bytes) {
  try {
    decodeCheckpoint(bytes, "c.checkpoint");
    return "";
  } catch (const CliError& error) {
    return error.what();
  }
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CheckpointFile, EncodedSectionsDecodeAsTheyWere) {
  const RunCheckpoint original = smallCheckpoint();
  const RunCheckpoint decoded = decodeCheckpoint(encodeCheckpoint(original), "c.checkpoint");
  ASSERT_EQ(decoded.sections.size(), original.sections.size());
  for (std::size_t k = 0; k < original.sections.size(); ++k) {
    EXPECT_EQ(decoded.sections[k].name, original.sections[k].name);
    EXPECT_EQ(decoded.sections[k].bytes, original.sections[k].bytes);
  }
}

TEST(CheckpointFile, WrittenFileIsTheEncodingAndLeavesNoTemporaryFile) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "/written.checkpoint";
  const RunCheckpoint original = smallCheckpoint();
  const CheckpointWriteCost cost = writeCheckpointFile(path, original);
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), encodeCheckpoint(original));
  EXPECT_EQ(cost.bytes, content.str().size());
  // A second write replaces the first whole.
  RunCheckpoint larger = original;
  const double more[4] = {1, 2, 3, 4};
  larger.put("more", more, 4);
  writeCheckpointFile(path, larger);
  EXPECT_EQ(readCheckpointFile(path).sections.size(), larger.sections.size());
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(contains(entry.path().filename().string(), ".written.checkpoint.tmp-"))
        << entry.path();
}

// What a writer killed half-way leaves goes at the next run's start; the
// checkpoint itself stays.
TEST(CheckpointFile, LeftoverTemporaryFilesAreRemoved) {
  const std::string dir = ::testing::TempDir() + "/leftovers-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/run.checkpoint";
  writeCheckpointFile(path, smallCheckpoint());
  const std::string leftover = dir + "/.run.checkpoint.tmp-Ab12Cd";
  const std::string other = dir + "/.other.checkpoint.tmp-Ab12Cd";
  std::ofstream(leftover) << "half";
  std::ofstream(other) << "not this run's";
  removeLeftoverCheckpointFiles(path);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(readCheckpointFile(path).sections.size(), smallCheckpoint().sections.size());
  std::filesystem::remove_all(dir);
}

TEST(CheckpointFile, EveryShorterLengthIsRefusedAsTruncated) {
  const std::string bytes = encodeCheckpoint(smallCheckpoint());
  EXPECT_TRUE(contains(refusalOf(""), "is empty"));
  for (std::size_t length = 1; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(contains(refusalOf(bytes.substr(0, length)), "the checkpoint is truncated"))
        << refusalOf(bytes.substr(0, length));
  }
}

// A byte changed anywhere is refused: in the mark as no checkpoint, in the
// length as cut short or run on, anywhere else by the checksum.
TEST(CheckpointFile, EveryFlippedByteIsRefused) {
  const std::string bytes = encodeCheckpoint(smallCheckpoint());
  for (std::size_t at = 0; at < bytes.size(); ++at)
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(::testing::Message() << "byte " << at << " ^ " << int(flip));
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      const std::string refusal = refusalOf(changed);
      if (at < 8)
        EXPECT_TRUE(contains(refusal, "is not a velmora checkpoint")) << refusal;
      else if (at >= 16 && at < 24)
        EXPECT_TRUE(contains(refusal, "truncated") || contains(refusal, "past its end"))
            << refusal;
      else
        EXPECT_TRUE(contains(refusal, "its checksum does not match")) << refusal;
    }
}

TEST(CheckpointFile, OtherFilesAndLaterVersionsAreRefused) {
  EXPECT_TRUE(contains(refusalOf("PK\x03\x04 not ours at all"), "is not a velmora checkpoint"));
  std::string later = encodeCheckpoint(smallCheckpoint());
  const std::uint32_t version = kCheckpointFileVersion + 1;
  std::memcpy(later.data() + 8, &version, 4);
  const std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(later.data()), later.size() - 4));
  std::memcpy(later.data() + later.size() - 4, &crc, 4);
  EXPECT_TRUE(contains(refusalOf(later), "was written by a later version of velmora"))
      << refusalOf(later);
  try {
    readCheckpointFile(::testing::TempDir() + "/no-such.checkpoint");
    ADD_FAILURE() << "read a missing file";
  } catch (const CliError& error) {
    EXPECT_TRUE(contains(error.what(), "cannot read the checkpoint"));
  }
}

// What fit --force may remove as a checkpoint: a whole one, found without
// reading it into memory; anything else, said how.
TEST(CheckpointFile, OnlyAWholeCheckpointIsTakenForOne) {
  const std::string dir = ::testing::TempDir() + "/whole-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/run.checkpoint";
  const std::string bytes = encodeCheckpoint(smallCheckpoint());
  const auto whyNotWith = [&path](const std::string& content) {
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << content;
    return whyNotWholeCheckpoint(path);
  };
  EXPECT_EQ(whyNotWith(bytes), "");
  EXPECT_EQ(whyNotWith("my own notes\n"), "is not a velmora checkpoint");
  EXPECT_EQ(whyNotWith(""), "is not a velmora checkpoint");
  for (std::size_t length = 8; length < bytes.size(); ++length)
    EXPECT_TRUE(contains(whyNotWith(bytes.substr(0, length)), "is not a whole velmora checkpoint"))
        << length;
  EXPECT_TRUE(contains(whyNotWith(bytes + "x"), "its length is not the one its header gives"));
  for (std::size_t at = 24; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    EXPECT_TRUE(contains(whyNotWith(changed), "its checksum does not match")) << at;
  }
  const std::string link = dir + "/link.checkpoint";
  std::filesystem::remove(link);
  whyNotWith(bytes);
  std::filesystem::create_symlink(path, link);
  EXPECT_EQ(whyNotWholeCheckpoint(link), "is a symbolic link");
  EXPECT_EQ(whyNotWholeCheckpoint(dir), "is not a regular file");
  EXPECT_TRUE(contains(whyNotWholeCheckpoint(dir + "/missing.checkpoint"), "cannot be read"));
  std::filesystem::remove_all(dir);
}

// A path printed as a command reads back through the shell unchanged.
TEST(ShellWord, EveryPathReadsBackThroughTheShell) {
  const struct {
    const char* path;
    const char* word;
  } cases[] = {
      {"out", "out"},
      {"runs/2024-01_a.b", "runs/2024-01_a.b"},
      {"my results", "'my results'"},
      {"it's", "'it'\\''s'"},
      {"$HOME/*; rm -rf x", "'$HOME/*; rm -rf x'"},
      {"-o", "./-o"},
      {"-my run", "'./-my run'"},
      {"", "''"},
      {"tab\there\nnewline", "'tab\there\nnewline'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(shellWord(c.path), c.word);
    const std::string command = "printf '%s' " + shellWord(c.path);
    std::FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) read.append(buffer, n);
    EXPECT_EQ(::pclose(shell), 0);
    const std::string expected = c.path[0] == '-' ? std::string("./") + c.path : c.path;
    EXPECT_EQ(read, expected);
  }
  EXPECT_EQ(resumeCommandFor("my results"), "velmora resume 'my results'");
}

TEST(CheckpointInterval, ReadsIterationsTimesAndOff) {
  struct Case {
    const char* text;
    CheckpointInterval::Kind kind;
    long long amount;
  };
  const Case cases[] = {
      {"off", CheckpointInterval::Kind::kOff, 0},
      {"0", CheckpointInterval::Kind::kOff, 0},
      {"0m", CheckpointInterval::Kind::kOff, 0},
      {"25", CheckpointInterval::Kind::kIterations, 25},
      {"30s", CheckpointInterval::Kind::kSeconds, 30},
      {"10m", CheckpointInterval::Kind::kSeconds, 600},
      {"2h", CheckpointInterval::Kind::kSeconds, 7200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CheckpointInterval interval = parseCheckpointInterval(c.text);
    EXPECT_EQ(interval.kind, c.kind);
    EXPECT_EQ(interval.amount, c.amount);
  }
  for (const char* bad : {"", "m", "-1", "10x", "1.5m", "ten", "9999999999"})
    EXPECT_THROW(parseCheckpointInterval(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace velmora::cli
