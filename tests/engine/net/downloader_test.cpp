// The downloader against a loopback server: a file is replaced only by a complete, accepted
// body; the call-back pair installed at completion time serves every task; nothing reaches a
// downloader that is gone.
#include "engine/net/Downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/loop/Director.h"
#include "engine/net/Net.h"
#include "engine/platform/Services.h"
#include "tests/support/NetSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/feedserver/LoopbackServer.h"

using namespace engine;
using testing_support::readFile;
using testing_support::runUntil;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The eight signature bytes of a PNG and then filler: enough to pass as a picture, though not one
// that could be decoded.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(500, 'p');
const std::string kOld = "the earlier file";

// One finished task, as the call-backs saw it; a success is stored with error code 0.
struct Finished {
    bool ok = false;
    int errorCode = 0;
    std::string path;
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Services::resetAll();
        // Some tests tighten the limits, which hold for the whole net layer, so the defaults are
        // set both before and after each test.
        net::setLimits({});
        server.put("pic.png", kPicture);
        server.put("page.html", "<html>" + std::string(2000, 'h') + "</html>");
        downloader = Downloader::createCurl();
        downloader->setBodyCheck(looksLikePicture);
        downloader->onFileTaskSuccess = [this](const DownloadTask& t) {
            finished.push_back({true, 0, t.storagePath});
        };
        downloader->onTaskError = [this](const DownloadTask& t, int code, int, const std::string&) {
            finished.push_back({false, code, t.storagePath});
        };
    }
    void TearDown() override {
        // The downloader goes first: its call-backs write into this fixture, and none may arrive
        // while the rest is being reset.
        downloader.reset();
        Services::resetAll();
        net::setLimits({});
        Director::getInstance()->reset();
    }

    // Downloads url over a file that holds kOld; runs until the completion arrives.
    std::optional<Finished> fetchOverOld(const std::string& url, const std::string& name) {
        writeFile(dir.file(name), kOld);
        // Only a completion added after this point counts, so results from earlier calls in the
        // same test cannot end the wait. With one task at a time, the newest entry is this task's;
        // after 20 s without one the result is empty.
        std::size_t before = finished.size();
        downloader->createDownloadFileTask(url, dir.file(name));
        if (!runUntil([&] { return finished.size() > before; }, 20)) return std::nullopt;
        return finished.back();
    }

    // Files in the folder other than the targets: leftovers of a temporary file.
    std::vector<std::string> partFiles() const {
        // Matches ".part" anywhere in the file name, so it finds a leftover whatever follows that
        // mark.
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".part") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }

    loopback::LoopbackServer server;
    TempDir dir;
    std::unique_ptr<Downloader> downloader;
    std::vector<Finished> finished;
};

TEST_F(DownloaderTest, CompletePicturesReplaceTheFile) {
    // The same body comes by four routes into the same file. The helper writes the old text there
    // before each, so a picture left from the round before cannot pass for a new one.
    for (const char* path : {"pic.png", "nolength/pic.png", "slow/pic.png", "redirect/2/pic.png"}) {
        auto f = fetchOverOld(server.url(path), "a.jpg");
        ASSERT_TRUE(f) << path;
        EXPECT_TRUE(f->ok) << path << " error " << f->errorCode;
        EXPECT_EQ(f->path, dir.file("a.jpg"));
        EXPECT_EQ(readFile(dir.file("a.jpg")), kPicture) << path;
    }
    EXPECT_TRUE(partFiles().empty());
    EXPECT_EQ(net::pendingCount(), 0);
}

struct Refused {
    const char* path;
    int errorCode;
};

TEST_F(DownloaderTest, AFailedOrRefusedBodyLeavesTheEarlierFile) {
    net::Limits l;
    // 256 KiB is far above the 2013 bytes of page.html, so that page is refused for what it is and
    // not for its size.
    l.maxDownloadBytes = 256 * 1024;
    net::setLimits(l);
    // Two redirects were followed in the test above, six are too many; a redirect that leaves for
    // a file address fails with the same network error.
    const Refused cases[] = {
        {"truncated/pic.png", Downloader::kErrorNetwork},
        {"status/404", Downloader::kErrorHttpStatus},
        {"status/503", Downloader::kErrorHttpStatus},
        {"huge", Downloader::kErrorTooLarge},  // 100 MB without a length
        {"page.html", Downloader::kErrorRefusedBody},
        {"redirect/6/pic.png", Downloader::kErrorNetwork},
        {"redirect-to?to=file:///etc/passwd", Downloader::kErrorNetwork},
    };
    for (const Refused& c : cases) {
        auto f = fetchOverOld(server.url(c.path), "b.jpg");
        ASSERT_TRUE(f) << c.path;
        EXPECT_FALSE(f->ok) << c.path;
        EXPECT_EQ(f->errorCode, c.errorCode) << c.path;
        EXPECT_EQ(readFile(dir.file("b.jpg")), kOld) << c.path;
    }
    EXPECT_TRUE(partFiles().empty());
}

