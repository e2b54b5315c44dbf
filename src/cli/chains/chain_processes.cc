/*
 * Forks one process per extra chain and talks to each over its own socket pair. A chain fits,
 * sends a header, its trace and its averaged topics, then blocks until it reads a one-byte order
 * to write or finds the socket closed. After writing, it answers with an error text, empty on
 * success, and exits. The parent must therefore call receive() for each chain, then
 * startWriting(), then finishWriting(). End of file on a socket is how either side learns that the
 * other has gone, so stray copies of the descriptors are closed after each fork.
 */
#include "cli/chains/chain_processes.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "cli/chains/chain_seeds.h"
#include "cli/input_error.h"
#include "cli/write/sample_means.h"
#include "standalone_host/standalone_host.h"

namespace velmora::cli {
namespace {

constexpr std::uint32_t kMagic = 0x56434831u;  // what starts a chain's message

// The fixed part of a chain's message; the trace (N doubles) and the
// topics (NT*NW doubles, topic by topic) follow it.
struct Header {
  // The struct travels as raw bytes. Both ends are the same program, split by fork(), so layout
  // and byte order agree.
  std::uint32_t magic;
  std::int32_t chain;
  std::int32_t N;
  std::int32_t NT;
  std::int32_t NW;
  std::int32_t alphaEntriesKept;
  double beta;
};

// Loops because a stream socket may take only part of the data, and retries when a signal
// interrupts. Zero bytes succeed without a call, which an empty error text relies on.
bool writeAll(int fd, const void* data, std::size_t bytes) {
  const char* next = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = ::write(fd, next, bytes);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    bytes -= static_cast<std::size_t>(written);
  }
  return true;
}

// Returns true only when every byte arrived. End of file part way counts as failure, which is how
// a dead chain shows itself to the parent.
bool readAll(int fd, void* data, std::size_t bytes) {
  char* next = static_cast<char*>(data);
  while (bytes > 0) {
    const ssize_t got = ::read(fd, next, bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    next += got;
    bytes -= static_cast<std::size_t>(got);
  }
  return true;
}

// A chain dies with the tool, and an interrupt ends it without the tool's
// own handler (which would remove the tool's staging directory).
void becomeChild(pid_t parent) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
#ifdef __linux__
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  // If the parent died before the death signal was requested, that signal would never come; a
  // changed parent id reveals this.
  if (::getppid() != parent) ::_exit(1);
}

bool sendResults(int fd, int chain, const FitResults& results, int NW) {
  const Header header{kMagic,
                      chain,
                      static_cast<std::int32_t>(results.loglikTrace.size()),
                      results.NT,
                      NW,
                      results.report.alphaEntriesKept,
                      results.beta};
  if (!writeAll(fd, &header, sizeof header) ||
      !writeAll(fd, results.loglikTrace.data(), results.loglikTrace.size() * sizeof(double)))
    return false;
  const std::size_t words = static_cast<std::size_t>(NW);
  // Topics are averaged and sent one at a time, so only one averaged topic is held here. With NW =
  // 5, topic 2 is the slice of 5 values from offset 10. The writes block once the socket's buffer
  // is full, until receive() reads.
  for (int t = 0; t < results.NT; ++t) {
    const std::vector<double> topic =
        meanOfSamples(results.wordTopicSamples, static_cast<std::size_t>(t) * words, words);
    if (!writeAll(fd, topic.data(), words * sizeof(double))) return false;
  }
  return true;
}

// The order to write, or false where the run closed the socket without
// one (it ended without writing its results).
bool awaitOrderToWrite(int fd) {
  char order = 0;
  return readAll(fd, &order, 1) && order == 'w';
}

// The chain's own files, with the interrupts that the run's writing holds
// off held off too (the chain dies with the run all the same); then the
// outcome for the run: the length of an error message, and the message.
bool writeOwnResults(int fd, const ChainResultsWriter& writer, const FitResults& results,
                     int chain, double fitSeconds) {
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
  ::sigprocmask(SIG_BLOCK, &interrupts, nullptr);
  std::string error;
  try {
    if (writer) writer(results, chain, fitSeconds);
  } catch (const std::bad_alloc&) {
    error = "chain " + std::to_string(chain) + ": out of memory while writing its results";
  } catch (const std::exception& failure) {
    error = failure.what();
    // An empty text means success to the parent, so a failure without a message needs one made up
    // here.
    if (error.empty()) error = "chain " + std::to_string(chain) + ": its results were not written";
  }
  const auto length = static_cast<std::uint32_t>(error.size());
  return writeAll(fd, &length, sizeof length) && writeAll(fd, error.data(), error.size()) &&
         error.empty();
}

// The child's whole life: the fit, quietly, then its message, then its
// files when the run asks for them. It leaves by _exit, so that nothing of
// the tool's (its staging directory, its lock, its buffered output) is
// touched.
[[noreturn]] void runChain(int fd, const Corpus& input, FitConfig config, int chain,
                           const ChainResultsWriter& writer) {
  // Stays 1 if the fit throws or the results cannot be sent. It becomes 0 when the files are
  // written, and also when no order comes, since the run then wanted no files.
  int status = 1;
  try {
    StandaloneHost host(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const FitResults results = fit(input, config, host.host());
    const double fitSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sendResults(fd, chain, results, input.NW))
      status = !awaitOrderToWrite(fd) || writeOwnResults(fd, writer, results, chain, fitSeconds)
                   ? 0
                   : 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "velmora: chain %d: out of memory\n", chain);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmora: chain %d: %s\n", chain, error.what());
  }
  // _exit does not flush stdio, so the message is flushed by hand.
  std::fflush(stderr);
  ::_exit(status);
}

