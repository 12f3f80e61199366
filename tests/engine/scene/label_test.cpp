/*
 * Checks that a label's content size follows from its text, font file and font size, and that a
 * missing font or an unusable size still gives a usable measurement. The tests build a label or
 * call the static measure, change one input at a time and compare the sizes. The fixture points
 * resource lookup at the test assets first, because the numbers depend on the font found there.
 */
#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

class LabelTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance().setDefaultResourceRoot(TEST_ASSET_DIR);
    }
    void TearDown() override {
        FileUtils::getInstance().purge();
        EngineTest::TearDown();
    }
};

TEST_F(LabelTest, MeasuresWithTheBundledFont) {
    Label* l = Label::create("Well done!", "", 48);
    EXPECT_NE(l->getResolvedFontFile().find("DejaVuSans.ttf"), std::string::npos)
        << l->getResolvedFontFile();
    EXPECT_STREQ(l->typeName(), "label");
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A 48 pt line is roughly 48-60 units tall; ten glyphs are well over two em wide.
    EXPECT_GT(l->getContentSize().height, 40);
    EXPECT_LT(l->getContentSize().height, 70);
    EXPECT_GT(l->getContentSize().width, 150);
    EXPECT_LT(l->getContentSize().width, 400);
}

TEST_F(LabelTest, SizeFollowsTextLinesAndFontSize) {
    Label* l = Label::create("ab", "fonts/DejaVuSans.ttf", 20);
    const Size two = l->getContentSize();
    l->setString("abababab");
    const Size eight = l->getContentSize();
    // Four times the text must be more than three times as wide; the slack leaves room for
    // rounding and glyph edges.
    EXPECT_GT(eight.width, two.width * 3);
    EXPECT_FLOAT_EQ(eight.height, two.height);

    l->setString("abababab\nab");
    // The longest line sets the width, and the shorter second line adds only height.
    EXPECT_FLOAT_EQ(l->getContentSize().width, eight.width);
    EXPECT_NEAR(l->getContentSize().height, 2 * l->getLineHeight(), 1);

    l->setString("abababab");
    l->setFontSize(40);
    // Doubling the font size should double both sides; 1.8 allows a tenth for rounding.
    EXPECT_GT(l->getContentSize().width, eight.width * 1.8f);
    EXPECT_GT(l->getContentSize().height, eight.height * 1.8f);

    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size());
    EXPECT_EQ(l->getString(), "");
}

TEST_F(LabelTest, FixedDimensionsOverrideTheMeasuredSize) {
    Label* l = Label::createWithSystemFont("hello", "Arial", 30);
    EXPECT_EQ(l->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(l->getFontSize(), 30);
    const Size text = l->getTextSize();
    l->setDimensions(500, 0);
    // A zero dimension means not fixed, so only the width is forced and the height stays as
    // measured.
    EXPECT_EQ(l->getContentSize(), Size(500, text.height));
    l->setDimensions(0, 0);
    EXPECT_EQ(l->getContentSize(), text);
}

TEST_F(LabelTest, MissingFontFilesFallBackToTheDefaultFace) {
    Size fallback = Label::measure("abc", "fonts/nope.ttf", 24);
    Size plain = Label::measure("abc", "", 24);
    EXPECT_EQ(fallback, plain);
    EXPECT_GT(plain.width, 0);
}

TEST_F(LabelTest, BadFontSizesDoNotBreakMeasuring) {
    // NaN fails every ordered comparison, so a plain "size <= 0" check would let it through.
    for (float size : {0.0f, -5.0f, std::nanf("")}) {
        Label* l = Label::create("x", "", size);
        EXPECT_GT(l->getFontSize(), 0) << size;
        EXPECT_GE(l->getContentSize().width, 0) << size;
    }
}
