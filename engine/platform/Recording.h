#pragma once
// Bits shared by the recording services (audio, host, URL, capture): a time source so that each
// recorded event carries the virtual time it happened at, and the "since mark" window that
// tests and scripts use to ask "did this happen since I last looked?".
#include <cstddef>
#include <functional>

namespace engine {

// Returns the current virtual time in seconds. The services never read a clock of their own;
// whoever installs them passes the Director's clock (or nothing, and every stamp reads 0).
using TimeSource = std::function<double()>;

inline double timeNow(const TimeSource& now) { return now ? now() : 0.0; }

// Passed as the `since` index of a query: use the recorder's current mark.
inline constexpr std::size_t kSinceMark = static_cast<std::size_t>(-1);

// An event index window: the events from `start` to the end of the log.
class MarkWindow {
public:
    // Opens a new window at `size` (the current length of the log) and returns its start.
    std::size_t mark(std::size_t size) { return _mark = size; }
    std::size_t current() const { return _mark; }
    // Resolves a query's `since` argument, clamped to the log length.
    std::size_t start(std::size_t since, std::size_t size) const {
        std::size_t s = since == kSinceMark ? _mark : since;
        return s > size ? size : s;
    }

private:
    std::size_t _mark = 0;
};

}  // namespace engine
