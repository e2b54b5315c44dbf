#include "cli/setup/class_topics_option.h"

#include <CLI/Error.hpp>

#include <charconv>

namespace velmora::cli {
namespace {

int topicCount(const std::string& text, const std::string& item) {
  int count = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count < 0)
    throw CLI::ValidationError("--class-topics", "\"" + item +
                                                     "\" needs a topic count of 0 or more");
  return count;
}

}  // namespace

ClassTopicCounts parseClassTopics(const std::string& value) {
  ClassTopicCounts counts;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(',', start);
    if (end == std::string::npos) end = value.size();
    const std::string item = value.substr(start, end - start);
    const std::size_t equals = item.rfind('=');
    if (equals == std::string::npos)
      counts.everyClass = topicCount(item, item);
    else
      counts.byLabel.emplace_back(item.substr(0, equals),
                                  topicCount(item.substr(equals + 1), item));
    start = end + 1;
  }
  return counts;
}

}  // namespace velmora::cli
