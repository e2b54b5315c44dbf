/*
 * Expands the sparse sums into parts of the dense mean. Each part is first filled with the
 * background, the sum an entry has when its row never held the topic, and the held entries are
 * then written over it; everything is divided by the number of samples given. SparseMeanColumns
 * goes forward through the topics with one cursor for each row, so its blocks come once and in
 * order, while SparseMeanRows finds a row by its start and can take rows in any order. Both read
 * the sums through a reference, so the sums must not change while a reader is in use.
 */
#include "sampler/api/sparse_mean_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace velmora {
namespace {

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A document's background key: its class and the bits of its denominator
// (a NaN among them is a key like any other).
std::uint64_t groupKey(std::int32_t docClass, double denominator) {
  // Copying the bits gives a NaN a key that can be found again, which comparing it as a number
  // would not.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &denominator, sizeof bits);
  // The unsigned product wraps harmlessly and spreads the class over the key; class 0 leaves the
  // bits as they are.
  return bits ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(docClass)) *
                 0x9E3779B97F4A7C15ULL);
}

}  // namespace

SparseMeanColumns::SparseMeanColumns(const SparseSampleSums& sums, int NS, MeanBlock block)
    : sums_(sums), count_(static_cast<double>(NS)), block_(block) {
  // Without a stored sample the row starts may be empty, and end() - 1 below would then be
  // invalid. next() returns early in the same case and needs no cursors.
  if (sums_.stored_ == 0) return;
  const auto& start = block_ == MeanBlock::kWords ? sums_.words_.start : sums_.docs_.start;
  // The last start is only the end of the last row, so it gets no cursor.
  cursor_.assign(start.begin(), start.end() - 1);
  if (block_ != MeanBlock::kDocs) return;
  // Keys may collide; a group is one (class, denominator) pair, so a
  // colliding key is told apart by a search of the groups under it.
  std::unordered_multimap<std::uint64_t, std::int32_t> groups;
  docGroup_.resize(static_cast<std::size_t>(sums_.ND_));
  for (std::int32_t d = 0; d < sums_.ND_; ++d) {
    const std::int32_t c = sums_.docClass_[at(d)];
    const double denominator = sums_.docDenominator_[at(d)];
    const std::uint64_t key = groupKey(c, denominator);
    std::int32_t group = -1;
    for (auto [first, last] = groups.equal_range(key); first != last; ++first) {
      const std::int32_t doc = groupDoc_[at(first->second)];
      // The denominators are compared by their bits, as the key was formed, so documents with the
      // same NaN share a group too.
      if (sums_.docClass_[at(doc)] == c &&
          std::memcmp(&sums_.docDenominator_[at(doc)], &denominator, sizeof denominator) == 0)
        group = first->second;
    }
    // The first document of a new pair stands for its group, and its class and denominator are
    // looked up through it later.
    if (group < 0) {
      group = static_cast<std::int32_t>(groupDoc_.size());
      groupDoc_.push_back(d);
      groups.emplace(key, group);
    }
    docGroup_[at(d)] = group;
  }
}

int SparseMeanColumns::rows() const { return block_ == MeanBlock::kWords ? sums_.NW_ : sums_.ND_; }

int SparseMeanColumns::topics() const { return sums_.NT_; }

