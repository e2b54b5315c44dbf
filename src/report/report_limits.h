// What a report embeds at most, so that the page stays small enough to
// mail whatever the model's size.
#pragma once

namespace velmora::report {

struct ReportLimits {
  // Bars of a topic's words; each topic's candidates are the words that
  // can be among its top barWords by relevance for some lambda.
  int barWords = 30;
  // A word's topics listed beyond those where it is a candidate: at most
  // wordTopics, where it is most probable, each holding at least
  // wordTopicLeast of it (P(topic | word)).
  int wordTopics = 10;
  double wordTopicLeast = 0.001;
  // Documents in the browser; a larger corpus is sampled evenly.
  int documents = 5000;
  // Topics listed for each document, its largest.
  int topicsPerDocument = 5;
  // Points of each trace; a longer one is thinned evenly, the ends kept.
  int tracePoints = 2000;
  // Probabilities, proportions and coordinates keep this many significant
  // digits; traces keep traceDigits.
  int digits = 4;
  int traceDigits = 7;
};

}  // namespace velmora::report
