#pragma once
// printf-style logging with levels. Lines go to stderr unless a sink is installed (tests and
// the harness install one to look at what was logged).
//
// The minimum level only decides what reaches stderr: a runner shows info and above unless
// asked to be verbose, while a sink receives every line, debug markers included, so what a
// test expects never depends on how chatty the runner was told to be.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);
// The lowest level printed to stderr (default: debug, everything).
void setMinimumLogLevel(LogLevel level);
// Lines written so far, to stderr or to a sink (the benchmarks tell which of them log).
unsigned long loggedLineCount();

}  // namespace engine

#define ELOG_DEBUG(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define ELOG_INFO(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ELOG_WARN(...) ::engine::logMessage(::engine::LogLevel::Warning, __VA_ARGS__)
#define ELOG_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
