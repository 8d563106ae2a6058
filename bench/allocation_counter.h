// Heap allocations counted through a replaced global operator new, for the
// benchmarks that report how many allocations a frame or a call makes. Link
// the `sf_bench_allocations` library; read the count before and after.
#pragma once

namespace Bench {

/// Allocations made by the whole program so far.
long Allocations();

}  // namespace Bench
