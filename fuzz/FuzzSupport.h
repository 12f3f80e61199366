#pragma once
// What every fuzz target shares: quiet logs (the targets feed nothing but bad input, and each
// line would cost more than the parse), and the input split into named files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace fuzz {

inline void silenceLogs() {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
}

// The input cut at each NUL byte (no text format here has one): a seed that is one plain file
// is one part, and the fuzzer can grow more parts from it.
inline std::vector<std::string> parts(const uint8_t* data, size_t size, size_t most) {
    std::vector<std::string> out;
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    while (out.size() < most) {
        const char* nul =
            static_cast<const char*>(std::memchr(at, 0, static_cast<size_t>(end - at)));
        out.emplace_back(at, nul ? nul : end);
        if (!nul) break;
        at = nul + 1;
    }
    return out;
}

}  // namespace fuzz
