#include "sampler/sparse/sparse_sampler.h"

#include <cstddef>
#include <type_traits>

#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/partition_sharing.h"
#include "sampler/sparse/round_team.h"
#include "sampler/sparse/word_bucket.h"
#include "sampler/fast/topic_weights.h"

namespace velmora {

// One thread's rows of NT for the block it samples.
struct SparseScratch {
  int* topicCount;       // the round's totals plus the block's changes
  double* inverse;       // 1 / (topicCount[t] + NW beta)
  // (docCount[t] + a_ct) * inverse[t] on the current class's open topics,
  // 0 elsewhere: the word bucket's factor.
  double* coefficient;
  int* docCount;         // the open document's counts, 0 elsewhere
  int* docPlace;         // 1 + the topic's place in the document's list, 0: not there
  int* docTopics;        // the topics the open document took on since it opened
  double* score;         // the word bucket's weights of one visit
  // The smoothing bucket's weights a_ct * inverse[t] summed by chunks of
  // kSmoothingChunk of the current class's open topics.
  double* smoothChunk;
  LineBlock lines;  // the arrays above
};

namespace {

constexpr int kSmoothingChunk = 64;

int chunksOf(int topics) { return (topics + kSmoothingChunk - 1) / kSmoothingChunk; }

// Every array on lines of its own: the scratch of two threads sharing a
// cache line would cost more than the parallel sweep gains.
template <typename Visit>
void forEachScratchArray(SparseScratch& x, int NT, Visit visit) {
  visit(x.topicCount, NT);
  visit(x.inverse, NT);
  visit(x.coefficient, NT);
  visit(x.docCount, NT);
  visit(x.docPlace, NT);
  visit(x.docTopics, NT);
  visit(x.score, NT);
  visit(x.smoothChunk, chunksOf(NT));
}

SparseScratch allocateScratch(int NT) {
  SparseScratch x{};
  forEachScratchArray(x, NT, [&x](auto* array, int count) {
    reserveLines<std::remove_pointer_t<decltype(array)>>(x.lines, count);
  });
  allocateLines(x.lines);
  forEachScratchArray(x, NT, [&x](auto*& array, int count) {
    array = takeLines<std::remove_pointer_t<std::remove_reference_t<decltype(array)>>>(x.lines, count);
  });
  return x;
}

void releaseScratch(SparseScratch& x) { releaseLines(x.lines); }

// What one sweep reads besides the sampler.
struct SweepInputs {
  SparseSampler* sampler;
  const double* const* classAlpha;
  double beta;
  double NWbeta;
  double* roundInverse;  // NT: 1 / (n_t + NW beta) at the round's start
  bool avx2;             // the word bucket's AVX2 form runs here
  const PartitionExchange* exchange;  // null: every shard is this process's
};

constexpr int kStartLookahead = 4;
constexpr int kRowLookahead = 2;

// The visits of one block, on one thread's scratch. docMass and smoothMass
// are the document and smoothing buckets without their factor beta.
template <typename Entry>
class BlockVisits {
 public:
  BlockVisits(const SweepInputs& in, SparseScratch& x, ShardStream& stream)
      : in_(in), s_(*in.sampler), x_(x), stream_(stream), NT_(s_.topics.NT),
        weigh_(wordBucketFor<Entry>(in.avx2)) {}

  void run(int block) {
    const TokenBlocks& blocks = *s_.topics.blocks;
    for (int t = 0; t < NT_; ++t) {
      x_.topicCount[t] = s_.topics.topicCount[t];
      x_.inverse[t] = in_.roundInverse[t];
    }
    for (int g = blocks.blockGroupBegin[block]; g < blocks.blockGroupBegin[block + 1]; ++g) {
      const int d = blocks.groupDoc[g];
      const int c = s_.topics.corpus.docClass[d];
      if (c != class_) enterClass(c);
      prefetchDocumentRows(g, blocks.blockGroupBegin[block + 1]);
      openDocument(d);
      for (int k = blocks.groupBegin[g]; k < blocks.groupBegin[g + 1]; ++k) {
        prefetchWordRows(k, blocks.groupBegin[blocks.blockGroupBegin[block + 1]]);
        visit(k);
      }
      closeDocument(d);
    }
    if (class_ >= 0) leaveClass();
  }

