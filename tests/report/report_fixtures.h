// Small hand-made inputs of the report's tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "report/report_inputs.h"

namespace velmora::report {

// A column of NW probabilities: the given words above a common floor, the
// rest at it, summing to 1.
inline std::vector<double> topicColumn(std::size_t NW, const std::vector<int>& words,
                                       const std::vector<double>& weights, double floor) {
  std::vector<double> column(NW, floor);
  double mass = 1.0 - floor * static_cast<double>(NW - words.size());
  double total = 0.0;
  for (double w : weights) total += w;
  for (std::size_t i = 0; i < words.size(); ++i)
    column[static_cast<std::size_t>(words[i])] = mass * weights[i] / total;
  return column;
}

// A random column over NW words: about a third above a floor that holds
// `floorMass` of the total, or none (floorMass 0: every word at its own
// value, some of them 0).
inline std::vector<double> randomColumn(std::size_t NW, double floorMass, std::mt19937& engine) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<int> words;
  std::vector<double> weights;
  for (std::size_t w = 0; w < NW; ++w)
    if (uniform(engine) < (floorMass > 0.0 ? 0.35 : 0.8)) {
      words.push_back(static_cast<int>(w));
      weights.push_back(uniform(engine) + 0.01);
    }
  if (words.empty()) words = {0}, weights = {1.0};
  const double floor = floorMass / static_cast<double>(NW);
  return topicColumn(NW, words, weights, floor);
}

// Three classes (the shared one with two topics, the others with one
// each), six words, four documents: NT = 4.
inline ReportInputs smallInputs() {
  ReportInputs in;
  in.title = "small";
  in.classNames = {"-", "news", "sport"};
  in.classTopics = {2, 1, 1};
  in.vocabulary = {"ball", "goal", "vote", "law", "<tag>", "rain"};
  in.wordCount = {5, 4, 6, 3, 1, 2};
  in.documentNames = {"d1", "d2", "d3", "d4"};
  in.documentClass = {0, 1, 2, 1};
  in.documentLength = {4, 6, 8, 3};
  const std::size_t NW = 6;
  for (const std::vector<double>& column :
       {topicColumn(NW, {0, 5}, {1, 1}, 0.01), topicColumn(NW, {5, 4}, {3, 1}, 0.02),
        topicColumn(NW, {2, 3}, {2, 1}, 0.01), topicColumn(NW, {0, 1}, {1, 2}, 0.01)})
    in.phiMean.insert(in.phiMean.end(), column.begin(), column.end());
  // Column-major ND x NT; each document inside its blocks.
  in.thetaMean = {0.5, 0.2, 0.1, 0.3,   // topic 0
                  0.5, 0.2, 0.1, 0.3,   // topic 1
                  0.0, 0.6, 0.0, 0.4,   // topic 2: news
                  0.0, 0.0, 0.8, 0.0};  // topic 3: sport
  in.loglik = {{0, 1, 2}, {-30.5, -25.25, -24.125}};
  in.runJson = R"({"seed": 7, "timings": {"fitSeconds": 1.5}})";
  return in;
}

}  // namespace velmora::report
