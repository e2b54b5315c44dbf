// A watched call: its look runs on the calling thread while the call runs
// on its own; a stop the look raises reaches the call, and the call's
// throw and its count come back to the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "inference/watched_call.h"

namespace velmora::inference {
namespace {

constexpr std::chrono::milliseconds kLookEvery{1};

TEST(WatchedCall, ALookThatRaisesTheStopEndsTheCallWithItsThrowAndItsCount) {
  const std::thread::id caller = std::this_thread::get_id();
  bool lookedOnTheCaller = true;
  int looks = 0;
  const CallEnd end = runWatchedCall(
      [](const StopRequest& stop, DocumentCount& done) {
        done.add();
        while (!stop.raised()) std::this_thread::sleep_for(kLookEvery);
        done.add();
        throwIfStopped(&stop);
      },
      kLookEvery,
      [&](StopRequest& stop, const DocumentCount& done) {
        lookedOnTheCaller = lookedOnTheCaller && std::this_thread::get_id() == caller;
        ++looks;
        if (done.done() >= 1) stop.raise();
      });
  ASSERT_TRUE(end.failure);
  EXPECT_THROW(std::rethrow_exception(end.failure), CallStopped);
  EXPECT_EQ(end.documentsDone, 2);
  EXPECT_TRUE(lookedOnTheCaller);
  EXPECT_GE(looks, 1);
}

TEST(WatchedCall, ACallThatEndsWellGivesNoFailureAndItsCount) {
  const CallEnd end = runWatchedCall(
      [](const StopRequest&, DocumentCount& done) {
        for (int d = 0; d < 3; ++d) done.add();
      },
      kLookEvery, [](StopRequest&, const DocumentCount&) {});
  EXPECT_FALSE(end.failure);
  EXPECT_EQ(end.documentsDone, 3);
}

TEST(WatchedCall, WhatTheCallThrowsComesBackAsItIs) {
  const CallEnd end = runWatchedCall(
      [](const StopRequest&, DocumentCount&) { throw std::invalid_argument("bad documents"); },
      kLookEvery, [](StopRequest&, const DocumentCount&) {});
  ASSERT_TRUE(end.failure);
  EXPECT_THROW(std::rethrow_exception(end.failure), std::invalid_argument);
}

}  // namespace
}  // namespace velmora::inference
