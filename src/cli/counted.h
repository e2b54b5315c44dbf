// A count with its noun in the number it takes: "1 class", "3 classes",
// "1 document", "0 documents".
#pragma once

#include <string>

namespace velmora::cli {

std::string counted(long long count, const std::string& noun);

}  // namespace velmora::cli
