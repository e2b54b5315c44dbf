/*
 * Cuts a decompressed stream into checked lines through one buffer. next() looks for an LF from
 * begin_ on and calls readMore() until one turns up or the stream ends, with checkLineFits() ahead
 * of each read. Bytes before begin_ have been returned already and are dropped at the next read.
 */
#include "cli/read/gzip_line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cli/read/line_reader.h"

namespace velmora::cli {
namespace {

constexpr int kChunk = 1 << 16;
// A line is held in the buffer, grown by doubling, and copied out: at most
// four times its bytes.
constexpr std::uint64_t kBytesPerLineByte = 4;

}  // namespace

GzipLineReader::GzipLineReader(const std::string& path) : path_(path) {
  checkIsReadableFile(path);
  file_ = gzopen(path.c_str(), "rb");
  if (file_ == nullptr)
    failAt({path, 0}, std::string("cannot open: ") + std::strerror(errno));
  gzbuffer(file_, kChunk);
}

GzipLineReader::~GzipLineReader() {
  if (file_ != nullptr) gzclose_r(file_);
}

void GzipLineReader::failOnStreamError() {
  int code = Z_OK;
  const char* message = gzerror(file_, &code);
  failAt({path_, lineNumber_ + 1},
         std::string("cannot read the compressed file: ") +
             (code == Z_ERRNO ? std::strerror(errno) : message) +
             " (the file is damaged or cut short)");
}

bool GzipLineReader::readMore() {
  buffer_.erase(0, begin_);
  begin_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kChunk);
  const int got = gzread(file_, &buffer_[kept], kChunk);
  int code = Z_OK;
  gzerror(file_, &code);
  // A stream cut short gives its bytes and then Z_BUF_ERROR, not -1.
  if (got < 0 || code != Z_OK) failOnStreamError();
  buffer_.resize(kept + static_cast<std::size_t>(got));
  return got > 0;
}

void GzipLineReader::checkLineFits(std::size_t lineBytes) const {
  const std::uint64_t bytes = static_cast<std::uint64_t>(lineBytes) * kBytesPerLineByte;
  if (!budget_.fits(bytes))
    budget_.refuse(bytes,
                   "decompresses to " + std::to_string(lineBytes) +
                       " bytes and more without a line end, which need",
                   {path_, lineNumber_ + 1});
}

bool GzipLineReader::next(std::string& line) {
  std::size_t end = buffer_.find('\n', begin_);
  while (end == std::string::npos) {
    // Counted before readMore() moves the unread tail to the front, where this becomes the index
    // of the first new byte; the search resumes there and does not rescan a long line.
    const std::size_t searched = buffer_.size() - begin_;
    checkLineFits(searched + kChunk);
    if (!readMore()) break;
    end = buffer_.find('\n', searched);
  }
  if (end == std::string::npos) {
    if (begin_ == buffer_.size()) return false;
    end = buffer_.size();  // the last line, without an LF
  }
  line.assign(buffer_, begin_, end - begin_);
  // A last line without an LF has end at the buffer's size, so end + 1 is capped; begin_ equal to
  // the size then lets the following call return false.
  begin_ = std::min(end + 1, buffer_.size());
  ++lineNumber_;
  checkLineText(line, location());
  return true;
}

}  // namespace velmora::cli
