// The game itself against a hostile feed server on loopback, as an attacker would try it:
// pictures that declare huge sizes in every format, under a 512 MB address-space limit, and
// downloads killed midway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PictureFiles.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"
#include "tools/feedserver/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::hugePicture;
using testing_support::PictureKind;
using testing_support::readFile;
using testing_support::realPicture;
using testing_support::TempDir;
using testing_support::writeFile;

// A more-apps feed of eleven apps whose pictures are at `images[k]` on the server.
std::string feedOf(const loopback::LoopbackServer& server, const std::vector<std::string>& images) {
    std::string feed = "<apps>";
    for (std::size_t k = 0; k < images.size(); ++k) {
        feed += "<name>App " + std::to_string(k) + "</name><link>https://store.test/" +
                std::to_string(k) + "</link>";
        feed += "<image>" + server.url(images[k]) + "</image>";
    }
    return feed + "</apps>";
}

std::vector<std::string> partialFiles(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".part-") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

struct Slot {
    const char* what;
    std::string picture;
    const char* shows;  // what the slot shows: the scene file's picture or the downloaded one
};

// ASan reserves terabytes of address space for its shadow memory, so the sanitizer build
// cannot run under ulimit -v at all: the test runs in the normal build only.
TEST(HostileFeed, HugeDeclaredPicturesCostNothingUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under ulimit -v";
#endif
    loopback::LoopbackServer server;
    ASSERT_TRUE(server.ok());
    const std::string good = realPicture(PictureKind::Png, 120, 120, 30);
    const std::string stored = realPicture(PictureKind::Png, 100, 100, 200);
    const Slot slots[] = {
        {"GIF of 20000 x 20000", hugePicture(PictureKind::Gif, 20000, 20000), "slot_0.png"},
        {"JPEG of 30000 x 30000", hugePicture(PictureKind::Jpeg, 30000, 30000), "slot_1.png"},
        {"WebP of 16384 x 16384", hugePicture(PictureKind::Webp, 16384, 16384), "slot_2.png"},
        {"PNG of 30000 x 30000", hugePicture(PictureKind::Png, 30000, 30000), "slot_3.png"},
        {"PNG signature then garbage", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(4000, 'g'),
         "moregameName4.jpg"},  // the stored picture stays
        {"PNG of 2048 x 2048, more than its slot takes", realPicture(PictureKind::Png, 2048, 2048),
         "slot_5.png"},
        {"PNG", good, "moregameName6.jpg"},
        {"JPEG", realPicture(PictureKind::Jpeg, 300, 200), "moregameName7.jpg"},
        {"GIF", realPicture(PictureKind::Gif), "moregameName8.jpg"},
        {"WebP", realPicture(PictureKind::Webp), "moregameName9.jpg"},
        {"PNG again", good, "moregameName10.jpg"},
    };
    std::vector<std::string> images;
    std::string script = "launch\nsettle 30\nwait 7.1\ntap @moreFun\nwait 0.5\n";
    for (int k = 0; k < 11; ++k) {
        images.push_back("pic" + std::to_string(k));
        server.put(images.back(), slots[k].picture, "image/png");
        script += "expect picture @promoNode/exitAd_" + std::to_string(k) + " " + slots[k].shows +
                  "   # " + slots[k].what + "\n";
    }
    server.put("mobileGameAd2.xml", feedOf(server, images));
    TempDir dir;
    const std::string data = dir.file("data");
    fs::create_directories(data);
    writeFile(data + "/moregameName4.jpg", stored);
    writeFile(dir.file("hostile.script"), script);

    const std::string log = dir.file("run.log");
    const pid_t pid = testing_support::spawn(
        {"/bin/sh", "-c",
         std::string("ulimit -v 524288 && exec ") + THISGAME_EXE + " --headless --script " +
             dir.file("hostile.script") + " --data-dir " + data + " --feed-base " + server.base()},
        log);
    ASSERT_GT(pid, 0);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    ASSERT_TRUE(WIFEXITED(status)) << readFile(log).substr(0, 4000);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(log).substr(0, 4000);
    EXPECT_LT(usage.ru_maxrss, 150 * 1024) << "peak resident set, KiB";
    EXPECT_EQ(readFile(data + "/moregameName4.jpg"), stored);
    EXPECT_EQ(server.hitsStartingWith("/pic"), 11);
}

// A download killed midway leaves its temporary file; the next launch removes it, and nothing
// else, from the data folder.
TEST(HostileFeed, PartialDownloadsOfKilledRunsAreGoneAfterTheNextLaunch) {
    loopback::LoopbackServer server;
    ASSERT_TRUE(server.ok());
    server.put("pic.png", realPicture(PictureKind::Png));
    std::vector<std::string> images;
    for (int k = 0; k < 11; ++k) images.push_back("stall/pic.png");
    server.put("mobileGameAd2.xml", feedOf(server, images));
    TempDir dir;
    const std::string data = dir.file("data");
    writeFile(dir.file("wait.script"), "launch\nsettle 60\n");
    writeFile(dir.file("launch.script"), "launch\nframes 1\n");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        pid_t pid =
            testing_support::spawn({THISGAME_EXE, "--headless", "--script", dir.file("wait.script"),
                                    "--data-dir", data, "--feed-base", server.base()},
                                   dir.file("killed.log"));
        ASSERT_GT(pid, 0);
        const bool midway = testing_support::waitFor([&] { return partialFiles(data).size() >= 8; },
                                                     std::chrono::seconds(20));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(midway) << readFile(dir.file("killed.log")).substr(0, 4000);
    }
    ASSERT_FALSE(partialFiles(data).empty());
    writeFile(data + "/moregameName0.jpg.part-notours", "not the downloader's name");

    // Launched without a feed, so no new download starts.
    const std::string out = testing_support::run(
        {THISGAME_EXE, "--headless", "--script", dir.file("launch.script"), "--data-dir", data},
        dir.path());
    EXPECT_NE(out.find("removed"), std::string::npos) << out.substr(0, 4000);
    EXPECT_EQ(partialFiles(data), std::vector<std::string>{"moregameName0.jpg.part-notours"});
    EXPECT_TRUE(fs::exists(data + "/settings.sqlite"));
}

}  // namespace