 private:
  // The coefficients of class c's open topics, the other class's block
  // back to 0, and c's smoothing weights afresh.
  void enterClass(int c) {
    if (class_ >= 0) leaveClass();
    class_ = c;
    alpha_ = in_.classAlpha[c];
    open_ = openTopicsOf(s_.topics.corpus.classTopicEnd, c);
    const int openCount = open_.count();
    for (int chunk = 0; chunk < chunksOf(openCount); ++chunk) x_.smoothChunk[chunk] = 0.0;
    for (int k = 0; k < openCount; ++k) {
      const int t = open_.at(k);
      x_.coefficient[t] = alpha_[t] * x_.inverse[t];
      x_.smoothChunk[k / kSmoothingChunk] += alpha_[t] * x_.inverse[t];
    }
    smoothMass_ = 0.0;
    for (int chunk = 0; chunk < chunksOf(openCount); ++chunk) smoothMass_ += x_.smoothChunk[chunk];
  }

  // Topic t's place among the current class's open topics.
  int openPlace(int t) const { return t < open_.sharedEnd ? t : open_.sharedEnd + (t - open_.blockBegin); }

  void leaveClass() {
    for (int k = 0; k < open_.count(); ++k) x_.coefficient[open_.at(k)] = 0.0;
    class_ = -1;
  }

  // The document's list while it is open: its row's places in use as it
  // opened, then the topics it took on since (docTopics), each in the
  // order it came; a topic whose count falls to 0 keeps its place until
  // the document closes.
  int listedTopic(int k) const { return k < rowUsed_ ? docRow_[k].topic : x_.docTopics[k - rowUsed_]; }

  void openDocument(int d) {
    docRow_ = docRow(s_.docs, d);
    rowUsed_ = s_.docs.row[d].used;
    docTopics_ = rowUsed_;
    reordered_ = false;
    docMass_ = 0.0;
    for (int k = 0; k < rowUsed_; ++k) {
      const int t = docRow_[k].topic;
      const int n = docRow_[k].count;
      x_.docCount[t] = n;
      x_.docPlace[t] = k + 1;
      x_.coefficient[t] = (n + alpha_[t]) * x_.inverse[t];
      docMass_ += n * x_.inverse[t];
    }
  }

  // The counts back into the row: in place where no topic came or fell to
  // 0, else the topics of positive count in the list's order.
  void closeDocument(int d) {
    if (reordered_) {
      compactDocument(d);
      return;
    }
    for (int k = 0; k < rowUsed_; ++k) {
      const int t = docRow_[k].topic;
      docRow_[k].count = x_.docCount[t];
      forgetTopic(t);
    }
  }

  void compactDocument(int d) {
    int used = 0;
    for (int k = 0; k < docTopics_; ++k) {
      const int t = listedTopic(k);
      if (x_.docCount[t] > 0) docRow_[used++] = {t, x_.docCount[t]};
      forgetTopic(t);
    }
    s_.docs.row[d].used = used;
  }

  void forgetTopic(int t) {
    x_.docCount[t] = 0;
    x_.docPlace[t] = 0;
    x_.coefficient[t] = alpha_[t] * x_.inverse[t];
  }

  // Topic t's document count goes from n to n + step and its total by the
  // same step; the masses and the coefficient follow.
  void moveCounts(int t, int step) {
    const int n = x_.docCount[t];
    const int after = n + step;
    x_.docCount[t] = after;
    x_.topicCount[t] += step;
    const double before = x_.inverse[t];
    const double inverse = 1.0 / (x_.topicCount[t] + in_.NWbeta);
    docMass_ += after * inverse - n * before;
    const double smoothChange = alpha_[t] * (inverse - before);
    smoothMass_ += smoothChange;
    x_.smoothChunk[openPlace(t) / kSmoothingChunk] += smoothChange;
    x_.inverse[t] = inverse;
    x_.coefficient[t] = (after + alpha_[t]) * inverse;
  }

  // The word rows wait in memory; a visit reads the row of its word
  // through the word's start, so both are asked for ahead: the start four
  // visits ahead, the row itself two ahead.
  void prefetchWordRows(int k, int blockEnd) const {
    const int* word = s_.topics.blocks->word;
    if (k + kStartLookahead < blockEnd) __builtin_prefetch(&s_.words.row[word[k + kStartLookahead]]);
    if (k + kRowLookahead < blockEnd) __builtin_prefetch(wordRow<Entry>(s_.words, word[k + kRowLookahead]));
  }

