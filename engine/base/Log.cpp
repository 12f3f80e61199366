/*
 * Formats a line into a stack buffer, then hands it to the sink or, with none installed, prints it
 * to stderr if it reaches the minimum level. One mutex guards the sink, the minimum and the line
 * count, but is released while the text is formatted.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
LogSink g_sink;
LogLevel g_minimum = LogLevel::Debug;
unsigned long g_lines = 0;
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void logMessage(LogLevel level, const char* format, ...) {
    {
        // Nobody would see it: skip the formatting.
        std::lock_guard lock(g_mutex);
        if (!g_sink && level < g_minimum) return;
    }
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Output past 2047 characters is cut off.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard lock(g_mutex);
    // Tested again because the sink or minimum may have changed while the lock was released.
    if (g_sink) {
        // g_mutex is held here and is not recursive, so a sink must not log.
        g_sink(level, buffer);
        ++g_lines;
    } else if (level >= g_minimum) {
        fprintf(stderr, "[%s] %s\n", levelName(level), buffer);
        ++g_lines;
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

void setMinimumLogLevel(LogLevel level) {
    std::lock_guard lock(g_mutex);
    g_minimum = level;
}

unsigned long loggedLineCount() {
    std::lock_guard lock(g_mutex);
    return g_lines;
}

}  // namespace engine
