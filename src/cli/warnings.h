// What the user should know about a run that is no error: each warning is
// one line "velmora: warning: ..." on standard error, --quiet or not. A
// warning that can come once per input line (a label with blanks, a
// repeated document name) is shown for its first ten lines; the rest of
// its kind are counted in one more line.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace velmora::cli {

class Warnings {
 public:
  // A warning shown however many there are.
  void add(const std::string& message);
  // A warning of a kind that may repeat; kind names them in the plural for
  // the count line ("labels with leading or trailing blanks").
  void addOfKind(const std::string& kind, const std::string& message);

  // The lines held so far, in the order added, each kind's count line
  // after its last shown warning.
  std::vector<std::string> lines() const;

  // Prints the lines held so far and forgets them.
  void flush(std::FILE* stream);

 private:
  struct Line {
    std::string kind;  // empty for a warning shown always
    std::string text;
  };
  std::vector<Line> shown_;
  std::map<std::string, long> countOfKind_;
};

}  // namespace velmora::cli
