#include "cli/warnings.h"

namespace velmora::cli {
namespace {

constexpr long kShownOfEachKind = 10;

}  // namespace

void Warnings::add(const std::string& message) { shown_.push_back({"", message}); }

void Warnings::addOfKind(const std::string& kind, const std::string& message) {
  if (++countOfKind_[kind] <= kShownOfEachKind) shown_.push_back({kind, message});
}

std::vector<std::string> Warnings::lines() const {
  std::map<std::string, long> shownOfKind;
  for (const Line& line : shown_)
    if (!line.kind.empty()) ++shownOfKind[line.kind];
  std::vector<std::string> lines;
  for (const Line& line : shown_) {
    lines.push_back("velmora: warning: " + line.text);
    if (line.kind.empty() || --shownOfKind[line.kind] > 0) continue;
    const long more = countOfKind_.at(line.kind) - kShownOfEachKind;
    if (more > 0)
      lines.push_back("velmora: warning: ... and " + std::to_string(more) + " more " +
                      line.kind);
  }
  return lines;
}

void Warnings::flush(std::FILE* stream) {
  for (const std::string& line : lines()) std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
  shown_.clear();
  countOfKind_.clear();
}

}  // namespace velmora::cli
