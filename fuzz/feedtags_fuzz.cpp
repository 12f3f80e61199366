// The promotion feeds' tag extraction: the input is a feed text and, after a NUL byte, the tag
// to look for (the feeds' own tags when there is none). Every value found must be a piece of
// the text, and there can be no more values than opening tags.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/promotion/Promotion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::silenceLogs(), true);
    (void)quiet;
    std::vector<std::string> parts = fuzz::parts(data, size, 2);
    const std::string& text = parts[0];
    std::vector<std::string> tags;
    if (parts.size() > 1)
        tags.push_back(parts[1]);
    else
        tags = {"name", "image", "link", "portrait", "landscape"};
    // No tag can yield more values than the text opens tags.
    size_t opening = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
        ++opening;
    for (const std::string& tag : tags) {
        std::vector<std::string> values = Promotion::getData(text, tag);
        if (values.size() > opening) std::abort();
        for (const std::string& value : values)
            if (text.find(value) == std::string::npos) std::abort();
    }
    return 0;
}