  // The same for the document lists of the groups ahead.
  void prefetchDocumentRows(int g, int groupEnd) const {
    const int* groupDoc = s_.topics.blocks->groupDoc;
    if (g + kStartLookahead < groupEnd) __builtin_prefetch(&s_.docs.row[groupDoc[g + kStartLookahead]]);
    if (g + kRowLookahead < groupEnd) __builtin_prefetch(docRow(s_.docs, groupDoc[g + kRowLookahead]));
  }

  // A token's removal from its old topic t, as moveCounts(t, -1) would
  // make it, held aside: the word bucket needs only the old topic's
  // coefficient, so that a token that stays (most do) leaves everything
  // else as it was. The removal is made where a token moves, or where the
  // draw scans the document or smoothing bucket, which read the counts.
  struct Removal {
    int topic;
    double before, inverse, coefficient, docMass, smoothMass, smoothChange;
    double keptCoefficient, keptDocMass, keptSmoothMass, keptChunk;
    bool made;
  };

  Removal removalOf(int t) const {
    const int n = x_.docCount[t];
    const int after = n - 1;
    const double before = x_.inverse[t];
    const double inverse = 1.0 / ((x_.topicCount[t] - 1) + in_.NWbeta);
    const double smoothChange = alpha_[t] * (inverse - before);
    return {t, before, inverse, (after + alpha_[t]) * inverse, docMass_ + (after * inverse - n * before),
            smoothMass_ + smoothChange, smoothChange, x_.coefficient[t], docMass_, smoothMass_, 0.0, false};
  }

  void makeRemoval(Removal& r) {
    const int t = r.topic;
    double& chunk = x_.smoothChunk[openPlace(t) / kSmoothingChunk];
    r.keptChunk = chunk;
    chunk += r.smoothChange;
    reordered_ |= --x_.docCount[t] == 0;
    x_.topicCount[t] -= 1;
    x_.inverse[t] = r.inverse;
    docMass_ = r.docMass;
    smoothMass_ = r.smoothMass;
    r.made = true;
  }

  // The old topic as it was before the removal.
  void undoRemoval(const Removal& r) {
    const int t = r.topic;
    x_.coefficient[t] = r.keptCoefficient;
    if (!r.made) return;
    x_.docCount[t] += 1;
    x_.topicCount[t] += 1;
    x_.inverse[t] = r.before;
    docMass_ = r.keptDocMass;
    smoothMass_ = r.keptSmoothMass;
    x_.smoothChunk[openPlace(t) / kSmoothingChunk] = r.keptChunk;
  }

  void visit(int k) {
    const int oldTopic = s_.topics.topic[k];
    WordRow<Entry> row = wordRowOf<Entry>(s_.words, s_.topics.blocks->word[k]);
    Removal removal = removalOf(oldTopic);
    x_.coefficient[oldTopic] = removal.coefficient;
    const int used = weighWordBucket(row, oldTopic);
    const int newTopic = draw(row, used, removal);
    if (newTopic == oldTopic) {
      undoRemoval(removal);
      return;
    }
    if (!removal.made) makeRemoval(removal);
    if (x_.docPlace[newTopic] == 0) {
      x_.docTopics[docTopics_ - rowUsed_] = newTopic;
      x_.docPlace[newTopic] = ++docTopics_;
      reordered_ = true;
    }
    moveCounts(newTopic, +1);
    s_.topics.topic[k] = newTopic;
    moveWordCount(row, used, newTopic);
  }

  // The word's row: one token fewer at the old topic's place, one more at
  // the new topic's (where the word bucket drew it, wordPlace_, else found
  // or added).
  void moveWordCount(WordRow<Entry>& row, int used, int newTopic) {
    const int moved = row.removeAt(oldPlace_, used);
    if (wordPlace_ == moved) wordPlace_ = oldPlace_;
    if (wordPlace_ >= 0)
      row.addAt(wordPlace_);
    else
      row.add(newTopic, row.entry[used - 1] == 0 ? used - 1 : used);
  }

