// The model set-up from the documents' labels: classes in order of first
// appearance after the shared class, their blocks, their starting alpha
// vectors, and the findings that refuse a set-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sampler/api/class_setup.h"

namespace velmora {
namespace {

// Six labels give four classes: "-" and "" both fall to class 0, and the second "b" reuses class
// 1. Only "b" is listed in classTopics and gets 3 topics; "a" and "c" take the default of 1, which
// with the 2 shared topics makes 2+3+1+1 = 7.
TEST(ClassSetup, NumbersClassesByFirstAppearanceAfterTheSharedClass) {
  ModelOptions options;
  options.sharedTopics = 2;
  options.classTopics = {1, {{"b", 3}}};
  options.alpha = 0.25;
  const std::vector<std::string> labels = {"b", "", "a", "-", "b", "c"};
  const ClassSetupOutcome outcome = setUpClasses(labels, {0, 1, 2, 5}, 4, options);
  ASSERT_FALSE(outcome.finding);
  const ModelSetup& setup = outcome.setup;
  EXPECT_EQ(setup.classNames, (std::vector<std::string>{"-", "b", "a", "c"}));
  EXPECT_EQ(setup.docClass, (std::vector<int>{1, 0, 2, 0, 1, 3}));
  EXPECT_EQ(setup.classTopics, (std::vector<int>{2, 3, 1, 1}));
  // Topics 0-1 shared, 2-4 b's, 5 a's, 6 c's.
  const double a = 0.25;
  // Each row is one class over the 7 topics. Alpha is positive in the shared block and in the
  // class's own block, and 0 closes a topic to the class; class 0 has the shared block alone.
  EXPECT_EQ(setup.classAlpha, (std::vector<std::vector<double>>{{a, a, 0, 0, 0, 0, 0},
                                                                {a, a, a, a, a, 0, 0},
                                                                {a, a, 0, 0, 0, a, 0},
                                                                {a, a, 0, 0, 0, 0, a}}));
  EXPECT_EQ(blockOfTopics(setup.classTopics), (std::vector<int>{0, 0, 1, 1, 1, 2, 3}));
}

TEST(ClassSetup, ANamedSharedLabelIsTheOnlyOne) {
  EXPECT_TRUE(isSharedLabel("", std::nullopt));
  EXPECT_TRUE(isSharedLabel("-", std::nullopt));
  EXPECT_FALSE(isSharedLabel("x", std::nullopt));
  EXPECT_TRUE(isSharedLabel("all", std::string("all")));
  EXPECT_FALSE(isSharedLabel("", std::string("all")));
  EXPECT_FALSE(isSharedLabel("-", std::string("all")));

  ModelOptions options;
  options.sharedLabel = "all";
  options.sharedTopics = 1;
  options.classTopics.everyClass = 1;
  // "-" comes first in the documents, yet class 0 is still "all", since the shared class is
  // numbered ahead of the other labels. "-" and "" are ordinary labels here and become classes 1
  // and 2.
  const ClassSetupOutcome outcome = setUpClasses({"-", "all", ""}, {0}, 2, options);
  ASSERT_FALSE(outcome.finding);
  EXPECT_EQ(outcome.setup.classNames, (std::vector<std::string>{"all", "-", ""}));
  EXPECT_EQ(outcome.setup.docClass, (std::vector<int>{1, 0, 2}));
}

// A case spells out only the leading members of expected; the loop compares the omitted ones too,
// so a finding must leave those at their defaults.
struct RefusedCase {
  const char* what;
  std::vector<std::string> labels;
  std::vector<int> tokenDoc;
  long long NW;
  int sharedTopics;
  ClassTopicCounts classTopics;
  ClassSetupFinding expected;
};

TEST(ClassSetup, RefusesWithTheFindingThatSaysWhy) {
  // Two cases work out as 2147483647+1+1 = 2147483649 topics, and 2^30 rows times 2 topics = 2^31,
  // one past the largest int. In the last two NT is 2, so the no-topics fault does not apply. The
  // document expected there holds tokens: 2 for "-", since document 1 has none, and 1 for "b",
  // although document 2 comes first in tokenDoc.
  const RefusedCase cases[] = {
      {"topics for the shared label", {"a", ""}, {0}, 3, 1, {1, {{"-", 2}}},
       {ClassSetupFault::kSharedLabelGivenTopics, "-"}},
      {"topics for a label no document has", {"a"}, {0}, 3, 1, {1, {{"b", 2}}},
       {ClassSetupFault::kNoSuchLabel, "b"}},
      {"more topics than an int holds", {"a", "b"}, {0}, 3, 2147483647, {1, {}},
       {ClassSetupFault::kTooManyTopics, "", 0, 0, 2147483649LL}},
      {"no topics", {"a"}, {0}, 3, 0, {0, {}}, {ClassSetupFault::kNoTopics, ""}},
      {"NW*NT past the int range", {"a"}, {0}, 1LL << 30, 1, {1, {}},
       {ClassSetupFault::kWordTopicArrayTooLarge, "", 0, 0, 2, 1LL << 30}},
      {"the shared class has tokens and no topic", {"a", "-", "-"}, {0, 2}, 3, 0, {2, {}},
       {ClassSetupFault::kClassWithoutTopics, "-", 0, 2}},
      {"a class has tokens and no topic", {"a", "b", "b"}, {0, 2, 1}, 3, 0, {2, {{"b", 0}}},
       {ClassSetupFault::kClassWithoutTopics, "b", 2, 1}},
  };
  for (const RefusedCase& refused : cases) {
    ModelOptions options;
    options.sharedTopics = refused.sharedTopics;
    options.classTopics = refused.classTopics;
    options.alpha = 0.5;
    const ClassSetupOutcome outcome =
        setUpClasses(refused.labels, refused.tokenDoc, refused.NW, options);
    // Has to be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(outcome.finding) << refused.what;
    const ClassSetupFinding& found = *outcome.finding;
    EXPECT_EQ(found.fault, refused.expected.fault) << refused.what;
    EXPECT_EQ(found.label, refused.expected.label) << refused.what;
    EXPECT_EQ(found.classNumber, refused.expected.classNumber) << refused.what;
    EXPECT_EQ(found.document, refused.expected.document) << refused.what;
    EXPECT_EQ(found.topics, refused.expected.topics) << refused.what;
    EXPECT_EQ(found.rows, refused.expected.rows) << refused.what;
    EXPECT_TRUE(outcome.setup.classAlpha.empty()) << refused.what;
  }
}

// Both tokens lie in document 0, so "b" holds none and may have 0 topics beside an empty shared
// block.
TEST(ClassSetup, AClassWithoutTokensNeedsNoTopic) {
  ModelOptions options;
  options.classTopics = {2, {{"b", 0}}};
  const ClassSetupOutcome outcome = setUpClasses({"a", "b"}, {0, 0}, 3, options);
  EXPECT_FALSE(outcome.finding);
  EXPECT_EQ(outcome.setup.classTopics, (std::vector<int>{0, 2, 0}));
}

}  // namespace
}  // namespace velmora
