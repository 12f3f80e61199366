#pragma once
// Outside text (a feed, a flag, a file) made safe to log and to store.
//
// A log line quotes outside text through printable(), so a feed cannot forge lines or drive a
// terminal; a value stored for other readers (the phone app reads the settings store) goes
// through validUtf8(), so none of them fails on it.
#include <string>
#include <string_view>

namespace engine {

// `text` with control characters (C0, DEL, C1, the Unicode line and paragraph separators),
// quotes and backslashes escaped (\n, \r, \t, \', \", \\, \xNN, \u2028) and every byte that is
// not part of valid UTF-8 shown as \xNN. The result is one line of valid UTF-8.
std::string printable(std::string_view text);

// True when `text` is valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view text);
// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD; valid text comes
// back unchanged.
std::string validUtf8(std::string_view text);

}  // namespace engine
