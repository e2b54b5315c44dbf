/*
 * Sums the estimates of successive samples while holding, for each row, only the topics that had a
 * count in some sample. All other entries of a row follow from a background: one running sum per
 * topic for the words, and for the documents a value worked out from class, alpha and denominator.
 * add merges each sample into new rows, writeMean expands the sums into dense blocks, and save and
 * restore carry them through a checkpoint. Topics rise strictly within a row, which the merges
 * rely on, and stored_ is the number of samples in the sums.
 */
#include "sampler/api/sparse_sample_sums.h"

#include <cstddef>

namespace velmora {
namespace {

// Where an entry goes in a dense block of the layout.
inline std::size_t denseIndex(SampleLayout layout, int rows, int NT, int r, int t) {
  // The factors are widened before they are multiplied, so a large block does not overflow int.
  // With 3 rows and 4 topics, row 2 and topic 1 give 2 * 4 + 1 = 9 by rows and 1 * 3 + 2 = 5 by
  // columns.
  return layout == SampleLayout::kRowMajor
             ? static_cast<std::size_t>(r) * static_cast<std::size_t>(NT) +
                   static_cast<std::size_t>(t)
             : static_cast<std::size_t>(t) * static_cast<std::size_t>(rows) +
                   static_cast<std::size_t>(r);
}

// A row's entries merged with a sample's counts of the same row: every
// held entry gains its estimate (its count 0 where the sample has none), a
// topic the sample brings gains it over the sum its estimates of 0 made.
template <typename Estimate, typename Earlier>
void mergeRow(const std::vector<std::int32_t>& topic, const std::vector<double>& sum, int from,
              int to, const CountEntry* entry, int entries, Estimate estimate, Earlier earlier,
              std::vector<std::int32_t>& outTopic, std::vector<double>& outSum) {
  // Both inputs rise by topic, so one pass over the two gives a rising result. Held topics 1 and 4
  // merged with a sample's 4 and 6 give 1, 4 and 6, one from each branch below.
  int i = from;
  int k = 0;
  while (i < to || k < entries) {
    // The end of the sample's entries is tested first, so entry[k] is not read past it.
    if (k == entries || (i < to && topic[static_cast<std::size_t>(i)] < entry[k].topic)) {
      const int t = topic[static_cast<std::size_t>(i)];
      outTopic.push_back(t);
      // The sample has no count here, but its estimate with count 0 is not zero and must still be
      // added.
      outSum.push_back(sum[static_cast<std::size_t>(i)] + estimate(t, 0));
      ++i;
    } else if (i == to || entry[k].topic < topic[static_cast<std::size_t>(i)]) {
      outTopic.push_back(entry[k].topic);
      // A topic new to the row missed the earlier samples, whose estimates with count 0 are
      // supplied by earlier.
      outSum.push_back(earlier(entry[k].topic) + estimate(entry[k].topic, entry[k].count));
      ++k;
    } else {
      outTopic.push_back(entry[k].topic);
      outSum.push_back(sum[static_cast<std::size_t>(i)] + estimate(entry[k].topic, entry[k].count));
      ++i;
      ++k;
    }
  }
}

// How many entries the rows hold merged with a sample's rows of the same
// count: each row's topics held or brought, so that the merged rows are
// made at their size, never grown (which would hold them twice over).
std::size_t mergedEntries(const std::vector<std::int32_t>& start,
                          const std::vector<std::int32_t>& topic, const CountRows& sample,
                          int rows) {
  // Takes the same steps as mergeRow and only counts them; the two must agree for the reserved
  // size to be exact.
  std::size_t entries = 0;
  for (int r = 0; r < rows; ++r) {
    int i = start[static_cast<std::size_t>(r)];
    const int to = start[static_cast<std::size_t>(r) + 1];
    int k = sample.start[r];
    const int end = sample.start[r + 1];
    while (i < to || k < end) {
      // The 0 is a filler for a row that has run out; the flags below test for the end and do not
      // let it count.
      const int held = i < to ? topic[static_cast<std::size_t>(i)] : 0;
      const bool fromHeld = k == end || (i < to && held <= sample.entry[k].topic);
      const bool fromSample = i == to || (k < end && sample.entry[k].topic <= held);
      // Each flag adds 0 or 1. A topic on both sides sets both and counts once, and at least one
      // is set in every pass, so the loop ends.
      i += fromHeld;
      k += fromSample;
      ++entries;
    }
  }
  return entries;
}

template <typename T>
bool restoreSection(const RunCheckpoint& checkpoint, const std::string& name,
                    std::vector<T>& values, std::size_t count) {
  // Asked before the resize, so a refusal leaves values as it was.
  if (!checkpoint.holds<T>(name, count)) return false;
  values.resize(count);
  checkpoint.get(name, values.data(), count);
  return true;
}

template <typename T>
std::size_t sectionCount(const RunCheckpoint& checkpoint, const std::string& name) {
  // An absent section counts as 0 elements, and bytes short of a whole element are not counted.
  const CheckpointSection* section = checkpoint.find(name);
  return section == nullptr ? 0 : section->bytes.size() / sizeof(T);
}

}  // namespace

// Adds one by one because the result must have the bits a running sum would have: ten additions of
// 0.1 give 0.9999999999999999, where 10 * 0.1 gives 1. With times at 0 the sum is 0.
double SparseSampleSums::repeatedSum(double value, int times) {
  double sum = 0.0;
  for (int i = 0; i < times; ++i) sum += value;
  return sum;
}

void SparseSampleSums::add(const SampleCounts& counts) {
  NW_ = counts.NW;
  ND_ = counts.ND;
  NT_ = counts.NT;
  // Empty starts mark the first sample. The arrays are sized here once, so every later sample must
  // have the same NW, ND and NT.
  if (words_.start.empty()) {
    words_.start.assign(static_cast<std::size_t>(NW_) + 1, 0);
    docs_.start.assign(static_cast<std::size_t>(ND_) + 1, 0);
    wordBackground_.assign(static_cast<std::size_t>(NT_), 0.0);
  }
  addWords(counts);
  addDocs(counts);
  // Raised last, because addDocs reads stored_ as the number of samples before this one.
  ++stored_;
}

void SparseSampleSums::addWords(const SampleCounts& counts) {
  std::vector<double> zeroEstimate(static_cast<std::size_t>(NT_));
  // With count 0 the estimate depends on the topic alone, so one value serves every word without
  // that topic. With beta 0.01, 99 tokens in the topic and NWbeta 1 it is 0.01 / 100 = 0.0001.
  for (int t = 0; t < NT_; ++t)
    zeroEstimate[static_cast<std::size_t>(t)] =
        (0 + counts.beta) / (counts.topicCount[t] + counts.NWbeta);
  // The merge reads the old rows while it writes, so the new ones are built apart and moved in at
  // the end.
  Rows next;
  next.start.assign(static_cast<std::size_t>(NW_) + 1, 0);
  const std::size_t wordEntries = mergedEntries(words_.start, words_.topic, counts.words, NW_);
  next.topic.reserve(wordEntries);
  next.sum.reserve(wordEntries);
  auto estimate = [&](int t, int count) {
    return (count + counts.beta) / (counts.topicCount[t] + counts.NWbeta);
  };
  // Must still be the sum of the earlier samples only, since mergeRow adds this sample's estimate
  // itself.
  auto earlier = [&](int t) { return wordBackground_[static_cast<std::size_t>(t)]; };
  for (int w = 0; w < NW_; ++w) {
    const int first = counts.words.start[w];
    mergeRow(words_.topic, words_.sum, words_.start[static_cast<std::size_t>(w)],
             words_.start[static_cast<std::size_t>(w) + 1], counts.words.entry + first,
             counts.words.start[w + 1] - first, estimate, earlier, next.topic, next.sum);
    next.start[static_cast<std::size_t>(w) + 1] = static_cast<std::int32_t>(next.topic.size());
  }
  words_ = std::move(next);
  // Done after all rows are merged: added sooner, a topic new to a row would count this sample
  // twice.
  for (int t = 0; t < NT_; ++t)
    wordBackground_[static_cast<std::size_t>(t)] += zeroEstimate[static_cast<std::size_t>(t)];
}

void SparseSampleSums::addDocs(const SampleCounts& counts) {
  Rows next;
  next.start.assign(static_cast<std::size_t>(ND_) + 1, 0);
  const std::size_t docEntries = mergedEntries(docs_.start, docs_.topic, counts.docs, ND_);
  next.topic.reserve(docEntries);
  next.sum.reserve(docEntries);
  docDenominator_.resize(static_cast<std::size_t>(ND_));
  // Class, alpha and denominator are overwritten by each sample, not gathered, so the latest ones
  // stand for all samples when a background is formed.
  docClass_.assign(counts.docClass, counts.docClass + ND_);
  // The counts carry no number of classes, so it is taken as the highest class in use plus one.
  // With classes 0 and 2 it is 3, and the vector of the unused class 1 is copied too, so it has to
  // be there.
  int NC = 0;
  for (int d = 0; d < ND_; ++d) NC = counts.docClass[d] + 1 > NC ? counts.docClass[d] + 1 : NC;
  classAlpha_.resize(static_cast<std::size_t>(NC));
  for (int c = 0; c < NC; ++c)
    classAlpha_[static_cast<std::size_t>(c)].assign(counts.classAlpha[c],
                                                    counts.classAlpha[c] + NT_);
  for (int d = 0; d < ND_; ++d) {
    const double* alpha = counts.classAlpha[counts.docClass[d]];
    const int first = counts.docs.start[d];
    const int entries = counts.docs.start[d + 1] - first;
    // The document's length is not passed in; it is the sum of the counts in its row.
    int tokenSum = 0;
    for (int k = 0; k < entries; ++k) tokenSum += counts.docs.entry[first + k].count;
    double alphaSum = 0.0;
    for (int t = 0; t < NT_; ++t) alphaSum += alpha[t];
    // Alpha is summed in topic order and the tokens are added last; another order could change the
    // last bits of every estimate in the row.
    const double denominator = alphaSum + tokenSum;
    docDenominator_[static_cast<std::size_t>(d)] = denominator;
    auto estimate = [&](int t, int count) { return (count + alpha[t]) / denominator; };
    // Rebuilds the earlier samples' sum from the present alpha and denominator, which is right
    // only while the document's class, alpha and length are the same in every sample. The words
    // cannot do this, as their topic counts change between samples, and so keep a running
    // background.
    auto earlier = [&](int t) { return repeatedSum((0 + alpha[t]) / denominator, stored_); };
    mergeRow(docs_.topic, docs_.sum, docs_.start[static_cast<std::size_t>(d)],
             docs_.start[static_cast<std::size_t>(d) + 1], counts.docs.entry + first, entries,
             estimate, earlier, next.topic, next.sum);
    next.start[static_cast<std::size_t>(d) + 1] = static_cast<std::int32_t>(next.topic.size());
  }
  docs_ = std::move(next);
}

void SparseSampleSums::writeMean(int NS, SampleLayout layout, double* word, double* doc) const {
  const double count = static_cast<double>(NS);
  const std::size_t wordLength = static_cast<std::size_t>(NW_) * static_cast<std::size_t>(NT_);
  const std::size_t docLength = static_cast<std::size_t>(ND_) * static_cast<std::size_t>(NT_);
  // The backgrounds and row starts may not exist yet, so the blocks are filled without reading
  // them.
  if (stored_ == 0) {
    for (std::size_t i = 0; i < wordLength; ++i) word[i] = 0.0 / count;
    for (std::size_t i = 0; i < docLength; ++i) doc[i] = 0.0 / count;
    return;
  }
  // Each row gets its background in full before the held sums replace it in their places. The
  // divisor is the NS passed in, not stored_.
  for (int w = 0; w < NW_; ++w) {
    for (int t = 0; t < NT_; ++t)
      word[denseIndex(layout, NW_, NT_, w, t)] =
          wordBackground_[static_cast<std::size_t>(t)] / count;
    for (int i = words_.start[static_cast<std::size_t>(w)];
         i < words_.start[static_cast<std::size_t>(w) + 1]; ++i)
      word[denseIndex(layout, NW_, NT_, w, words_.topic[static_cast<std::size_t>(i)])] =
          words_.sum[static_cast<std::size_t>(i)] / count;
  }
  // Documents of one class and one length share their background, which
  // is formed again only where the row before had another.
  std::vector<double> background(static_cast<std::size_t>(NT_));
  // No document has class -1, so the first one always forms the background.
  int lastClass = -1;
  double lastDenominator = 0.0;
  for (int d = 0; d < ND_; ++d) {
    const int c = docClass_[static_cast<std::size_t>(d)];
    const double denominator = docDenominator_[static_cast<std::size_t>(d)];
    // A NaN denominator is unequal to itself, so its background is formed again for every such
    // document.
    if (c != lastClass || !(denominator == lastDenominator)) {
      const std::vector<double>& alpha = classAlpha_[static_cast<std::size_t>(c)];
      for (int t = 0; t < NT_; ++t)
        background[static_cast<std::size_t>(t)] =
            repeatedSum((0 + alpha[static_cast<std::size_t>(t)]) / denominator, stored_);
      lastClass = c;
      lastDenominator = denominator;
    }
    for (int t = 0; t < NT_; ++t)
      doc[denseIndex(layout, ND_, NT_, d, t)] = background[static_cast<std::size_t>(t)] / count;
    for (int i = docs_.start[static_cast<std::size_t>(d)];
         i < docs_.start[static_cast<std::size_t>(d) + 1]; ++i)
      doc[denseIndex(layout, ND_, NT_, d, docs_.topic[static_cast<std::size_t>(i)])] =
          docs_.sum[static_cast<std::size_t>(i)] / count;
  }
}

void SparseSampleSums::save(RunCheckpoint& checkpoint, const std::string& prefix) const {
  checkpoint.putValue<std::int32_t>(prefix + "stored", stored_);
  // An empty sum is the stored count alone, and restore looks for nothing more when it reads 0.
  if (stored_ == 0) return;
  checkpoint.put(prefix + "word.start", words_.start.data(), words_.start.size());
  checkpoint.put(prefix + "word.topic", words_.topic.data(), words_.topic.size());
  checkpoint.put(prefix + "word.sum", words_.sum.data(), words_.sum.size());
  checkpoint.put(prefix + "word.background", wordBackground_.data(), wordBackground_.size());
  checkpoint.put(prefix + "doc.start", docs_.start.data(), docs_.start.size());
  checkpoint.put(prefix + "doc.topic", docs_.topic.data(), docs_.topic.size());
  checkpoint.put(prefix + "doc.sum", docs_.sum.data(), docs_.sum.size());
  checkpoint.put(prefix + "doc.denominator", docDenominator_.data(), docDenominator_.size());
  checkpoint.put(prefix + "doc.class", docClass_.data(), docClass_.size());
  // Saved so that restore knows how many numbered alpha sections to read, one for each class.
  const std::int32_t NC = static_cast<std::int32_t>(classAlpha_.size());
  checkpoint.putValue<std::int32_t>(prefix + "alpha.classes", NC);
  for (std::int32_t c = 0; c < NC; ++c)
    checkpoint.put(prefix + "alpha." + std::to_string(c),
                   classAlpha_[static_cast<std::size_t>(c)].data(),
                   classAlpha_[static_cast<std::size_t>(c)].size());
}

namespace {

// Each row's start must rise from 0 to its entries, and its topics rise
// within NT.
bool rowsAreSound(const std::vector<std::int32_t>& start, const std::vector<std::int32_t>& topic,
                  int NT) {
  // The starts have one element more than there are rows, so front() and back() exist even with no
  // rows.
  if (start.front() != 0 || static_cast<std::size_t>(start.back()) != topic.size()) return false;
  for (std::size_t r = 0; r + 1 < start.size(); ++r) {
    if (start[r + 1] < start[r]) return false;
    for (std::int32_t i = start[r]; i < start[r + 1]; ++i) {
      const std::int32_t t = topic[static_cast<std::size_t>(i)];
      // A row's first topic has none before it to compare with. Equal neighbours are refused as
      // well, since mergeRow expects each topic once in a row.
      if (t < 0 || t >= NT || (i > start[r] && t <= topic[static_cast<std::size_t>(i) - 1]))
        return false;
    }
  }
  return true;
}

}  // namespace

bool SparseSampleSums::restore(const RunCheckpoint& checkpoint, const std::string& prefix, int NW,
                               int ND, int NT) {
  // Tested before the reset, so without this section the object keeps its sums. A later refusal
  // leaves it partly filled, and it must not be used then.
  if (!checkpoint.holds<std::int32_t>(prefix + "stored", 1)) return false;
  *this = SparseSampleSums{};
  NW_ = NW;
  ND_ = ND;
  NT_ = NT;
  stored_ = checkpoint.value<std::int32_t>(prefix + "stored");
  if (stored_ < 0) return false;
  // Nothing else was saved for an empty sum; the first add sizes the arrays, as their starts are
  // still empty.
  if (stored_ == 0) return true;
  // The number of entries is not saved by itself. It is taken from the topic section, and the sum
  // section must then hold the same number.
  const std::size_t wordEntries = sectionCount<std::int32_t>(checkpoint, prefix + "word.topic");
  const std::size_t docEntries = sectionCount<std::int32_t>(checkpoint, prefix + "doc.topic");
  const std::size_t topics = static_cast<std::size_t>(NT);
  // The chain stops at the first section that is absent or of another size. Sizes that depend on
  // the model come from NW, ND and NT as the caller passes them, so a checkpoint of another shape
  // is refused.
  bool whole =
      restoreSection(checkpoint, prefix + "word.start", words_.start,
                     static_cast<std::size_t>(NW) + 1) &&
      restoreSection(checkpoint, prefix + "word.topic", words_.topic, wordEntries) &&
      restoreSection(checkpoint, prefix + "word.sum", words_.sum, wordEntries) &&
      restoreSection(checkpoint, prefix + "word.background", wordBackground_, topics) &&
      restoreSection(checkpoint, prefix + "doc.start", docs_.start,
                     static_cast<std::size_t>(ND) + 1) &&
      restoreSection(checkpoint, prefix + "doc.topic", docs_.topic, docEntries) &&
      restoreSection(checkpoint, prefix + "doc.sum", docs_.sum, docEntries) &&
      restoreSection(checkpoint, prefix + "doc.denominator", docDenominator_,
                     static_cast<std::size_t>(ND)) &&
      restoreSection(checkpoint, prefix + "doc.class", docClass_, static_cast<std::size_t>(ND)) &&
      checkpoint.holds<std::int32_t>(prefix + "alpha.classes", 1);
  if (!whole) return false;
  const std::int32_t NC = checkpoint.value<std::int32_t>(prefix + "alpha.classes");
  // Each class has a section of its own, so a count beyond the sections
  // is damage, never a size to allocate for.
  if (NC < 1 || static_cast<std::size_t>(NC) > checkpoint.sections.size()) return false;
  classAlpha_.resize(static_cast<std::size_t>(NC));
  for (std::int32_t c = 0; c < NC; ++c)
    if (!restoreSection(checkpoint, prefix + "alpha." + std::to_string(c),
                        classAlpha_[static_cast<std::size_t>(c)], topics))
      return false;
  // The classes index classAlpha_ when a background is formed, so each must be one of those just
  // read.
  for (std::int32_t c : docClass_)
    if (c < 0 || c >= NC) return false;
  return rowsAreSound(words_.start, words_.topic, NT) && rowsAreSound(docs_.start, docs_.topic, NT);
}

void SparseSampleSums::restoreDense(int stored, int NW, int ND, int NT, const DenseSums& word,
                                    const DenseSums& doc, SampleLayout layout) {
  *this = SparseSampleSums{};
  NW_ = NW;
  ND_ = ND;
  NT_ = NT;
  stored_ = stored;
  // Zeros suffice, since no row lacks a topic; later samples still add to it.
  wordBackground_.assign(static_cast<std::size_t>(NT), 0.0);
  // Every entry is held, so the background is never read; until the next
  // sample it is that of one class with alpha 0.
  docDenominator_.assign(static_cast<std::size_t>(ND), 1.0);
  docClass_.assign(static_cast<std::size_t>(ND), 0);
  classAlpha_.assign(1, std::vector<double>(static_cast<std::size_t>(NT), 0.0));
  // Turns a dense block into rows that hold all NT topics, in rising order. Every later merge then
  // finds each topic held, so mergeRow never asks for an earlier sum, which could not be rebuilt
  // from the dense values.
  auto fill = [&](Rows& rows, int count, const DenseSums& dense) {
    rows.start.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int r = 0; r < count; ++r) {
      for (int t = 0; t < NT; ++t) {
        const std::size_t i = denseIndex(layout, count, NT, r, t);
        rows.topic.push_back(t);
        // Without a separate sum, last alone is the total; otherwise the total is the two added
        // together.
        rows.sum.push_back(dense.sum == nullptr ? dense.last[i] : dense.sum[i] + dense.last[i]);
      }
      rows.start[static_cast<std::size_t>(r) + 1] = static_cast<std::int32_t>(rows.topic.size());
    }
  };
  fill(words_, NW, word);
  fill(docs_, ND, doc);
}

}  // namespace velmora
