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

struct DocPlaces {
  int start;   // the first of the document's places among the entries
  int places;
  // Places in use, from start; of a document not held (below), the topics
  // it had when the lists were made.
  int used;
};

struct DocTopicLists {
  DocPlaces* row = nullptr;      // ND
  int totalPlaces = 0;
  TopicCount* entry = nullptr;   // totalPlaces
};

// The lists of the given topics (the corpus's index order), each of which
// must lie among its document's open topics, their rows stored one after
// another in the order of storageOrder (ND documents): the order a sweep
// visits them in, so that it reads them in sequence. Only the documents
// where docHeld (ND) is not 0 have places (every one where it is null):
// a process of a run spread over several holds its own shards' lists.
DocTopicLists buildDocTopicLists(int ND, int NT, const int* docOpenTopics, int ntokens,
                                 const int* tokenDoc, const int* tokenTopic,
                                 const int* storageOrder, const unsigned char* docHeld = nullptr);

inline TopicCount* docRow(const DocTopicLists& lists, int d) { return lists.entry + lists.row[d].start; }
void releaseDocTopicLists(DocTopicLists& lists);

}  // namespace velmora
