#pragma once
// A figure beside its baseline in the same run: the subject and the baseline run alternately,
// once each per iteration, so both meet the same machine. The iteration time (manual time:
// register with ->UseManualTime()) is the subject's; counters give the baseline's mean time
// in milliseconds and the ratio of the two means.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

// Seconds `work` takes.
template <class Work>
double timed(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `subject` and `baseline` each do one run and return the seconds it took (so untimed set-up
// can sit around the timed part).
template <class Subject, class Baseline>
void versus(benchmark::State& state, const std::string& baselineName, Subject subject,
            Baseline baseline) {
    double subjectTotal = 0, baselineTotal = 0;
    for (auto _ : state) {
        baselineTotal += baseline();
        double s = subject();
        subjectTotal += s;
        state.SetIterationTime(s);
    }
    if (state.iterations() == 0 || baselineTotal <= 0) return;
    state.counters[baselineName + "_ms"] =
        baselineTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio"] = subjectTotal / baselineTotal;
}

}  // namespace bench
