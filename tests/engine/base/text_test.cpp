// Outside text made safe: one printable line for the log, valid UTF-8 for the store.
#include "engine/base/Text.h"

#include <gtest/gtest.h>

namespace {

// One row for either test: the text given and the exact bytes expected back.
struct Case {
    std::string in;
    std::string out;
};

TEST(Text, PrintableEscapesWhatCouldForgeALineAndKeepsTheRest) {
    const Case cases[] = {
        {"https://a.example/x?y=1", "https://a.example/x?y=1"},
        {"one\ntwo\rthree\tfour", "one\\ntwo\\rthree\\tfour"},
        {"fake\n[ERROR] line", "fake\\n[ERROR] line"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"del\x7f", "del\\x7f"},
        {"quote ' \" back \\", "quote \\' \\\" back \\\\"},
        {"caf\xc3\xa9 \xe2\x98\x83", "caf\xc3\xa9 \xe2\x98\x83"},  // é and a snowman stay
        {"next\xc2\x85line", "next\\u0085line"},                   // C1 NEL
        {"sep\xe2\x80\xa8x", "sep\\u2028x"},
        {"bad \xff\xfe end", "bad \\xff\\xfe end"},
        {"cut \xe2\x98", "cut \\xe2\\x98"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::printable(c.in), c.out) << c.in;
        EXPECT_TRUE(engine::isValidUtf8(engine::printable(c.in))) << c.in;
    }
}

TEST(Text, InvalidBytesAreReplacedAndValidTextIsKept) {
    const std::string fffd = "\xef\xbf\xbd";
    // Each byte outside a valid sequence gets its own replacement: f4 90 80 80 would decode to
    // U+110000, one past the limit, and gives four. The literal before "b" is split because the
    // hex escape would otherwise take the b as a further digit.
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xc3\xa9 \xf0\x9f\x8d\xac", "caf\xc3\xa9 \xf0\x9f\x8d\xac"},
        {"a\xff"
         "b",
         "a" + fffd + "b"},
        {"\xc3", fffd},                                   // cut short
        {"\xe2\x98", fffd + fffd},                        // each stray byte
        {"\xc0\xaf", fffd + fffd},                        // overlong
        {"\xed\xa0\x80", fffd + fffd + fffd},             // surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"<name>\x80</name>", "<name>" + fffd + "</name>"},
    };
    for (const Case& c : cases) {
        const std::string out = engine::validUtf8(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_TRUE(engine::isValidUtf8(out)) << c.in;
        // Ties the two functions together: a text counts as valid exactly when the repair changes
        // nothing in it.
        EXPECT_EQ(engine::isValidUtf8(c.in), c.in == c.out) << c.in;
    }
}

}  // namespace
