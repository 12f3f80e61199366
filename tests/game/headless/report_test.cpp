// The run report (--report DIR): what the page says about a failing run and a script that does
// not parse, the pictures copied in beside it, and the page itself opened in Debian's chromium
// through playwright-core (tests/browser/report_page.mjs; skipped, with the reason, when node,
// chromium or playwright-core is missing: scripts/install-deps installs all three).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/headless/ScriptPlayer.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;

const std::string kFailing =
    std::string(TEST_SOURCE_DIR) + "/tests/game/headless/scripts/report_fail.script";

// Plays the script file into a report in `dir`; the player's status.
int playWithReport(const std::string& script, const std::string& dir, std::string* err = nullptr) {
    std::ostringstream out, errors;
    ScriptPlayer::Options o;
    o.harness.assetsDir = TEST_ASSET_DIR;
    o.out = &out;
    o.err = &errors;
    o.reportDir = dir;
    ScriptPlayer player(o);
    int status = player.playFile(script);
    if (err) *err = errors.str();
    return status;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Report, AFailingRunShowsItsLinesResultsValuesAndPictures) {
    TempDir dir;
    std::string err;
    ASSERT_EQ(playWithReport(kFailing, dir.path(), &err), ScriptPlayer::Failed) << err;
    const std::string page = readFile(dir.file("index.html"));
    ASSERT_FALSE(page.empty());
    // The summary: 8 of 9 lines ran, 2 of the 4 expectations held, the failure linked.
    for (const char* part :
         {"<title>report_fail.script: failed at line 11</title>",
          "lines run <b id=\"lines-run\">8</b> of <b>9</b>",
          "expectations held <b id=\"held\">2</b> of <b>4</b>",
          "<a id=\"to-failure\" href=\"#line-11\">",
          // each line with its result; the one after the failure did not run
          "<div class=\"line held\" id=\"line-8\">", "<div class=\"line failed\" id=\"line-11\">",
          "<div class=\"line notrun\" id=\"line-12\">",
          // the failure's two halves
          "<span class=\"expected\">looks like ../../../goldens/tour/01-splash.png (~8, max 0.1%)",
          "% of the pixels differing, in the box x ",
          // script text is text, never markup
          "setting gameName0 string &lt;b&gt;Tom &amp; &quot;Zoe&quot;&lt;/b&gt;",
          // thumbnails that open full size
          "<a href=\"pictures/L0007-splash.png\" target=\"_blank\"><img class=\"thumb\" "
          "src=\"pictures/L0007-splash.png\""})
        EXPECT_TRUE(has(page, part)) << "no " << part;
    EXPECT_FALSE(has(page, "<b>Tom")) << "the script's text went in as markup";
    EXPECT_FALSE(has(page, "http")) << "the page names something on the network";
    for (const char* picture :
         {"L0007-splash.png", "L0008-01-splash.golden.png", "L0011-01-splash.golden.png",
          "L0011-01-splash.actual.png", "L0011-01-splash.diff.png"}) {
        EXPECT_TRUE(fs::is_regular_file(dir.file("pictures/") + picture)) << picture;
        EXPECT_TRUE(has(page, std::string("pictures/") + picture)) << picture;
    }
    // The message on stderr names the pictures where the page has them.
    EXPECT_TRUE(has(err, "difference: " + dir.path() + "/pictures/L0011-01-splash.diff.png"))
        << err;
}

TEST(Report, AScriptThatDoesNotParseShowsItsTextAndTheError) {
    TempDir dir, scripts;
    const std::string script = scripts.file("broken.script");
    testing_support::writeFile(script, "launch\n\nwait soon\nwait 1\n");
    ASSERT_EQ(playWithReport(script, dir.path()), ScriptPlayer::ParseError);
    const std::string page = readFile(dir.file("index.html"));
    EXPECT_TRUE(has(page, "broken.script: does not parse")) << page;
    EXPECT_TRUE(has(page, "<div class=\"line failed\" id=\"line-3\">")) << page;
    EXPECT_TRUE(has(page, "wait: the seconds must be a number")) << page;
    EXPECT_TRUE(has(page, "<div class=\"line notrun plain\" id=\"line-4\">")) << page;
}

// A recording of thousands of lines that fails near its end: touches on an empty corner of the
// main menu, each after a few frames, as a window session writes them.
std::string longRecording(int lines) {
    std::string text = "seed 1\nlaunch\n";
    int n = 2;
    for (int k = 0; n < lines - 2; ++k, n += 5) {
        const std::string y = std::to_string(300 + k % 40);
        text +=
            "frames 3\ndown 20 " + y + "\nmove 25 " + y + "\nmove 30 " + y + "\nup 30 " + y + "\n";
    }
    return text + "expect scene Nowhere\nframes 1\n";
}

TEST(ReportPage, InChromiumTheFailureIsMarkedAndEveryPictureDecodes) {
    const std::string tools = TEST_BROWSER_TOOLS_DIR;
    const std::string chromium = testing_support::chromiumPath();
    if (!testing_support::onPath("node") || chromium.empty() ||
        !fs::exists(tools + "/node_modules/playwright-core/package.json"))
        GTEST_SKIP() << "needs node, chromium and playwright-core in " << tools
                     << " (scripts/install-deps installs them)";
    TempDir failed, longRun, scripts;
    ASSERT_EQ(playWithReport(kFailing, failed.path()), ScriptPlayer::Failed);
    const std::string recording = scripts.file("long.script");
    testing_support::writeFile(recording, longRecording(4000));
    ASSERT_EQ(playWithReport(recording, longRun.path()), ScriptPlayer::Failed);

    auto [status, output] = testing_support::runCommand(
        "node " + std::string(TEST_SOURCE_DIR) + "/tests/browser/report_page.mjs '" + tools +
        "' '" + chromium + "' '" + failed.path() + "' '" + longRun.path() + "' 2>&1");
    EXPECT_EQ(status, 0) << output;
    EXPECT_FALSE(has(output, "FAILED")) << output;
    EXPECT_TRUE(has(output, "ok: every thumbnail decodes")) << output;
    std::printf("%s", output.c_str());
}

}  // namespace
