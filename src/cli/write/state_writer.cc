/*
 * Writes the final topic of every token as gzip-compressed text. Token numbers are first grouped
 * by document, then lines are built in memory and handed to zlib in pieces of about a mebibyte.
 * zlib works on a duplicate of the checked file's descriptor, so it can close its own copy while
 * the checked file stays open for the final flush. A finished file needs the explicit close(); the
 * destructor only releases the zlib handle when an exception cuts the work short, and reports
 * nothing.
 */
#include "cli/write/state_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/input_error.h"
#include "cli/write/checked_file.h"

namespace velmora::cli {
namespace {

// A gzip file written piece by piece through zlib, over a checked file
// that is flushed to the disk once zlib has written its last byte; any
// failure names the file.
class GzipFile {
 public:
  explicit GzipFile(const std::string& path) : file_(path) {
    const int fd = ::fcntl(file_.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) gz_ = gzdopen(fd, "wb");
    if (gz_ == nullptr) {
      // Saved before close() can change errno; gzdopen can also fail without setting it, and then
      // ENOMEM stands in.
      const int error = errno != 0 ? errno : ENOMEM;
      if (fd >= 0) ::close(fd);
      throw CliError(path + ": cannot create: " + std::strerror(error));
    }
    // zlib accepts a new buffer size only before the first write; this one is 256 KiB.
    gzbuffer(gz_, 1 << 18);
  }
  ~GzipFile() {
    if (gz_ != nullptr) gzclose(gz_);
  }
  GzipFile(const GzipFile&) = delete;
  GzipFile& operator=(const GzipFile&) = delete;

  void write(const std::string& text) {
    // gzwrite returns 0 on an error but also for a length of 0, so empty text would look like a
    // failure.
    if (text.empty()) return;
    errno = 0;
    if (gzwrite(gz_, text.data(), static_cast<unsigned>(text.size())) == 0) fail();
  }

  void close() {
    errno = 0;
    const int status = gzclose(gz_);
    // gzclose frees the handle even when it reports an error, so it is cleared before the throw
    // below, or the destructor would close it twice. For the same reason gzerror can't be asked
    // for a message here.
    gz_ = nullptr;
    if (status != Z_OK) failWith(status, "compression failed");
    file_.finish();
  }

 private:
  [[noreturn]] void fail() {
    int code = 0;
    const char* message = gzerror(gz_, &code);
    failWith(code, message);
  }
  [[noreturn]] void failWith(int code, const char* message) {
    // Z_ERRNO means the system call failed and the reason is in errno, which the callers set to 0
    // beforehand so that an old value is not reported.
    if (code == Z_ERRNO) CheckedFile::fail(file_.path(), errno != 0 ? errno : EIO);
    throw CliError(file_.path() + ": cannot write: " + message);
  }

  CheckedFile file_;
  gzFile gz_ = nullptr;
};

std::string number(double value) {
  char text[32];
  // Seventeen significant digits bring back the same double: 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string header(const ModelSetup& setup, const std::vector<std::vector<double>>& classAlpha,
                   double beta) {
  const std::vector<int> block = blockOfTopics(setup.classTopics);
  std::string text = "#doc source pos typeindex type topic\n#alpha :";
  // Each class vector is indexed by the overall topic number, not by the position within its
  // block.
  for (std::size_t t = 0; t < block.size(); ++t)
    text += " " + number(classAlpha[static_cast<std::size_t>(block[t])][t]);
  return text + "\n#beta : " + number(beta) + "\n";
}

// The tokens of each document, in the order the sampler was given them.
std::vector<std::vector<int>> tokensByDocument(const LabelledCorpus& corpus) {
  std::vector<std::vector<int>> tokens(corpus.documents.size());
  // Going through the tokens by rising j keeps each document's tokens in their given order.
  for (std::size_t j = 0; j < corpus.tokenDoc.size(); ++j)
    tokens[static_cast<std::size_t>(corpus.tokenDoc[j])].push_back(static_cast<int>(j));
  return tokens;
}

}  // namespace

void writeStateFile(const std::string& path, const LabelledCorpus& corpus,
                    const ModelSetup& setup, const std::vector<int>& tokenTopic,
                    const std::vector<std::vector<double>>& classAlpha, double beta) {
  GzipFile file(path);
  file.write(header(setup, classAlpha, beta));
  const std::vector<std::vector<int>> tokens = tokensByDocument(corpus);
  std::string lines;
  for (std::size_t d = 0; d < tokens.size(); ++d) {
    for (std::size_t position = 0; position < tokens[d].size(); ++position) {
      const std::size_t j = static_cast<std::size_t>(tokens[d][position]);
      const int word = corpus.tokenWord[j];
      lines += std::to_string(d) + " NA " + std::to_string(position) + " " +
               std::to_string(word) + " " + corpus.vocabulary[static_cast<std::size_t>(word)] +
               " " + std::to_string(tokenTopic[j]) + "\n";
    }
    // Checked only between documents, so the buffer can exceed 1 MiB by the lines of the last
    // document added.
    if (lines.size() >= (1u << 20)) {
      file.write(lines);
      lines.clear();
    }
  }
  file.write(lines);
  file.close();
}

}  // namespace velmora::cli