TEST_F(DownloaderTest, OtherSchemesAndEmptyAddressesAreNeverFetched) {
    for (const char* url :
         {"", "file:///etc/hostname", "javascript:x", "data:image/png;base64,AA"}) {
        // Even an address refused outright reports through the error call-back, so a caller that
        // waits for the end of a task is not left waiting.
        auto f = fetchOverOld(url, "c.jpg");
        ASSERT_TRUE(f) << url;
        EXPECT_EQ(f->errorCode, Downloader::kErrorBadUrl) << url;
        EXPECT_EQ(readFile(dir.file("c.jpg")), kOld);
    }
}

TEST_F(DownloaderTest, ThePairInstalledAtCompletionServesEveryPendingTask) {
    std::vector<std::string> first, second;
    downloader->onFileTaskSuccess = [&](const DownloadTask& t) { first.push_back(t.storagePath); };
    downloader->createDownloadFileTask(server.url("slow/pic.png"), dir.file("x.jpg"));
    // A second batch installs its pair before the first one's task is done.
    downloader->createDownloadFileTask(server.url("slow/pic.png"), dir.file("y.jpg"));
    // Set while both tasks are still under way. Had the call-back been taken when a task was
    // created, x.jpg would land in the first list.
    downloader->onFileTaskSuccess = [&](const DownloadTask& t) { second.push_back(t.storagePath); };
    // Both tasks have to finish inside this test, since the call-backs hold references to its
    // local lists.
    ASSERT_TRUE(testing_support::settleNetwork(20));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(DownloaderTest, ADownloaderThatIsGoneGetsNothingAndLeavesNoTemporaryFile) {
    writeFile(dir.file("d.jpg"), kOld);
    downloader->createDownloadFileTask(server.url("stall/pic.png"), dir.file("d.jpg"));
    // Waits until the server has seen the request, so the downloader is destroyed during a
    // transfer and not before it.
    ASSERT_TRUE(runUntil([&] { return server.hits("/stall/pic.png") == 1; }));
    downloader.reset();
    EXPECT_TRUE(testing_support::settleNetwork());
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(readFile(dir.file("d.jpg")), kOld);
    // Polled, because the temporary file may go a little after the downloader does.
    EXPECT_TRUE(runUntil([&] { return partFiles().empty(); }, 5));
}

TEST_F(DownloaderTest, AFileItsCheckRefusesLeavesTheEarlierFile) {
    std::vector<std::string> looked;
    // Gets the path of the downloaded file; an empty answer accepts it and any other text refuses
    // it. Each body is kept for the comparison at the end.
    downloader->setFileCheck([&](const std::string& path) {
        looked.push_back(readFile(path));
        return looked.back() == kPicture ? std::string() : "not the one";
    });
    // Still starts with the PNG signature, so the body check lets it through and only the file
    // check can refuse it.
    server.put("other.png", kPicture + "!");
    auto refused = fetchOverOld(server.url("other.png"), "e.jpg");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->errorCode, Downloader::kErrorRefusedBody);
    EXPECT_EQ(readFile(dir.file("e.jpg")), kOld);
    auto accepted = fetchOverOld(server.url("pic.png"), "e.jpg");
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->ok);
    EXPECT_EQ(readFile(dir.file("e.jpg")), kPicture);
    // The check saw each whole body, not a part of it.
    EXPECT_EQ(looked, (std::vector<std::string>{kPicture + "!", kPicture}));
    EXPECT_TRUE(partFiles().empty());
}