  int weighWordBucket(const WordRow<Entry>& row, int oldTopic) {
    const WordBucket bucket =
        weigh_(row.entry, row.places, row.topicBits, x_.coefficient, oldTopic, x_.score);
    wordMass_ = bucket.mass;
    oldPlace_ = bucket.oldPlace;
    return bucket.used;
  }

  // The new topic; wordPlace_ is its place in the word's row where the
  // word bucket gave it, else -1.
  int draw(const WordRow<Entry>& row, int used, Removal& removal) {
    const int oldTopic = removal.topic;
    wordPlace_ = -1;
    const double docMass = removal.docMass > 0.0 ? removal.docMass : 0.0;
    const double smoothMass = removal.smoothMass > 0.0 ? removal.smoothMass : 0.0;
    const double wordMass = wordMass_ > 0.0 ? wordMass_ : 0.0;
    const double total = wordMass + in_.beta * (docMass + smoothMass);
    if (!(total > 0.0)) return oldTopic;  // no topic has weight: the token stays
    double u = stream_.uniform() * total;
    if (u < wordMass) {
      wordPlace_ = scanWordBucket(used, u);
      if (wordPlace_ >= 0) return row.topicAt(wordPlace_);
      u = wordMass;
    }
    makeRemoval(removal);
    u = (u - wordMass) / in_.beta;
    if (u < docMass) {
      const int t = scanDocumentBucket(u);
      if (t >= 0) return t;
      u = docMass;
    }
    return scanSmoothingBucket(u - docMass, oldTopic);
  }

  // The first place whose running sum of scores passes u; where rounding
  // leaves u beyond them all, the last place of positive weight (-1: none).
  int scanWordBucket(int used, double u) const {
    double sum = 0.0;
    for (int k = 0; k < used; ++k) {
      sum += x_.score[k];
      if (sum > u) return k;
    }
    for (int k = used - 1; k >= 0; --k)
      if (x_.score[k] > 0.0) return k;
    return -1;
  }

  int scanDocumentBucket(double u) const {
    double sum = 0.0;
    int last = -1;
    for (int k = 0; k < docTopics_; ++k) {
      const int t = listedTopic(k);
      if (x_.docCount[t] == 0) continue;
      sum += x_.docCount[t] * x_.inverse[t];
      last = t;
      if (sum > u) return t;
    }
    return last;
  }

  // By chunks: the chunk whose sum holds u, then its topics. Where rounding
  // leaves u beyond them, the last open topic of positive weight (the old
  // topic where none has).
  int scanSmoothingBucket(double u, int oldTopic) const {
    const int openCount = open_.count();
    for (int chunk = 0; chunk < chunksOf(openCount); ++chunk) {
      if (!(u < x_.smoothChunk[chunk])) {
        u -= x_.smoothChunk[chunk];
        continue;
      }
      const int end = (chunk + 1) * kSmoothingChunk < openCount ? (chunk + 1) * kSmoothingChunk : openCount;
      double sum = 0.0;
      for (int k = chunk * kSmoothingChunk; k < end; ++k) {
        const int t = open_.at(k);
        sum += alpha_[t] * x_.inverse[t];
        if (sum > u) return t;
      }
      u = 0.0;  // the chunk's topics fell short of its sum: take the next positive weight
    }
    for (int k = openCount - 1; k >= 0; --k) {
      const int t = open_.at(k);
      if (alpha_[t] * x_.inverse[t] > 0.0) return t;
    }
    return oldTopic;
  }

