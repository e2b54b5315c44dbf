#include "sampler/sparse/doc_topic_lists.h"

#include <algorithm>

#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {

DocTopicLists buildDocTopicLists(int ND, int NT, const int* docOpenTopics, int ntokens,
                                 const int* tokenDoc, const int* tokenTopic) {
  DocTopicLists lists;
  lists.start = allocateHostArray<int>(static_cast<long long>(ND) + 1);
  lists.used = allocateHostArray<int>(ND);
  for (int j = 0; j < ntokens; ++j) lists.start[tokenDoc[j] + 1] += 1;
  for (int d = 0; d < ND; ++d)
    lists.start[d + 1] = lists.start[d] + std::min(lists.start[d + 1], docOpenTopics[d]);
  lists.entry = allocateHostArray<TopicCount>(lists.start[ND]);
  // Each token's count goes to its topic's place: the place it took when
  // the document's first token of that topic came, found in a dense row
  // of places (1-based, 0: none yet) that is cleared document by document.
  TokensByKey byDoc = tokensByKey(ntokens, tokenDoc, ND);
  int* place = allocateHostArray<int>(NT);
  for (int d = 0; d < ND; ++d) {
    TopicCount* row = lists.entry + lists.start[d];
    for (int k = byDoc.start[d]; k < byDoc.start[d + 1]; ++k) {
      const int t = tokenTopic[byDoc.order[k]];
      if (place[t] == 0) {
        row[lists.used[d]] = {t, 0};
        place[t] = ++lists.used[d];
      }
      row[place[t] - 1].count += 1;
    }
    for (int k = 0; k < lists.used[d]; ++k) place[row[k].topic] = 0;
  }
  releaseHostArray(place);
  releaseTokensByKey(byDoc);
  return lists;
}

void releaseDocTopicLists(DocTopicLists& lists) {
  releaseHostArray(lists.start);
  releaseHostArray(lists.used);
  releaseHostArray(lists.entry);
  lists = DocTopicLists{};
}

}  // namespace velmora
