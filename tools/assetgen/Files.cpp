/*
 * Reads whole files into strings and replaces files by filling a sibling temporary and renaming it
 * over the target.
 */
#include "tools/assetgen/Files.h"

#include <fstream>
#include <sstream>

namespace assetgen {

namespace fs = std::filesystem;

std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file yields an empty string, while one that cannot be opened yields nullopt.
    ss << in.rdbuf();
    return ss.str();
}

std::string temporaryFor(const fs::path& file) { return file.string() + ".tmp"; }

std::string commitTemporary(const fs::path& file) {
    const std::string tmp = temporaryFor(file);
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) return "cannot rename " + tmp + ": " + ec.message();
    return {};
}

std::string writeAtomically(const fs::path& file, const std::string& content) {
    const std::string tmp = temporaryFor(file);
    {
        // The block ends before commitTemporary so that the stream is closed when the rename runs.
        std::ofstream out(tmp, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) return "cannot write " + tmp;
    }
    return commitTemporary(file);
}

}  // namespace assetgen