std::string describeStatus(int status) {
  if (WIFSIGNALED(status))
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  return "ended";
}

}  // namespace

ChainProcesses::ChainProcesses(const Corpus& input, const FitConfig& config, int chains,
                               ChainResultsWriter writer)
    : NW_(input.NW), N_(config.N), writer_(std::move(writer)) {
  NT_ = 0;
  // Class topics of 10, 0 and 5 give 15, the count each chain's header must match.
  for (int topics : config.classTopics) NT_ += topics;
  try {
    for (int chain = 2; chain <= chains; ++chain) start(input, config, chain);
  } catch (...) {
    // The destructor does not run when a constructor throws, so chains already started are stopped
    // here.
    stopAll();
    throw;
  }
}

ChainProcesses::~ChainProcesses() { stopAll(); }

void ChainProcesses::start(const Corpus& input, const FitConfig& config, int chain) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw CliError("cannot start chain " + std::to_string(chain) + ": " + std::strerror(errno));
  // Text still buffered at the fork would be copied into the child, whose own flush could print it
  // again.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, because close() may change errno.
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    throw CliError("cannot start chain " + std::to_string(chain) + ": " + std::strerror(error));
  }
  if (pid == 0) {
    becomeChild(parent);
    ::close(ends[0]);
    // The child inherits the parent's ends of earlier chains' sockets. Left open here, they would
    // keep those chains from seeing end of file when the parent closes its own.
    for (const Child& earlier : children_) ::close(earlier.fd);
    FitConfig own = config;
    own.SEED = chainSeed(config.SEED, chain);
    // The samples' mean is all the diagnostics and the chain's own files
    // need, and keeps each chain's memory below chain 1's.
    own.sampleKeeping = SampleKeeping::kMean;
    own.observer = RunObserver{};
    own.checkpoints = false;  // chain 1's alone, were there any
    own.resumeFrom = nullptr;
    runChain(ends[1], input, own, chain, writer_);
  }
  ::close(ends[1]);
  // The parent has closed its copy of the chain's end by now, so the chain's exit gives end of
  // file on ends[0] and receive() cannot wait for ever on a dead chain.
  children_.push_back({pid, ends[0], chain, chainSeed(config.SEED, chain), false});
}

