// The report from posterior means read a topic and a document at a time:
// the document the whole means give, byte for byte, and each part checked
// as it is read.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "report/input_checks.h"
#include "report/mean_reader.h"
#include "report/report_json.h"
#include "report_fixtures.h"

namespace velmora::report {
namespace {

// The means of in, read in turn as the report reads them, with the
// reading of each part noted; in's whole means are then cleared, so that
// the report can take them only from the reader.
class CountingReader : public MeanReader {
 public:
  explicit CountingReader(ReportInputs& in)
      : phi_(std::move(in.phiMean)), theta_(std::move(in.thetaMean)),
        whole_(phi_, theta_, in.vocabulary.size(), in.documentNames.size(),
               phi_.size() / in.vocabulary.size()) {
    in.phiMean.clear();
    in.thetaMean.clear();
  }
  void nextTopic(std::vector<double>& column) override {
    ++topicsRead;
    whole_.nextTopic(column);
  }
  void document(std::size_t d, std::vector<double>& row) override {
    EXPECT_EQ(d, documentsRead) << "documents are read in turn";
    ++documentsRead;
    whole_.document(d, row);
  }
  std::size_t topicsRead = 0, documentsRead = 0;

 private:
  std::vector<double> phi_, theta_;
  WholeMeanReader whole_;
};

// A model of many documents and topics, so that the browser lists only
// some of the documents and every sum runs over many terms.
ReportInputs largerInputs() {
  std::mt19937 engine(11);
  ReportInputs in;
  in.title = "larger";
  in.classNames = {"-", "a", "b"};
  in.classTopics = {4, 3, 2};
  const std::size_t NW = 40, ND = 300, NT = 9;
  for (std::size_t w = 0; w < NW; ++w) {
    in.vocabulary.push_back("w" + std::to_string(w));
    in.wordCount.push_back(static_cast<std::int64_t>(w % 7 + 1));
  }
  for (std::size_t t = 0; t < NT; ++t) {
    const std::vector<double> column = randomColumn(NW, t % 2 == 0 ? 0.2 : 0.0, engine);
    in.phiMean.insert(in.phiMean.end(), column.begin(), column.end());
  }
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  in.thetaMean.assign(ND * NT, 0.0);
  for (std::size_t d = 0; d < ND; ++d) {
    in.documentNames.push_back("d" + std::to_string(d));
    in.documentClass.push_back(static_cast<int>(d % 3));
    in.documentLength.push_back(static_cast<std::int64_t>(d % 13 + 1));
    double total = 0.0;
    std::vector<double> row(NT, 0.0);
    for (std::size_t t = 0; t < NT; ++t)
      if (t < 4 || (d % 3 == 1 && t < 7) || (d % 3 == 2 && t >= 7)) {
        row[t] = uniform(engine);
        total += row[t];
      }
    for (std::size_t t = 0; t < NT; ++t) in.thetaMean[t * ND + d] = row[t] / total;
  }
  in.loglik = {{0, 1}, {-10.0, -9.5}};
  return in;
}

TEST(MeanReader, TheDocumentIsThatOfTheWholeMeans) {
  for (ReportInputs (*make)() : {&smallInputs, &largerInputs}) {
    ReportInputs in = make();
    const std::string whole = reportJson(in);
    const std::size_t NT = in.phiMean.size() / in.vocabulary.size();
    CountingReader reader(in);
    EXPECT_EQ(reportJson(in, reader), whole);
    EXPECT_EQ(reader.topicsRead, NT);
    EXPECT_EQ(reader.documentsRead, in.documentNames.size());
  }
}

TEST(MeanReader, EachPartIsCheckedAsItIsRead) {
  const struct {
    const char* name;
    std::function<void(ReportInputs&)> spoil;
    const char* message;
  } cases[] = {
      {"phi NaN", [](ReportInputs& in) { in.phiMean[7] = std::nan(""); },
       "phiMean: the entry of word 1, topic 1 is"},
      {"phi sum", [](ReportInputs& in) { in.phiMean[13] += 0.5; },
       "phiMean: topic 2's probabilities sum to 1.5"},
      {"theta", [](ReportInputs& in) { in.thetaMean[5] = -0.5; },
       "thetaMean: the entry of document 1, topic 1 is -0.5"},
      {"theta infinite", [](ReportInputs& in) { in.thetaMean[15] = INFINITY; },
       "thetaMean: the entry of document 3, topic 3 is inf"},
      {"trace", [](ReportInputs& in) { in.loglik.value.pop_back(); },
       "loglik: 2 entries, expected 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportInputs in = smallInputs();
    c.spoil(in);
    CountingReader reader(in);
    try {
      reportJson(in, reader);
      ADD_FAILURE() << "no error";
    } catch (const ReportInputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// A reader that gives a part of the wrong length is refused by name.
class ShortReader : public MeanReader {
 public:
  explicit ShortReader(bool shortTopic) : shortTopic_(shortTopic) {}
  void nextTopic(std::vector<double>& column) override {
    column.assign(shortTopic_ ? 5 : 6, 1.0 / 6.0);
  }
  void document(std::size_t, std::vector<double>& row) override {
    row.assign(shortTopic_ ? 4 : 3, 0.25);
  }

 private:
  bool shortTopic_;
};

TEST(MeanReader, APartOfTheWrongLengthIsRefused) {
  ReportInputs in = smallInputs();
  ShortReader documents(false);
  EXPECT_THROW(
      {
        try {
          reportJson(in, documents);
        } catch (const ReportInputError& error) {
          EXPECT_STREQ(error.what(),
                       "thetaMean: document 0 has 3 entries, expected 4 (one per topic)");
          throw;
        }
      },
      ReportInputError);
  ShortReader topics(true);
  EXPECT_THROW(
      {
        try {
          reportJson(in, topics);
        } catch (const ReportInputError& error) {
          EXPECT_STREQ(error.what(), "phiMean: topic 0 has 5 entries, expected 6 (one per word)");
          throw;
        }
      },
      ReportInputError);
}

}  // namespace
}  // namespace velmora::report
