// The benchmarks' entry point. They run at the game's own log level (info, as the runner
// shows it), so they time the game and not the writing of its debug lines;
// --log-level=debug|info|warning|error asks for another. A benchmark that logs at least once
// an iteration at that level says so in its label, since its figure then includes the writing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace {

// Hands every report on to the reporter the flags chose, after labelling the runs that
// logged once an iteration or more since the last report.
class LoggingLabels : public benchmark::BenchmarkReporter {
public:
    explicit LoggingLabels(std::unique_ptr<benchmark::BenchmarkReporter> inner)
        : _inner(std::move(inner)) {}

    bool ReportContext(const Context& context) override {
        _inner->SetOutputStream(&GetOutputStream());
        _inner->SetErrorStream(&GetErrorStream());
        _lines = engine::loggedLineCount();
        return _inner->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        unsigned long now = engine::loggedLineCount();
        double lines = static_cast<double>(now - _lines);
        _lines = now;
        double iterations = 0;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                iterations += static_cast<double>(run.iterations);
        std::vector<Run> labelled = runs;
        if (iterations > 0 && lines >= iterations) {
            char note[64];
            std::snprintf(note, sizeof note, "logs %.1f lines an iteration", lines / iterations);
            for (Run& run : labelled)
                run.report_label = run.report_label.empty() ? note : run.report_label + ", " + note;
        }
        _inner->ReportRuns(labelled);
    }
    void Finalize() override { _inner->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> _inner;
    unsigned long _lines = 0;
};

// What --benchmark_format (console or json) and --benchmark_counters_tabular would have chosen.
std::unique_ptr<benchmark::BenchmarkReporter> reporterFor(std::string_view format, bool tabular) {
    if (format == "json") return std::make_unique<benchmark::JSONReporter>();
    int options = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                        : benchmark::ConsoleReporter::OO_None;
    if (tabular) options |= benchmark::ConsoleReporter::OO_Tabular;
    return std::make_unique<benchmark::ConsoleReporter>(
        static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
}

}  // namespace

int main(int argc, char** argv) {
    engine::LogLevel level = engine::LogLevel::Info;
    std::string_view format = "console";
    bool tabular = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--log-level=")) {
            std::string_view name = arg.substr(std::strlen("--log-level="));
            if (name == "debug")
                level = engine::LogLevel::Debug;
            else if (name == "info")
                level = engine::LogLevel::Info;
            else if (name == "warning")
                level = engine::LogLevel::Warning;
            else if (name == "error")
                level = engine::LogLevel::Error;
            else {
                std::fprintf(stderr, "unknown log level %.*s (debug, info, warning, error)\n",
                             static_cast<int>(name.size()), name.data());
                return 2;
            }
            continue;
        }
        if (arg.starts_with("--benchmark_format=")) format = arg.substr(arg.find('=') + 1);
        if (arg == "--benchmark_counters_tabular=true") tabular = true;
        args.push_back(argv[i]);
    }
    engine::setMinimumLogLevel(level);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (format == "csv") {
        benchmark::RunSpecifiedBenchmarks();  // the deprecated CSV reporter, without the labels
    } else {
        LoggingLabels reporter(reporterFor(format, tabular));
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
