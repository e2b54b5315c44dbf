// The fields of the peers' exports (peer_model.h): a line split at one
// separator, and its numbers, each checked where it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/input_error.h"
#include "cli/read/memory_budget.h"

namespace velmora::cli {

// The fields of line between the separators (an empty field where two
// stand together).
std::vector<std::string_view> splitAt(std::string_view line, char separator);

// text as a finite number (Java's and Python's forms: 0.01, 1.0E-4,
// 1e-05); what names it in the message ("the weight").
double parseFiniteNumber(std::string_view text, const std::string& what,
                         const SourceLocation& where);

// text as a whole number from least to most.
long long parseWholeNumber(std::string_view text, long long least, long long most,
                           const std::string& what, const SourceLocation& where);

// What a model of words * topics read from an export holds at least a
// cell: the export's weights, the word distributions made of them and the
// model's copy of those, three doubles, and the state's count, an int.
inline constexpr std::uint64_t kPeerBytesPerCell = 3 * sizeof(double) + sizeof(int);

// Throws CliError at where when a model of words * topics cannot be held:
// more than 2^31-1 cells, or more bytes than budget allows. Checked as the
// sizes grow, before the reader allocates for them.
void checkPeerModelSize(long long words, long long topics, const MemoryBudget& budget,
                        const SourceLocation& where);

}  // namespace velmora::cli