// Every row's entries of topics first .. first+count-1 as though it held
// none of them.
void SparseMeanColumns::fillBackground(int first, int count, double* out) {
  const std::size_t rowCount = static_cast<std::size_t>(rows());
  if (block_ == MeanBlock::kWords) {
    for (int k = 0; k < count; ++k) {
      // The word background is already summed over the samples and is the same for every word, so
      // one value fills a whole column.
      const double entry = sums_.wordBackground_[static_cast<std::size_t>(first + k)] / count_;
      std::fill(out + static_cast<std::size_t>(k) * rowCount,
                out + static_cast<std::size_t>(k + 1) * rowCount, entry);
    }
    return;
  }
  const std::size_t width = static_cast<std::size_t>(count);
  std::vector<double>& background = groupBackground_;
  background.resize(groupDoc_.size() * width);
  // Worked out once for each group, because repeatedSum makes one addition per stored sample for
  // every topic. The sums stay undivided here and are divided as they are copied out.
  for (std::size_t g = 0; g < groupDoc_.size(); ++g) {
    const std::int32_t doc = groupDoc_[g];
    const double denominator = sums_.docDenominator_[at(doc)];
    const std::vector<double>& alpha = sums_.classAlpha_[at(sums_.docClass_[at(doc)])];
    for (std::size_t k = 0; k < width; ++k)
      background[g * width + k] = SparseSampleSums::repeatedSum(
          (0 + alpha[static_cast<std::size_t>(first) + k]) / denominator, sums_.stored_);
  }
  for (std::size_t d = 0; d < rowCount; ++d) {
    const double* shared = background.data() + at(docGroup_[d]) * width;
    for (std::size_t k = 0; k < width; ++k) out[k * rowCount + d] = shared[k] / count_;
  }
}

void SparseMeanColumns::next(int count, double* out) {
  const int first = nextTopic_;
  // Moved on before the block is written: from here the block runs from first up to, but not
  // including, nextTopic_.
  nextTopic_ += count;
  const std::size_t rowCount = static_cast<std::size_t>(rows());
  if (sums_.stored_ == 0) {
    std::fill(out, out + rowCount * static_cast<std::size_t>(count), 0.0 / count_);
    return;
  }
  // Must come before the held entries, which replace the background in their places.
  fillBackground(first, count, out);
  const auto& held = block_ == MeanBlock::kWords ? sums_.words_ : sums_.docs_;
  for (std::size_t r = 0; r < rowCount; ++r) {
    const std::int32_t end = held.start[r + 1];
    // A reference, so the place reached is kept for the next call. Topics rise within a row, so
    // the loop can stop at the first one past the block: with topics 1, 4 and 6, next(4) writes
    // topic 1 and stops at 4, and next(3) then writes 4 and 6 into columns 0 and 2.
    std::int32_t& i = cursor_[r];
    for (; i < end && held.topic[at(i)] < nextTopic_; ++i)
      out[at(held.topic[at(i)] - first) * rowCount + r] = held.sum[at(i)] / count_;
  }
}

SparseMeanRows::SparseMeanRows(const SparseSampleSums& sums, int NS, MeanBlock block)
    : sums_(sums), count_(static_cast<double>(NS)), block_(block),
      background_(static_cast<std::size_t>(sums.NT_)) {}

void SparseMeanRows::row(int r, double* out) {
  const std::size_t NT = static_cast<std::size_t>(sums_.NT_);
  if (sums_.stored_ == 0) {
    std::fill(out, out + NT, 0.0 / count_);
    return;
  }
  if (block_ == MeanBlock::kWords) {
    for (std::size_t t = 0; t < NT; ++t) out[t] = sums_.wordBackground_[t] / count_;
  } else {
    const std::int32_t c = sums_.docClass_[static_cast<std::size_t>(r)];
    const double denominator = sums_.docDenominator_[static_cast<std::size_t>(r)];
    // The first call always forms the background, as lastClass_ starts at -1. The negated equality
    // makes a NaN denominator form it anew each time, never reusing another's.
    if (c != lastClass_ || !(denominator == lastDenominator_)) {
      const std::vector<double>& alpha = sums_.classAlpha_[at(c)];
      for (std::size_t t = 0; t < NT; ++t)
        background_[t] = SparseSampleSums::repeatedSum((0 + alpha[t]) / denominator, sums_.stored_);
      lastClass_ = c;
      lastDenominator_ = denominator;
    }
    // background_ stays undivided, so it can serve the next row of the same class and denominator.
    for (std::size_t t = 0; t < NT; ++t) out[t] = background_[t] / count_;
  }
  const auto& held = block_ == MeanBlock::kWords ? sums_.words_ : sums_.docs_;
  for (std::int32_t i = held.start[static_cast<std::size_t>(r)];
       i < held.start[static_cast<std::size_t>(r) + 1]; ++i)
    out[at(held.topic[at(i)])] = held.sum[at(i)] / count_;
}

}  // namespace velmora
