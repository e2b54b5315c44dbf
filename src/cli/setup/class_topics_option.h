// The value of --class-topics: comma-separated items, each "K" (every
// class) or "LABEL=K" (the class of that label; the last '=' splits, so a
// label may hold one).
#pragma once

#include <string>

#include "cli/setup/model_setup.h"

namespace velmora::cli {

// Throws CLI::ValidationError for an item that is not of either form.
ClassTopicCounts parseClassTopics(const std::string& value);

}  // namespace velmora::cli
