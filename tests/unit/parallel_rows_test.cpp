#include "common/parallel_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sh {
namespace {

// How often each row of `rows` was visited.
std::vector<int> visits(std::size_t rows, std::size_t min_rows_per_task) {
  std::vector<std::atomic<int>> counts(rows);
  parallel_rows(
      rows, [&](std::size_t row) { counts[row].fetch_add(1); }, min_rows_per_task);
  return {counts.begin(), counts.end()};
}

TEST(ParallelRows, VisitsEveryRowOnceBeforeReturning) {
  struct Case {
    std::size_t rows, min_rows_per_task;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{7, 1}, Case{1000, 1}, Case{1000, 64}, Case{5, 100}}) {
    EXPECT_EQ(visits(c.rows, c.min_rows_per_task), std::vector<int>(c.rows, 1))
        << c.rows << " " << c.min_rows_per_task;
  }
}

TEST(ParallelRowRanges, CoversTheRowsWithRangesOfAtLeastTheMinimumButTheLast) {
  struct Case {
    std::size_t rows, min_rows_per_task;
  };
  for (const Case c : {Case{1, 1}, Case{270, 1}, Case{270, 2}, Case{14, 2}, Case{1000, 64}, Case{5, 100}}) {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    parallel_row_ranges(
        c.rows,
        [&](std::size_t first, std::size_t last) {
          std::lock_guard lock(mutex);
          ranges.emplace_back(first, last);
        },
        c.min_rows_per_task);
    std::ranges::sort(ranges);
    std::size_t next = 0;
    for (const auto& [first, last] : ranges) {
      EXPECT_EQ(first, next) << c.rows << " " << c.min_rows_per_task;
      EXPECT_TRUE(last - first >= c.min_rows_per_task || last == c.rows)
          << c.rows << ": " << first << "-" << last;
      next = last;
    }
    EXPECT_EQ(next, c.rows);
  }
}

TEST(ParallelRows, ServesSeveralCallersAtOnce) {
  std::vector<std::thread> callers;
  std::vector<std::vector<int>> results(4);
  for (std::size_t i = 0; i < results.size(); ++i) {
    callers.emplace_back([&, i] {
      for (int round = 0; round < 50; ++round) results[i] = visits(257 + i, 1);
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], std::vector<int>(257 + i, 1));
}

TEST(ParallelRows, AllowsARowToRunRowsInParallelItself) {
  std::vector<std::vector<int>> inner(16);
  parallel_rows(inner.size(), [&](std::size_t row) { inner[row] = visits(100, 1); });
  for (const auto& rows : inner) EXPECT_EQ(rows, std::vector<int>(100, 1));
}

}  // namespace
}  // namespace sh
