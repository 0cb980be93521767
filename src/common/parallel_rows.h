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

// Calls `row_body(row)` once for every row in [0, rows) on the process-wide data-parallel pool
// (created on first use; the calling thread works too) and returns when every call has returned.
// Calls for different rows may run at the same time, so each must touch only its own output.
// `min_rows_per_task` keeps tiny rows from being spread over threads one by one. Safe to call
// from several threads at once; `row_body` must not throw.
template <typename RowBody>
void parallel_rows(std::size_t rows, RowBody&& row_body, std::size_t min_rows_per_task = 1) {
  using Body = std::remove_reference_t<RowBody>;
  auto run_range = [](void* context, std::size_t first, std::size_t last) {
    Body& body = *static_cast<Body*>(context);
    for (std::size_t row = first; row < last; ++row) body(row);
  };
  detail::run_rows_in_parallel(rows, min_rows_per_task, run_range,
                               const_cast<void*>(static_cast<const void*>(&row_body)));
}

}  // namespace sh
