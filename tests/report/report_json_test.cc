#include "report/report_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>

#include "report/report_page.h"
#include "report_fixtures.h"

namespace velmora::report {
namespace {

using json = nlohmann::json;

json reportOf(const ReportInputs& in, const ReportLimits& limits = {}) {
  return json::parse(reportJson(in, limits));
}

TEST(ReportJson, DescribesTheClassesTopicsAndSizes) {
  const json report = reportOf(smallInputs());
  EXPECT_EQ(report["format"], "velmora-report");
  EXPECT_EQ(report["version"], 1);
  EXPECT_EQ(report["title"], "small");
  EXPECT_EQ(report["sizes"], json({{"NW", 6}, {"ND", 4}, {"NT", 4}, {"NC", 3}, {"tokens", 21}}));
  EXPECT_EQ(report["classes"][1], json({{"label", "news"}, {"topics", 1}, {"firstTopic", 2},
                                        {"documents", 2}, {"tokens", 9}}));
  ASSERT_EQ(report["topics"].size(), 4u);
  std::vector<int> blocks;
  double shares = 0.0;
  for (const json& topic : report["topics"]) {
    blocks.push_back(topic["block"]);
    shares += topic["share"].get<double>();
    EXPECT_TRUE(topic["coherence"].is_null());
  }
  EXPECT_EQ(blocks, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_NEAR(shares, 1.0, 1e-3);
  EXPECT_EQ(report["topics"][3]["tokens"], 6.4);
}

// Each topic's candidates index the words table, by falling probability,
// with the probabilities to four digits; the table holds each word once.
TEST(ReportJson, TopicsReferToTheWordsTable) {
  const ReportInputs in = smallInputs();
  const json report = reportOf(in);
  const json& words = report["words"];
  const std::size_t table = words["text"].size();
  EXPECT_EQ(words["count"].size(), table);
  EXPECT_EQ(words["marginal"].size(), table);
  for (std::size_t t = 0; t < 4; ++t) {
    const json& topic = report["topics"][t];
    ASSERT_EQ(topic["words"].size(), topic["phi"].size());
    ASSERT_FALSE(topic["words"].empty());
    double previous = 2.0;
    for (std::size_t k = 0; k < topic["words"].size(); ++k) {
      const std::size_t place = topic["words"][k];
      ASSERT_LT(place, table);
      const std::string text = words["text"][place];
      const auto w = static_cast<std::size_t>(
          std::find(in.vocabulary.begin(), in.vocabulary.end(), text) - in.vocabulary.begin());
      EXPECT_EQ(words["count"][place], in.wordCount[w]);
      const double phi = topic["phi"][k];
      EXPECT_NEAR(phi, in.phiMean[t * 6 + w], 5e-5 * in.phiMean[t * 6 + w]);
      EXPECT_LE(phi, previous);
      previous = phi;
    }
  }
  EXPECT_LE(report["salientWords"].size(), 6u);
}

TEST(ReportJson, PlacesIdenticalTopicsTogetherOnTheMap) {
  ReportInputs in = smallInputs();
  std::copy(in.phiMean.begin(), in.phiMean.begin() + 6, in.phiMean.begin() + 18);
  const json topics = reportOf(in)["topics"];
  EXPECT_EQ(topics[0]["x"], topics[3]["x"]);
  EXPECT_EQ(topics[0]["y"], topics[3]["y"]);
  EXPECT_NE(topics[0]["x"], topics[2]["x"]);
}

TEST(ReportJson, HoldsTheClassMeansTracesDocumentsAndRun) {
  ReportInputs in = smallInputs();
  in.classNames.push_back("weather");
  in.classTopics.push_back(0);
  in.coherenceUmass = {-1.5, -2.25, -3.125, -4.0};
  in.coherenceNpmi = {0.5, -0.25, std::nan(""), 0.125};
  const json report = reportOf(in);
  EXPECT_EQ(report["classTopicMeans"][0], json({0.5, 0.5, 0.0, 0.0}));
  EXPECT_EQ(report["classTopicMeans"][3], json());
  EXPECT_EQ(report["traces"]["loglik"],
            json({{"iteration", {0, 1, 2}}, {"value", {-30.5, -25.25, -24.125}}}));
  EXPECT_TRUE(report["traces"]["beta"].is_null());
  EXPECT_TRUE(report["traces"]["alphaSum"].is_null());
  EXPECT_EQ(report["topics"][1]["coherence"], json({{"umass", -2.25}, {"npmi", -0.25}}));
  EXPECT_EQ(report["topics"][2]["coherence"], json({{"umass", -3.125}, {"npmi", nullptr}}));
  const json& documents = report["documents"];
  EXPECT_EQ(documents["total"], 4);
  EXPECT_EQ(documents["name"], json({"d1", "d2", "d3", "d4"}));
  EXPECT_EQ(documents["class"], json({0, 1, 2, 1}));
  EXPECT_EQ(documents["tokens"], json({4, 6, 8, 3}));
  EXPECT_EQ(documents["topics"][1], json({2, 0, 1}));
  EXPECT_EQ(documents["proportions"][1], json({0.6, 0.2, 0.2}));
  EXPECT_EQ(report["run"], json::parse(in.runJson));
}

// With two bars a topic's candidates leave out words above its floor: the
// words' other topics and the floors give the rest, so that the page
// knows each table word's probability in every topic.
TEST(ReportJson, EachWordsProbabilityInEveryTopicIsInTheDocument) {
  const ReportInputs in = smallInputs();
  ReportLimits limits;
  limits.barWords = 1;
  limits.wordTopicLeast = 0.0;
  const json report = reportOf(in, limits);
  const json& words = report["words"];
  const std::size_t table = words["text"].size();
  ASSERT_EQ(words["topics"].size(), table);
  ASSERT_EQ(words["weight"].size(), table);
  std::size_t others = 0;
  for (std::size_t place = 0; place < table; ++place) {
    const auto w = static_cast<std::size_t>(
        std::find(in.vocabulary.begin(), in.vocabulary.end(), words["text"][place]) -
        in.vocabulary.begin());
    others += words["topics"][place].size();
    for (std::size_t t = 0; t < 4; ++t) {
      const json& topic = report["topics"][t];
      // P(topic | word) from the candidates' phi, the list and the floors.
      const double share = topic["share"], marginal = words["marginal"][place];
      double weight = topic["floor"].get<double>() * share / marginal;
      for (std::size_t k = 0; k < topic["words"].size(); ++k)
        if (topic["words"][k] == place) weight = topic["phi"][k].get<double>() * share / marginal;
      for (std::size_t k = 0; k < words["topics"][place].size(); ++k)
        if (words["topics"][place][k] == t) weight = words["weight"][place][k].get<double>() / 1e4;
      const double expected = in.phiMean[t * 6 + w] * share / marginal;
      EXPECT_NEAR(weight, expected, 5e-5 + 1e-3 * expected) << place << " " << t;
    }
  }
  EXPECT_GT(others, 0u);
}

// Beyond its candidates a word lists at most wordTopics topics, those where
// it is most probable, and none that holds less than wordTopicLeast of it.
TEST(ReportJson, AWordsOtherTopicsAreCapped) {
  // Five words above the floor of every topic, each topic led by another.
  ReportInputs in = smallInputs();
  in.wordCount = {5, 5, 5, 5, 5, 1};
  in.phiMean.clear();
  for (const std::vector<int>& words : std::vector<std::vector<int>>{
           {0, 1, 2, 3, 4}, {1, 2, 3, 4, 0}, {2, 3, 4, 0, 1}, {3, 4, 0, 1, 2}}) {
    const std::vector<double> column = topicColumn(6, words, {16, 8, 4, 2, 1}, 0.01);
    in.phiMean.insert(in.phiMean.end(), column.begin(), column.end());
  }
  const auto otherTopics = [&](int most, double least) {
    ReportLimits limits;
    limits.barWords = 1;
    limits.wordTopics = most;
    limits.wordTopicLeast = least;
    const json report = reportOf(in, limits);
    std::vector<std::size_t> counts;
    for (const json& topics : report["words"]["topics"]) counts.push_back(topics.size());
    return std::make_pair(counts, report);
  };
  const auto [all, report] = otherTopics(100, 0.0);
  const auto [one, capped] = otherTopics(1, 0.0);
  const auto [none, unused] = otherTopics(100, 1.0);
  ASSERT_GT(*std::max_element(all.begin(), all.end()), 1u);  // the cap has something to cut
  for (std::size_t p = 0; p < all.size(); ++p) {
    EXPECT_EQ(one[p], std::min<std::size_t>(all[p], 1)) << p;
    EXPECT_EQ(none[p], 0u) << p;
  }
  // The one kept is the topic where the word is most probable: phi times
  // share is largest.
  for (std::size_t p = 0; p < all.size(); ++p) {
    if (all[p] < 2) continue;
    const json& words = report["words"];
    std::size_t best = 0;
    double most = -1.0;
    for (std::size_t k = 0; k < all[p]; ++k) {
      const std::size_t t = words["topics"][p][k];
      const double weight = words["weight"][p][k];
      if (weight > most) most = weight, best = t;
    }
    EXPECT_EQ(capped["words"]["topics"][p][0], best) << p;
  }
}

TEST(ReportJson, CapsWhatItEmbeds) {
  ReportInputs in = smallInputs();
  in.loglik = {};
  for (int i = 0; i < 1000; ++i) {
    in.loglik.iteration.push_back(i);
    in.loglik.value.push_back(-1000.0 + i * 0.123456789);
  }
  ReportLimits limits;
  limits.barWords = 2;
  limits.documents = 2;
  limits.topicsPerDocument = 1;
  limits.tracePoints = 10;
  const json report = reportOf(in, limits);
  EXPECT_EQ(report["barWords"], 2);
  EXPECT_EQ(report["salientWords"].size(), 2u);
  EXPECT_EQ(report["documents"]["name"], json({"d1", "d4"}));
  EXPECT_EQ(report["documents"]["total"], 4);
  EXPECT_EQ(report["documents"]["topics"][1].size(), 1u);
  const json& loglik = report["traces"]["loglik"];
  ASSERT_EQ(loglik["iteration"].size(), 10u);
  EXPECT_EQ(loglik["iteration"][0], 0);
  EXPECT_EQ(loglik["iteration"][9], 999);
  EXPECT_EQ(loglik["value"][9], -876.6667);  // -1000 + 999 * 0.123456789, to 7 digits
}

TEST(ReportJson, OneTopicOneClassOneDocument) {
  ReportInputs in;
  in.classNames = {"-"};
  in.classTopics = {1};
  in.vocabulary = {"only"};
  in.wordCount = {3};
  in.documentNames = {"d"};
  in.documentClass = {0};
  in.documentLength = {3};
  in.phiMean = {1.0};
  in.thetaMean = {1.0};
  const json report = reportOf(in);
  EXPECT_EQ(report["topics"][0]["x"], 0.0);
  EXPECT_EQ(report["topics"][0]["share"], 1.0);
  EXPECT_EQ(report["topics"][0]["words"], json::array({0}));
  EXPECT_EQ(report["words"]["text"], json::array({"only"}));
  EXPECT_EQ(report["salientWords"], json::array({0}));
  EXPECT_TRUE(report["traces"]["loglik"].is_null());
  EXPECT_TRUE(report["run"].is_null());
}

// One topic makes every saliency 0: the commonest words come first.
TEST(ReportJson, WithOneTopicTheSalientWordsAreTheCommonest) {
  ReportInputs in;
  in.classNames = {"-"};
  in.classTopics = {1};
  in.vocabulary = {"a", "b", "c", "d"};
  in.wordCount = {1, 5, 3, 5};
  in.documentNames = {"d"};
  in.documentClass = {0};
  in.documentLength = {14};
  in.phiMean = {0.1, 0.4, 0.2, 0.3};
  in.thetaMean = {1.0};
  ReportLimits limits;
  limits.barWords = 3;
  const json report = reportOf(in, limits);
  std::vector<std::string> salient;
  for (int place : report["salientWords"]) salient.push_back(report["words"]["text"][place]);
  EXPECT_EQ(salient, (std::vector<std::string>{"b", "d", "c"}));
}

TEST(ReportJson, TextThatIsNotUtf8IsReplacedNotFatal) {
  ReportInputs in = smallInputs();
  in.documentNames[0] = "bad \xFF byte";
  const json report = reportOf(in);
  EXPECT_EQ(report["documents"]["name"][0], "bad \xEF\xBF\xBD byte");
}

TEST(ReportJson, RefusesInputsThatCannotMakeAReport) {
  struct Case {
    const char* fault;
    std::function<void(ReportInputs&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"no classes", [](ReportInputs& in) { in.classTopics.clear(); }, "classTopics: no classes"},
      {"no topics", [](ReportInputs& in) { in.classTopics = {0, 0, 0}; }, "the model has no topics"},
      {"negative topics", [](ReportInputs& in) { in.classTopics[1] = -1; }, "class 1 has -1 topics"},
      {"names", [](ReportInputs& in) { in.classNames.pop_back(); }, "classNames: 2 entries, expected 3"},
      {"word counts", [](ReportInputs& in) { in.wordCount.pop_back(); }, "wordCount: 5 entries, expected 6"},
      {"negative count", [](ReportInputs& in) { in.wordCount[4] = -2; }, "wordCount: word 4 has -2"},
      {"no tokens", [](ReportInputs& in) { in.wordCount.assign(6, 0); },
       "wordCount: the corpus has no tokens"},
      {"class", [](ReportInputs& in) { in.documentClass[2] = 3; },
       "documentClass: document 2 has class 3, outside 0..2"},
      {"lengths", [](ReportInputs& in) { in.documentLength.push_back(1); },
       "documentLength: 5 entries, expected 4"},
      {"phi size", [](ReportInputs& in) { in.phiMean.pop_back(); }, "phiMean: 23 entries, expected 24"},
      {"phi NaN", [](ReportInputs& in) { in.phiMean[7] = std::nan(""); },
       "phiMean: the entry of word 1, topic 1 is"},
      {"phi sum", [](ReportInputs& in) { in.phiMean[13] += 0.5; },
       "phiMean: topic 2's probabilities sum to 1.5"},
      {"theta", [](ReportInputs& in) { in.thetaMean[5] = -0.5; },
       "thetaMean: the entry of document 1, topic 1 is -0.5"},
      {"trace", [](ReportInputs& in) { in.loglik.value.pop_back(); },
       "loglik: 2 entries, expected 3"},
      {"trace value", [](ReportInputs& in) { in.loglik.value[1] = INFINITY; },
       "loglik: the value after iteration 1 is not finite"},
      {"alpha", [](ReportInputs& in) { in.alphaSum.resize(2); }, "alphaSum: 2 entries, expected 3"},
      {"coherence", [](ReportInputs& in) { in.coherenceUmass = {1.0}; },
       "coherenceUmass: 1 entries, expected 4"},
      {"coherence npmi", [](ReportInputs& in) { in.coherenceNpmi = {1.0, 2.0}; },
       "coherenceNpmi: 2 entries, expected 4"},
      {"run", [](ReportInputs& in) { in.runJson = "[1, 2]"; }, "runJson: not a JSON object"},
      {"run text", [](ReportInputs& in) { in.runJson = "{\"a\": "; }, "runJson: not a JSON object"},
      {"no documents", [](ReportInputs& in) { in.documentNames.clear(); }, "documentNames: no documents"},
  };
  for (const Case& c : cases) {
    ReportInputs in = smallInputs();
    c.spoil(in);
    try {
      reportJson(in);
      ADD_FAILURE() << c.fault << ": accepted";
    } catch (const ReportInputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.fault << ": " << error.what();
    }
  }
  ReportLimits limits;
  limits.barWords = 0;
  EXPECT_THROW(reportJson(smallInputs(), limits), ReportInputError);
}

// The page holds the document, readable back, with no '<' that could end
// its <script> element, and Vega inlined.
TEST(ReportPage, HoldsTheDocumentInItsDataElement) {
  const std::string document = reportJson(smallInputs());
  const std::string page = reportPage(document);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  const std::string open = "<script type=\"application/json\" id=\"report-data\">";
  const std::size_t start = page.find(open);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = page.find("</script>", start);
  ASSERT_NE(end, std::string::npos);
  const std::string embedded = page.substr(start + open.size(), end - start - open.size());
  EXPECT_EQ(embedded.find('<'), std::string::npos);
  EXPECT_EQ(json::parse(embedded), json::parse(document));
  EXPECT_NE(document.find("<tag>"), std::string::npos);
  EXPECT_NE(page.find("t.version=\"6.4.0\""), std::string::npos);
  EXPECT_NE(page.find("Vega 6.4.0"), std::string::npos);
  EXPECT_EQ(page.find("/*@"), std::string::npos);
  EXPECT_EQ(page.find("@vega_version@"), std::string::npos);
}

}  // namespace
}  // namespace velmora::report