bool ChainProcesses::failed() {
  for (const Child& child : children_) {
    if (child.reaped) continue;
    siginfo_t info{};
    // WNOHANG returns at once, and WNOWAIT leaves the ended child to be reaped, so that failure()
    // can still fetch its status.
    if (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
      continue;
    if (info.si_pid == 0) continue;  // still running
    if (info.si_code != CLD_EXITED || info.si_status != 0) return true;
  }
  return false;
}

// Blocks until the child ends. The flag matters afterwards: the system may reuse the process id,
// so stopAll() must not signal it again.
int ChainProcesses::reap(Child& child) {
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  child.reaped = true;
  return status;
}

// Gives, for instance, "chain 3 (seed 9) ended with status 1 before sending its results".
std::string ChainProcesses::ending(const Child& child, int status, const char* before) const {
  return "chain " + std::to_string(child.chain) + " (seed " + std::to_string(child.seed) +
         ") " + describeStatus(status) + " before " + before;
}

std::string ChainProcesses::failure() {
  for (Child& child : children_) {
    if (child.reaped) continue;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == 0)
      continue;
    // Reaping gives the full status for the message, but also makes later calls of failed() and
    // failure() skip this chain.
    if (info.si_code != CLD_EXITED || info.si_status != 0) return ending(child, reap(child), "sending its results");
  }
  return "a chain ended before sending its results";
}

bool ChainProcesses::readMessage(Child& child, ChainOutcome& outcome) {
  Header header{};
  // The sizes must equal the run's own before anything is allocated, and the buffers below are
  // sized from the run's numbers.
  if (!readAll(child.fd, &header, sizeof header) || header.magic != kMagic ||
      header.chain != child.chain || header.N != N_ || header.NT != NT_ || header.NW != NW_)
    return false;
  outcome.beta = header.beta;
  outcome.alphaEntriesKept = header.alphaEntriesKept;
  outcome.loglikTrace.resize(static_cast<std::size_t>(N_));
  if (!readAll(child.fd, outcome.loglikTrace.data(), outcome.loglikTrace.size() * sizeof(double)))
    return false;
  outcome.topics.assign(static_cast<std::size_t>(NT_),
                        std::vector<double>(static_cast<std::size_t>(NW_)));
  for (std::vector<double>& topic : outcome.topics)
    if (!readAll(child.fd, topic.data(), topic.size() * sizeof(double))) return false;
  return true;
}

ChainOutcome ChainProcesses::receive(int chain) {
  // Chains start in order from 2, so chain 2 is at index 0. A number outside the started chains
  // makes at() throw.
  Child& child = children_.at(static_cast<std::size_t>(chain - 2));
  ChainOutcome outcome;
  outcome.chain = chain;
  outcome.seed = child.seed;
  if (!readMessage(child, outcome)) {
    ::close(child.fd);
    // The socket is closed before reaping, so a chain still blocked on it is released and can exit
    // instead of keeping reap() waiting.
    child.fd = -1;
    throw CliError(ending(child, reap(child), "sending its results"));
  }
  return outcome;
}

void ChainProcesses::startWriting() {
  const char order = 'w';
  for (Child& child : children_)
    if (child.fd >= 0 && ::send(child.fd, &order, 1, MSG_NOSIGNAL) != 1) {
      ::close(child.fd);
      child.fd = -1;
    }
}

void ChainProcesses::finishWritingOf(Child& child) {
  std::uint32_t length = 0;
  std::string error;
  // Needs startWriting() first: otherwise the chain waits for its order while this waits for the
  // answer.
  bool told = child.fd >= 0 && readAll(child.fd, &length, sizeof length);
  if (told) {
    error.resize(length);
    told = readAll(child.fd, error.data(), error.size());
  }
  if (child.fd >= 0) ::close(child.fd);
  child.fd = -1;
  const int status = reap(child);
  // The chain's own words come before its exit status, which is also nonzero after a reported
  // error.
  if (told && !error.empty()) throw CliError(error);
  if (!told || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw CliError(ending(child, status, "writing its results"));
}

void ChainProcesses::finishWriting() {
  // Goes in chain order and stops at the first failure; the chains after it are left to stopAll().
  for (Child& child : children_) finishWritingOf(child);
}

void ChainProcesses::stopAll() {
  // Can run repeatedly, as closed sockets and reaped children are skipped. SIGKILL cannot be
  // blocked, so it also ends a chain that is holding interrupts off while writing.
  for (Child& child : children_) {
    if (child.fd >= 0) ::close(child.fd);
    child.fd = -1;
    if (child.reaped) continue;
    ::kill(child.pid, SIGKILL);
    while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    child.reaped = true;
  }
}

}  // namespace velmora::cli
