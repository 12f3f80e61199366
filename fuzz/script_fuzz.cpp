// The script parser on its own: any text in, commands or the first parse error out.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/headless/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::silenceLogs(), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    headless::ParseResult result = headless::parseScript(text);
    // A parse error names a line the text has, and says what is wrong.
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    if (result.error &&
        (result.error->line < 1 || result.error->line > lines || result.error->message.empty()))
        __builtin_trap();
    return 0;
}
