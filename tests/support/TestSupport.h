#pragma once
// Shared helpers for the test suites.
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
std::string readFile(const std::string& path);

// Runs a shell command and returns its exit status (-1 when it did not exit normally) with
// what it printed to stdout; add "2>&1" to the command for stderr too.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(const std::string& command);

}  // namespace testing_support
