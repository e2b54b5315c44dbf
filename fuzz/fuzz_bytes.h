// How the fuzz targets turn their input bytes into choices: read from the
// front, one byte per choice, with zeros once the input is used up, so a
// short input is still a whole call. Each decoder mostly picks ordinary
// values (small sizes, indices in range) and sometimes a value at an edge
// (the limits of int, NaN, the infinities), so that both the checks and
// the sampler behind them get exercised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::fuzz {

class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool exhausted() const { return next_ >= size_; }
  std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  bool flag() { return (byte() & 1) != 0; }
  // Rarely true: one byte of 255.
  bool rarely() { return byte() == 255; }

  // 0..small mostly; sometimes a value at an edge of the int range.
  int count(int small);
  // An index into 0..limit-1 mostly (0 when limit < 1); sometimes just
  // outside the range or at an edge of the int range.
  int index(int limit);
  // Any int: one of the edge values, or four raw bytes.
  int anyInt();
  // A double for alpha and beta: multiples of 1/8 in [-4, 4) mostly,
  // sometimes a special value (NaN, infinities, signed zero, the extremes).
  double value();
  // A MATLAB-style number for an index or size input: whole numbers 0..small
  // mostly, sometimes with a fraction, sometimes a special value (NaN, the
  // infinities, the limits of int, values that truncate onto them).
  double number(int small);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// The parts of an input that stands for several files, split at NUL
// bytes; missing parts are empty.
std::vector<std::string_view> splitParts(std::string_view input, std::size_t count);

// True when a maximal run of decimal digits in text stands for a number
// above `largest` but within the int range: a corpus that asks for that
// many tokens, documents or words is legal but would need more memory
// and time than one fuzz run may take. Numbers beyond the int range stay
// in, as the readers refuse them cheaply.
bool asksForHugeCorpus(std::string_view text, long long largest);

// True when a run might spend long in psi, whose cost at a whole or
// half-whole argument v grows with v (it sums about v terms): a burn-in
// (where psi is evaluated) starting from any finite alpha or beta above
// 64, which is or can be re-estimated into such a value. The run itself is
// defined; it is only too slow for a fuzz target.
bool mayMakePsiSlow(int N, double beta, const std::vector<std::vector<double>>& classAlpha);

}  // namespace velmora::fuzz
