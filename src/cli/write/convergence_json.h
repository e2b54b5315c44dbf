// summary.json's "convergence" section of a run of many chains.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/chains/convergence.h"

namespace velmora::cli {

nlohmann::ordered_json convergenceJson(const Convergence& convergence);

}  // namespace velmora::cli
