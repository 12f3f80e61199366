#pragma once
// Shared helpers for the test suites.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

// Captures log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& fragment) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

// A fresh empty directory under /tmp, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

void writeFile(const std::string& path, const std::string& content);
// `frames` sample frames of PCM silence as WAV data (8-bit silence is 0x80, wider is 0).
std::string silentWav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames);
std::string readFile(const std::string& path);

}  // namespace testing_support
