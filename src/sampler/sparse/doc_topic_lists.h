// Each document's non-zero topic counts as a short list in no particular
// order. A document of n tokens whose class has K open topics has
// min(n, K) places, which no sweep can outgrow, since its tokens stay in
// its open topics.
#pragma once

namespace velmora {

struct TopicCount {
  int topic;
  int count;
};

struct DocTopicLists {
  int* start = nullptr;          // ND + 1: document d's places are [start[d], start[d + 1])
  int* used = nullptr;           // ND: places in use, from start[d]
  TopicCount* entry = nullptr;   // start[ND]
};

// The lists of the given topics (the corpus's index order), each of which
// must lie among its document's open topics.
DocTopicLists buildDocTopicLists(int ND, int NT, const int* docOpenTopics, int ntokens,
                                 const int* tokenDoc, const int* tokenTopic);
void releaseDocTopicLists(DocTopicLists& lists);

}  // namespace velmora
