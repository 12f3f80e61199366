#pragma once
// Scene files a hostile or careless asset folder could hold, each a set of files whose first
// entry is the one to load. Used by the loader's own tests and by the runs of the whole game.
#include <string>
#include <vector>

namespace testing_support {

struct NamedFile {
    std::string name;
    std::string content;
};

// `first` whose root node has `field` set to a value nested `levels` deep: [[[ ... ]]].
inline std::vector<NamedFile> deeplyNestedValue(const std::string& first, const std::string& field,
                                                int levels) {
    std::string value = std::string(static_cast<size_t>(levels), '[') +
                        std::string(static_cast<size_t>(levels), ']');
    return {{first, R"({ "root": { "name": "root", ")" + field + "\": " + value + " } }"}};
}

// File i of a series of `files`: `first`, then "<folder>/1.csb", ...; and a node that includes
// file i, or a plain leaf node past the series' end.
inline std::string seriesFile(const std::string& first, const std::string& folder, int i) {
    return i == 0 ? first : folder + "/" + std::to_string(i) + ".csb";
}
inline std::string includeOrLeaf(const std::string& folder, int i, int files) {
    return i < files ? R"({ "type": "file", "file": ")" + seriesFile("", folder, i) + R"(" })"
                     : R"({ "name": "leaf" })";
}

// `files` files, each `depthEach` nodes deep, the innermost node including the next file.
inline std::vector<NamedFile> includeChain(const std::string& first, int files, int depthEach) {
    std::vector<NamedFile> out;
    for (int i = 0; i < files; ++i) {
        std::string tree = includeOrLeaf("chain", i + 1, files);
        for (int d = 0; d < depthEach; ++d) tree = R"({ "children": [ )" + tree + " ] }";
        out.push_back({seriesFile(first, "chain", i), R"({ "root": )" + tree + " }"});
    }
    return out;
}

// `files` small files, each with `fanOut` children that include the next: fanOut^files nodes.
inline std::vector<NamedFile> includeBomb(const std::string& first, int files, int fanOut) {
    std::vector<NamedFile> out;
    for (int i = 0; i < files; ++i) {
        std::string children;
        for (int c = 0; c < fanOut; ++c)
            children += (c ? ", " : "") + includeOrLeaf("bomb", i + 1, files);
        out.push_back(
            {seriesFile(first, "bomb", i), R"({ "root": { "children": [ )" + children + " ] } }"});
    }
    return out;
}

// `first` whose root has `count` empty children: "{}, {}, ...".
inline std::vector<NamedFile> manySiblings(const std::string& first, int count) {
    std::string children;
    children.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) children += i ? ",{}" : "{}";
    return {{first, R"({ "root": { "children": [)" + children + "] } }"}};
}

// `first`, a valid scene padded with a note to `bytes` bytes.
inline std::vector<NamedFile> paddedTo(const std::string& first, size_t bytes) {
    const std::string head = R"({ "root": { "name": "root" }, "note": ")", tail = "\" }";
    return {{first, head + std::string(bytes - head.size() - tail.size(), 'x') + tail}};
}

// `first` includes a file that includes `first` again.
inline std::vector<NamedFile> includeCycle(const std::string& first) {
    return {{first, R"({ "root": { "children": [ { "type": "file", "file": "cycle/b.csb" } ] } })"},
            {"cycle/b.csb",
             R"({ "root": { "children": [ { "type": "file", "file": ")" + first + R"(" } ] } })"}};
}

}  // namespace testing_support
