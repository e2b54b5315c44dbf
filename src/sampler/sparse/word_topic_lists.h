// Each word's non-zero topic counts as one list sorted by count, largest
// first. An entry holds the count in its high bits and the topic in its
// topicBits low bits, so that comparing entries compares counts (ties by
// topic); a zero entry is an empty place, and empty places follow every
// other. A word of f tokens has min(f, NT) places, which no sweep can
// outgrow, so the lists take no more entries than there are tokens.
// Entries are 32 bits wide where the largest count and the topic fit in
// 32 bits, and 64 bits otherwise.
#pragma once

#include <cstdint>

namespace velmora {

struct WordPlaces {
  int start;   // the first of the word's places among the entries
  int places;
};

struct WordTopicLists {
  int topicBits = 0;
  bool wide = false;              // 64-bit entries
  WordPlaces* row = nullptr;      // NW
  int totalPlaces = 0;
  void* entries = nullptr;        // totalPlaces entries of 32 or 64 bits
};

// The lists of the counts of the given topics (the corpus's index order),
// their rows stored one after another in the order of storageOrder (NW
// words), so that the rows threads work on at once can lie apart.
WordTopicLists buildWordTopicLists(int NW, int NT, int ntokens, const int* tokenWord,
                                   const int* tokenTopic, const int* storageOrder);
void releaseWordTopicLists(WordTopicLists& lists);

template <typename Entry>
Entry* wordRow(const WordTopicLists& lists, int w) {
  return static_cast<Entry*>(lists.entries) + lists.row[w].start;
}

// The count-sorted row of one word, for one sweep. Entries of equal
// counts may come in any order, so that a count that changes by one needs
// a single exchange with the end of its run of equal counts.
template <typename Entry>
struct WordRow {
  Entry* entry;
  int places;
  int topicBits;
  Entry topicMask;

  int topicAt(int k) const { return static_cast<int>(entry[k] & topicMask); }
  int countAt(int k) const { return static_cast<int>(entry[k] >> topicBits); }

  // One token fewer at place k of the used places; returns the place its
  // entry moved to (an entry that falls to 0 leaves the used places).
  int removeAt(int k, int used) {
    const int count = countAt(k);
    int last = k;  // the last place of count's run, by bisection over [k, used)
    for (int high = used; high - last > 1;) {
      const int middle = last + (high - last) / 2;
      if (countAt(middle) == count) last = middle; else high = middle;
    }
    const Entry lowered = count == 1 ? Entry{0} : entry[k] - (Entry{1} << topicBits);
    entry[k] = entry[last];
    entry[last] = lowered;
    return last;
  }

  // One token more at place k; returns the place its entry moved to.
  int addAt(int k) {
    const int count = countAt(k);
    int first = k;  // the first place of count's run, by bisection over [0, k]
    for (int low = -1; first - low > 1;) {
      const int middle = low + (first - low) / 2;
      if (countAt(middle) == count) first = middle; else low = middle;
    }
    const Entry raised = entry[k] + (Entry{1} << topicBits);
    entry[k] = entry[first];
    entry[first] = raised;
    return first;
  }

  // One token more of topic t, held or not, among the used places (fewer
  // than places).
  void add(int t, int used) {
    int k = 0;
    while (k < used && (entry[k] & topicMask) != static_cast<Entry>(t)) ++k;
    if (k == used) entry[k] = static_cast<Entry>(t);
    addAt(k);
  }
};

template <typename Entry>
WordRow<Entry> wordRowOf(const WordTopicLists& lists, int w) {
  return {wordRow<Entry>(lists, w), lists.row[w].places, lists.topicBits,
          static_cast<Entry>((Entry{1} << lists.topicBits) - 1)};
}

}  // namespace velmora
