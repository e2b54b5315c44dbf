#include "cli/progress/block_summary.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace velmora::cli {
namespace {

std::string plural(long long count, const std::string& one, const std::string& many) {
  if (count == 0) return "no " + many;
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "0.098" for a single value (or all equal), else "0.098 (0.031-0.250)":
// the median (the lower middle of an even count) and the range.
std::string medianAndRange(std::vector<double> values) {
  if (values.empty()) return "none";
  std::sort(values.begin(), values.end());
  const double median = values[(values.size() - 1) / 2];
  if (values.front() == values.back()) return shortNumber(median);
  return shortNumber(median) + " (" + shortNumber(values.front()) + "-" +
         shortNumber(values.back()) + ")";
}

double blockTotal(const double* alpha, int begin, int end) {
  double total = 0.0;
  for (int t = begin; t < end; ++t) total += alpha[t];
  return total;
}

}  // namespace

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

std::string describeBlocks(const std::vector<int>& classTopics) {
  int total = 0;
  for (int topics : classTopics) total += topics;
  std::map<int, int> blocksOfSize;
  for (std::size_t c = 1; c < classTopics.size(); ++c)
    if (classTopics[c] > 0) blocksOfSize[classTopics[c]] += 1;
  std::string text = plural(total, "topic", "topics") + ": ";
  text += classTopics[0] > 0 ? "a shared block of " + std::to_string(classTopics[0])
                             : "no shared block";
  int classBlocks = 0;
  for (const auto& entry : blocksOfSize) classBlocks += entry.second;
  if (classBlocks == 0) return text;
  text += " and " + plural(classBlocks, "class block", "class blocks");
  if (blocksOfSize.size() == 1)
    return text + " of " + std::to_string(blocksOfSize.begin()->first);
  std::string sizes;
  for (const auto& [size, count] : blocksOfSize)
    sizes += (sizes.empty() ? "" : ", ") + std::to_string(count) + " of " + std::to_string(size);
  return text + " (" + sizes + ")";
}

std::string describeClasses(const std::vector<std::string>& classNames,
                            const std::vector<long long>& documentsPerClass) {
  const std::size_t labelled = classNames.size() - 1;
  std::string text = plural(static_cast<long long>(classNames.size()), "class", "classes") +
                     ": the shared class (" +
                     plural(documentsPerClass[0], "document", "documents") + ")";
  if (labelled == 0) return text;
  std::vector<long long> sizes(documentsPerClass.begin() + 1, documentsPerClass.end());
  std::sort(sizes.begin(), sizes.end());
  if (labelled == 1)
    return text + " and \"" + classNames[1] + "\" (" +
           plural(sizes[0], "document", "documents") + ")";
  text += " and " + std::to_string(labelled) + " labelled, of ";
  if (sizes.front() == sizes.back()) return text + plural(sizes[0], "document", "documents") + " each";
  return text + std::to_string(sizes.front()) + " to " + std::to_string(sizes.back()) +
         " documents (median " + std::to_string(sizes[(sizes.size() - 1) / 2]) + ")";
}

std::string summarizeAlpha(const double* const* classAlpha, const std::vector<int>& classTopics) {
  const int sharedEnd = classTopics[0];
  std::vector<double> shared, own;
  int begin = sharedEnd;
  for (std::size_t c = 0; c < classTopics.size(); ++c) {
    if (sharedEnd > 0) shared.push_back(blockTotal(classAlpha[c], 0, sharedEnd));
    if (c == 0) continue;
    const int end = begin + classTopics[c];
    if (end > begin) own.push_back(blockTotal(classAlpha[c], begin, end));
    begin = end;
  }
  std::string text = "alpha";
  if (!shared.empty()) text += " shared " + medianAndRange(shared);
  if (!own.empty()) text += (shared.empty() ? " " : ", ") + std::string("class blocks ") +
                            medianAndRange(own);
  return text;
}

}  // namespace velmora::cli