  const SweepInputs& in_;
  SparseSampler& s_;
  SparseScratch& x_;
  ShardStream& stream_;
  const int NT_;
  const WordBucketFunction<Entry> weigh_;
  int class_ = -1;
  const double* alpha_ = nullptr;
  OpenTopics open_{0, 0, 0};
  TopicCount* docRow_ = nullptr;
  int rowUsed_ = 0;      // the row's places in use as the document opened
  int docTopics_ = 0;    // the list's length
  bool reordered_ = false;  // a topic came or fell to 0 since the document opened
  double docMass_ = 0.0;
  double smoothMass_ = 0.0;
  double wordMass_ = 0.0;
  int oldPlace_ = 0;
  int wordPlace_ = -1;
};

void sampleBlock(void* context, int thread, int round, int shard) {
  const SweepInputs& in = *static_cast<const SweepInputs*>(context);
  SparseSampler& s = *in.sampler;
  if (in.exchange != nullptr && !in.exchange->samplesShard(in.exchange->context, shard)) return;
  SparseScratch& x = s.scratch[thread];
  const int block = blockOfRound(*s.topics.blocks, shard, round);
  if (s.words.wide)
    BlockVisits<std::uint64_t>(in, x, *s.topics.streams[shard]).run(block);
  else
    BlockVisits<std::uint32_t>(in, x, *s.topics.streams[shard]).run(block);
  noteBlockChanges(s.topics, thread, x.topicCount);
}

void refreshRoundInverse(const SweepInputs& in) {
  const PartitionedTopics& topics = in.sampler->topics;
  for (int t = 0; t < topics.NT; ++t) in.roundInverse[t] = 1.0 / (topics.topicCount[t] + in.NWbeta);
}

// Spread over processes, the round's changes are summed over them first,
// and then the next round's slices travel (after the last round, those of
// round 0 of the next sweep).
void mergeRound(void* context, int round) {
  const SweepInputs& in = *static_cast<const SweepInputs*>(context);
  if (in.exchange != nullptr) sumRoundChanges(in.sampler->topics, *in.exchange);
  mergeRoundChanges(in.sampler->topics);
  refreshRoundInverse(in);
  if (in.exchange == nullptr) return;
  passSlices(*in.sampler, *in.exchange, (round + 1) % in.sampler->topics.blocks->P);
}

}  // namespace

SparseSampler createSparseSampler(const CorpusView& corpus, const TokenBlocks& blocks,
                                  const int* tokenTopic, std::uint64_t seed, int threads) {
  // The lists first, each made through n ints of scratch that go back
  // before the next is made, the blocks' topics last: so that set-up
  // never holds more than the sweeps do.
  SparseSampler s;
  const int NT = topicsOf(corpus);
  int* wordsBySlice = wordsInSliceOrder(blocks, corpus.NW);
  s.words = buildWordTopicLists(corpus.NW, NT, corpus.ntokens, corpus.tokenWord, tokenTopic, wordsBySlice);
  releaseHostArray(wordsBySlice);
  int* docOpenTopics = allocateHostArray<int>(corpus.ND);
  for (int d = 0; d < corpus.ND; ++d)
    docOpenTopics[d] = openTopicsOf(corpus.classTopicEnd, corpus.docClass[d]).count();
  unsigned char* docHeld = nullptr;
  if (blocks.shardHeld != nullptr) {
    docHeld = allocateHostArray<unsigned char>(corpus.ND);
    for (int d = 0; d < corpus.ND; ++d) docHeld[d] = holdsDocumentOf(blocks, d) ? 1 : 0;
  }
  s.docs = buildDocTopicLists(corpus.ND, NT, docOpenTopics, corpus.ntokens, corpus.tokenDoc, tokenTopic,
                              blocks.docOrder, docHeld);
  releaseHostArray(docHeld);
  releaseHostArray(docOpenTopics);
  s.topics = createPartitionedTopics(corpus, blocks, tokenTopic, seed, threads);
  s.avx2 = avx2FormsRun();
  s.roundInverse = allocateHostArray<double>(NT);
  s.scratch = allocateHostArray<SparseScratch>(threads);
  for (int k = 0; k < threads; ++k) s.scratch[k] = allocateScratch(NT);
  return s;
}

void releaseSparseSampler(SparseSampler& s) {
  if (s.scratch != nullptr)
    for (int k = 0; k < s.topics.threads; ++k) releaseScratch(s.scratch[k]);
  releaseHostArray(s.scratch);
  releaseHostArray(s.roundInverse);
  releaseDocTopicLists(s.docs);
  releaseWordTopicLists(s.words);
  releasePartitionedTopics(s.topics);
}

void sparseSweep(SparseSampler& s, const double* const* classAlpha, double beta,
                 const PartitionExchange* exchange) {
  SweepInputs in{&s, classAlpha, beta, s.topics.corpus.NW * beta, s.roundInverse, s.avx2, exchange};
  refreshRoundInverse(in);
  runRounds(s.topics.blocks->P, s.topics.threads, RoundWork{&in, sampleBlock, mergeRound});
}

}  // namespace velmora
