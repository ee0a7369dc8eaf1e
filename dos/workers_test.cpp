// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/workers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "dos/error.h"

namespace dos {
namespace {

// Each worker's records come back whole and in the order sent, records of
// any size (an empty one, one larger than a pipe holds) included.
TEST(Workers, RecordsComeBackInOrderFromEachWorker) {
  Workers workers;
  ASSERT_EQ(
      workers.Start(3,
                    [](int k, int n, const Workers::Send& send) {
                      EXPECT_EQ(n, 3);
                      for (int i = 0; i < 4; ++i) {
                        (void)send(std::to_string(k) + ":" + std::to_string(i));
                      }
                      (void)send("");
                      (void)send(std::string(200000, 'a' + k));
                    }),
      kOk);
  for (int k = 2; k >= 0; --k) {
    std::string record;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(workers.Next(k, &record));
      EXPECT_EQ(record, std::to_string(k) + ":" + std::to_string(i));
    }
    ASSERT_TRUE(workers.Next(k, &record));
    EXPECT_EQ(record, "");
    ASSERT_TRUE(workers.Next(k, &record));
    EXPECT_EQ(record, std::string(200000, 'a' + k));
    EXPECT_FALSE(workers.Next(k, &record));  // the worker has ended
  }
  EXPECT_FALSE(Workers::Interrupted());
  EXPECT_GE(UsableCores(), 1);
}

// Ctrl-C ends the wait for a record that is slow to come, and Stop ends a
// worker that is still at work at once.
TEST(Workers, CtrlCEndsTheWaitAndStopEndsTheWorkers) {
  Workers workers;
  ASSERT_EQ(workers.Start(1,
                          [](int, int, const Workers::Send& send) {
                            (void)send("first");
                            sleep(20);  // ended by Stop long before
                          }),
            kOk);
  std::string record;
  ASSERT_TRUE(workers.Next(0, &record));
  EXPECT_EQ(record, "first");
  std::thread press([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGINT);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(workers.Next(0, &record));
  press.join();
  EXPECT_TRUE(Workers::Interrupted());
  workers.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace dos
