#pragma once

#include <cstddef>
#include <type_traits>

namespace sh {

namespace detail {
// Runs `run_range(context, first, last)` over consecutive sub-ranges covering [0, rows).
using RowRangeFunction = void (*)(void* context, std::size_t first, std::size_t last);
void run_rows_in_parallel(std::size_t rows, std::size_t min_rows_per_task, RowRangeFunction run_range,
                          void* context);
}  // namespace detail

// How many threads run the rows of parallel_rows, the calling thread included.
std::size_t parallel_thread_count();

// Calls `range_body(first, last)` for consecutive ranges of rows that cover [0, rows), on the
// process-wide data-parallel pool (created on first use; the calling thread works too), and
// returns when every call has returned. The rows are cut into a few ranges per thread, each of
// at least `min_rows_per_task` rows but the last, which the threads take one at a time. Calls
// may run at the same time, so each must touch only its own output. Safe to call from several
// threads at once; `range_body` must not throw.
template <typename RangeBody>
void parallel_row_ranges(std::size_t rows, RangeBody&& range_body, std::size_t min_rows_per_task = 1) {
  using Body = std::remove_reference_t<RangeBody>;
  auto run_range = [](void* context, std::size_t first, std::size_t last) {
    (*static_cast<Body*>(context))(first, last);
  };
  detail::run_rows_in_parallel(rows, min_rows_per_task, run_range,
                               const_cast<void*>(static_cast<const void*>(&range_body)));
}

// Calls `row_body(row)` once for every row in [0, rows), in the ranges of parallel_row_ranges:
// `min_rows_per_task` keeps tiny rows from being spread over threads one by one.
template <typename RowBody>
void parallel_rows(std::size_t rows, RowBody&& row_body, std::size_t min_rows_per_task = 1) {
  parallel_row_ranges(
      rows,
      [&row_body](std::size_t first, std::size_t last) {
        for (std::size_t row = first; row < last; ++row) row_body(row);
      },
      min_rows_per_task);
}

}  // namespace sh