// Transfers beyond the ones that run at once wait in the downloader's own queue, and the total
// time-out counts from a transfer's start: ten stalled transfers hold every connection until
// their time-out ends them, and the eleven pictures queued behind them are fetched then. The
// pictures come from a server of their own: the stalling one keeps a thread on each stalled
// answer long after the client has gone.
TEST_F(DownloaderTest, QueuedTransfersStartAsConnectionsFreeAndAreNotTimedOutWaiting) {
    loopback::LoopbackServer other;
    other.put("pic.png", kPicture);
    net::Limits l;
    // The low-speed limit is put out of reach at 600 s, so the total time-out of 1 s is what ends
    // the stalled transfers. If waiting counted, the queued pictures would run out of time along
    // with them.
    l.totalTimeoutSeconds = 1;
    l.lowSpeedSeconds = 600;
    net::setLimits(l);
    for (int i = 0; i < 10; ++i)
        downloader->createDownloadFileTask(server.url("stall/pic.png"),
                                           dir.file("stalled" + std::to_string(i)));
    for (int i = 0; i < 11; ++i)
        downloader->createDownloadFileTask(other.url("pic.png"),
                                           dir.file("pic" + std::to_string(i) + ".jpg"));
    // All 21 tasks must report, the 10 stalled ones with an error and the 11 pictures with
    // success.
    ASSERT_TRUE(runUntil([&] { return finished.size() == 21; }, 30));
    int pictures = 0;
    for (const Finished& f : finished) {
        const bool stalled = f.path.find("stalled") != std::string::npos;
        EXPECT_EQ(f.ok, !stalled) << f.path << " error " << f.errorCode;
        pictures += stalled ? 0 : 1;
    }
    EXPECT_EQ(pictures, 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(readFile(dir.file("pic" + std::to_string(i) + ".jpg")), kPicture) << i;
    EXPECT_TRUE(partFiles().empty());
}

TEST(Downloader, LeftoversOfKilledDownloadsAreRemovedAndNothingElse) {
    TempDir dir;
    // A leftover is a name, then ".part-", then exactly six letters or digits.
    const char* const leftovers[] = {"moregameName0.jpg.part-Ab3dE9", "x.part-000000"};
    // Near misses: three characters after the mark, seven, six with a "_" and "!" among them,
    // another kind of suffix, and a mark with no name before it.
    const char* const kept[] = {"moregameName0.jpg", "a.part-abc",      "a.part-abcdefg",
                                "a.part-ab_de!",     "settings.sqlite", "a.tmp-12-0",
                                ".part-abcdef"};
    for (const char* n : leftovers) writeFile(dir.file(n), "partial");
    for (const char* n : kept) writeFile(dir.file(n), "keep");
    // From here on the endings match but the entries do not qualify: a file one folder down, a
    // directory, and a symbolic link, which must stay along with the file it points to.
    std::filesystem::create_directory(dir.file("sub"));
    writeFile(dir.file("sub/y.jpg.part-Zz9Zz9"), "not in the folder itself");
    std::filesystem::create_directory(dir.file("folder.part-abcdef"));
    std::filesystem::create_symlink(dir.file("moregameName0.jpg"), dir.file("link.part-abcdef"));

    EXPECT_EQ(Downloader::removeLeftovers(dir.path()), 2);
    for (const char* n : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.file(n))) << n;
    for (const char* n : kept) EXPECT_EQ(readFile(dir.file(n)), "keep") << n;
    EXPECT_TRUE(std::filesystem::exists(dir.file("sub/y.jpg.part-Zz9Zz9")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.part-abcdef")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.part-abcdef")));
    // A folder that does not exist counts as having nothing to remove.
    EXPECT_EQ(Downloader::removeLeftovers(dir.file("absent")), 0);
}

TEST(RecordingDownloader, RefusesANonPictureAndWritesAPicture) {
    Director::getInstance()->reset();
    Services::resetAll();
    TempDir dir;
    // Makes no request of its own accord here: tasks are recorded, and the test answers them by
    // index.
    RecordingDownloader d;
    d.setBodyCheck(looksLikePicture);
    std::vector<int> codes;
    d.onFileTaskSuccess = [&](const DownloadTask&) { codes.push_back(0); };
    d.onTaskError = [&](const DownloadTask&, int code, int, const std::string&) {
        codes.push_back(code);
    };
    writeFile(dir.file("p.jpg"), kOld);
    d.createDownloadFileTask("http://pics.test/p", dir.file("p.jpg"));
    // Both tasks aim at the same file, so the refused one must leave the old text and the accepted
    // one replace it.
    d.createDownloadFileTask("http://pics.test/q", dir.file("p.jpg"));
    ASSERT_EQ(d.tasks().size(), 2u);
    // True for the refused body as well, so the return value does not tell whether the body was
    // accepted; the call-back does.
    EXPECT_TRUE(d.succeed(0, "<html>not a picture</html>"));
    // The file and the call-backs are checked only after a tick, which gives the completion a
    // frame to arrive in.
    Director::getInstance()->tick();
    EXPECT_EQ(readFile(dir.file("p.jpg")), kOld);
    EXPECT_TRUE(d.succeed(1, kPicture));
    Director::getInstance()->tick();
    EXPECT_EQ(readFile(dir.file("p.jpg")), kPicture);
    // The 0 is what the success call-back pushed, so the list shows one refusal and then one
    // success, each reported once.
    EXPECT_EQ(codes, (std::vector<int>{Downloader::kErrorRefusedBody, 0}));
}

}  // namespace
