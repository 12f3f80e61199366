/*
 * Captures engine log lines, and gives tests temporary directories and whole-file reads and
 * writes. Each LogCapture keeps the sink it replaced and puts it back when destroyed. Nested
 * captures must therefore end in reverse order, or an ended one would be installed again.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

LogCapture::LogCapture() {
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
    char pattern[] = "/tmp/thisgame-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the program.
    std::filesystem::remove_all(_path, ec);
}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testing_support
