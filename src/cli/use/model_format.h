// What `velmora evaluate`'s MODEL_DIR names (--model-format): a model
// directory of velmora fit, or another tool's exported model (peer_model.h).
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

enum class ModelFormat { kVelmora, kMalletState, kMalletWeights, kMalletCounts, kTomotopy };

// The names --model-format takes, in ModelFormat's order.
const std::vector<std::string>& modelFormatNames();

}  // namespace velmora::cli
