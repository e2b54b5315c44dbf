// UTF-8 validation of input lines, so that every word and name the tool
// writes out is well-formed text.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::cli {

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values beyond U+10FFFF
// included), or npos when the whole text is well formed.
std::size_t findInvalidUtf8(std::string_view text);

}  // namespace velmora::cli
