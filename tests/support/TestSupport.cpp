/*
 * Gives tests a log recorder, a scratch directory and small file helpers. The two classes do their
 * work in constructor and destructor, so leaving the scope restores the log sink or deletes the
 * directory. The file functions keep no state and handle bytes unaltered.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

LogCapture::LogCapture() {
    // Lines are not passed on to the previous sink, so nested captures must end in reverse order.
    _previous = engine::setLogSink(
        [this](engine::LogLevel, const std::string& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() { engine::setLogSink(std::move(_previous)); }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : _lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

TempDir::TempDir() {
    // A writable array, because mkdtemp fills in the X's in place.
    char pattern[] = "/tmp/thisgame-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string silentWav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
    const uint16_t frameBytes = static_cast<uint16_t>(channels * (bits / 8));
    const uint32_t dataBytes = frames * frameBytes;
    std::string w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        w += char(v & 0xff);
        w += char(v >> 8);
    };
    w += "RIFF";
    // The 44-byte header less its first 8 bytes, plus the samples: 100 mono 16-bit frames make 200
    // data bytes, so 236 here.
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    u32(rate * frameBytes);
    u16(frameBytes);
    u16(bits);
    w += "data";
    u32(dataBytes);
    w.append(dataBytes, bits == 8 ? '\x80' : '\0');
    return w;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testing_support
