#include "sampler/sparse/doc_topic_lists.h"

#include <algorithm>

#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {

DocTopicLists buildDocTopicLists(int ND, int NT, const int* docOpenTopics, int ntokens,
                                 const int* tokenDoc, const int* tokenTopic,
                                 const int* storageOrder, const unsigned char* docHeld) {
  DocTopicLists lists;
  lists.row = allocateHostArray<DocPlaces>(ND);
  for (int j = 0; j < ntokens; ++j) lists.row[tokenDoc[j]].places += 1;
  for (int k = 0; k < ND; ++k) {
    const int d = storageOrder[k];
    DocPlaces& row = lists.row[d];
    row.start = lists.totalPlaces;
    row.places = docHeld == nullptr || docHeld[d] != 0 ? std::min(row.places, docOpenTopics[d]) : 0;
    lists.totalPlaces += row.places;
  }
  lists.entry = allocateHostArray<TopicCount>(lists.totalPlaces);
  // Each token's count goes to its topic's place: the place it took when
  // the document's first token of that topic came, found in a dense row
  // of places (1-based, 0: none yet) that is cleared document by document.
  // A document not held is counted in a row of scratch of its own.
  TokensByKey byDoc = groupByKey(ntokens, tokenDoc, ND);
  int* place = allocateHostArray<int>(NT);
  TopicCount* unheld = docHeld == nullptr ? nullptr : allocateHostArray<TopicCount>(NT);
  for (int d = 0; d < ND; ++d) {
    TopicCount* row = docHeld == nullptr || docHeld[d] != 0 ? docRow(lists, d) : unheld;
    int& used = lists.row[d].used;
    for (int k = byDoc.start[d]; k < byDoc.start[d + 1]; ++k) {
      const int t = tokenTopic[byDoc.order[k]];
      if (place[t] == 0) {
        row[used] = {t, 0};
        place[t] = ++used;
      }
      row[place[t] - 1].count += 1;
    }
    for (int k = 0; k < used; ++k) place[row[k].topic] = 0;
  }
  releaseHostArray(unheld);
  releaseHostArray(place);
  releaseTokensByKey(byDoc);
  return lists;
}

void releaseDocTopicLists(DocTopicLists& lists) {
  releaseHostArray(lists.row);
  releaseHostArray(lists.entry);
  lists = DocTopicLists{};
}

}  // namespace velmora
