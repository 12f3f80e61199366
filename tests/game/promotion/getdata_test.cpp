// The feeds' tag extraction: a plain text scan with prefix matches, no trimming and no
// decoding, that always ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/promotion/Promotion.h"

namespace {

using List = std::vector<std::string>;

struct Case {
    const char* text;
    const char* tag;
    List expected;
};

TEST(GetData, Cases) {
    const Case cases[] = {
        {"<name>A</name><name>B</name>", "name", {"A", "B"}},
        {"no tags at all", "name", {}},
        {"", "name", {}},
        {"<name>A", "name", {"A"}},  // no closing tag: runs to the end
        {"<link>x</link>", "link", {"x"}},
        {"<link>x</link>", "lin", {"x"}},  // both searches are prefix matches
        {"<names>A</names>", "name", {"A"}},
        {"<name id=\"7\">A</name>", "name", {"A"}},  // attributes are skipped with the tag
        {"<name> A &amp; B </name>", "name", {" A &amp; B "}},  // no trimming, no decoding
        {"<name><b>X</b></name>", "name", {"<b>X</b>"}},        // nested markup stays as text
        {"<name>A</name>text<name>B", "name", {"A", "B"}},
        {"<name>", "name", {""}},
        {"<name", "name", {}},  // opening tag without '>': ends
        {"<name>A</name><name", "name", {"A"}},
        {"<nameA</name>", "name", {""}},  // the '>' of the closing tag ends the opening one
        {"<image>u1</image><name>n</name><image>u2</image>", "image", {"u1", "u2"}},
        {"<NAME>A</NAME>", "name", {}},  // case matters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Promotion::getData(c.text, c.tag), c.expected)
            << "text \"" << c.text << "\" tag \"" << c.tag << "\"";
}

TEST(GetData, EndsOnAnyText) {
    // Texts built from the characters the scan looks for, so that partial and overlapping
    // tags are common; every value must be a piece of the text, and there can be no more
    // values than opening tags.
    const std::string alphabet = "<>/nameik x";
    const std::vector<std::string> tags = {"name", "n", "/", "", "image", "na"};
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        std::size_t length = rng() % 120;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
        const std::string& tag = tags[round % tags.size()];
        List values = Promotion::getData(text, tag);
        std::size_t opens = 0;
        for (std::size_t at = text.find("<" + tag); at != std::string::npos;
             at = text.find("<" + tag, at + 1))
            ++opens;
        ASSERT_LE(values.size(), opens) << text;
        for (const std::string& v : values) ASSERT_NE(text.find(v), std::string::npos) << text;
    }
}

}  // namespace
