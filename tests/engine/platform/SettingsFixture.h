#pragma once
// Helpers for the settings-store suites: log lines with their level, SQL run through a
// connection of another program's, and the files beside the store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

// Keeps each line with its level: recovery must warn, failed writes must be errors.
class LevelLog {
public:
    LevelLog() {
        _previous = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            _lines.push_back({level, line});
        });
    }
    ~LevelLog() { engine::setLogSink(std::move(_previous)); }
    int count(engine::LogLevel level, const std::string& fragment) const {
        int n = 0;
        for (const auto& [l, text] : _lines)
            if (l == level && text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::string all() const {
        std::string out;
        for (const auto& line : _lines) out += line.second + "\n";
        return out;
    }

private:
    std::vector<std::pair<engine::LogLevel, std::string>> _lines;
    engine::LogSink _previous;
};

// Runs SQL on a file through a connection of its own, as another program would.
inline void execOn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

inline std::vector<std::string> filesStartingWith(const std::string& dir,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
