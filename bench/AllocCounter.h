#pragma once
// Heap allocations made by the whole process so far (malloc, calloc and realloc, which every
// operator new, SDL and the C libraries go through), so a benchmark can report how many a
// frame makes.
#include <benchmark/benchmark.h>

namespace bench {

unsigned long allocationCount();

// Counts from construction; report() sets the per-iteration figure as the "allocs/frame"
// counter.
class AllocationProbe {
public:
    AllocationProbe() : _start(allocationCount()) {}
    void report(benchmark::State& state) const {
        double n = static_cast<double>(allocationCount() - _start);
        double per = state.iterations() ? n / static_cast<double>(state.iterations()) : 0;
        state.counters["allocs/frame"] = benchmark::Counter(per);
    }

private:
    unsigned long _start;
};

}  // namespace bench
