// The feed client on the recording network: its gates and log lines, what each response
// stores, the picture batches with their keys, the shared call-back pair and the error rule.
#include <gtest/gtest.h>

#include "tests/game/promotion/PromotionFixture.h"

using namespace promotion_test;
using testing_support::LogCapture;

namespace {

// The debug marker lines among `lines`, in order, that appear in `markers`.
std::vector<std::string> only(const std::vector<std::string>& lines,
                              const std::vector<std::string>& markers) {
    // Lines are compared whole and repeats are kept, so a marker logged twice would show up twice
    // and fail an exact comparison.
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (std::find(markers.begin(), markers.end(), l) != markers.end()) out.push_back(l);
    return out;
}

TEST_F(PromotionTest, RequestsGoOutOnlyWhileTheirGateIsFalse) {
    auto& client = recordingNetwork();
    {
        // The inner block ends this capture before the second one starts, so the two halves of the
        // test do not share lines.
        LogCapture log;
        keys::set(keys::downloadmoreapps, true);
        keys::set(keys::downloadBigBanner, true);
        promotion().callforMoreApps();
        promotion().callForLinks();
        // A frame is run before looking, so a request that was queued by the call and sent later
        // would be noticed as well.
        frames(1);
        EXPECT_TRUE(client.requests().empty());
        // 11.1 and 11.3 are written whether or not the gate is open; 11.2 and 11.4 are missing
        // while it is closed.
        EXPECT_EQ(only(log.lines(), {"11.1", "11.2", "11.3", "11.4"}),
                  (std::vector<std::string>{"11.1", "11.3"}));
    }
    LogCapture log;
    keys::set(keys::downloadmoreapps, false);
    keys::set(keys::downloadBigBanner, false);
    promotion().callforMoreApps();
    promotion().callForLinks();
    frames(1);
    // With the gate open, 11.4 comes before 11.3. The order is not numeric, and it is fixed by
    // this check.
    EXPECT_EQ(only(log.lines(), {"11.1", "11.2", "11.3", "11.4"}),
              (std::vector<std::string>{"11.1", "11.2", "11.4", "11.3"}));
    ASSERT_EQ(client.requests().size(), 2u);
    // Requests are recorded in the order of the calls, so index 0 is the more-apps feed.
    EXPECT_EQ(client.requests()[0].url, "http://feeds.test/promo/mobileGameAd2.xml");
    EXPECT_EQ(client.requests()[1].url, "http://feeds.test/promo/mobileGameAd.xml");
    // Both requests carry the same tag, so the tag can't tell the feeds apart; the address can.
    for (const auto& r : client.requests()) {
        EXPECT_EQ(r.tag, "Get Response");
        EXPECT_EQ(r.connectTimeoutSeconds, 4);
    }
}

TEST_F(PromotionTest, NoFeedAddressSendsNothing) {
    auto& client = recordingNetwork();
    // Neither gate is closed in this test, so the empty address alone has to hold both requests
    // back.
    useFeedBase("");
    promotion().callforMoreApps();
    promotion().callForLinks();
    frames(2);
    EXPECT_TRUE(client.requests().empty());
}

TEST_F(PromotionTest, MoreAppsResponseStoresEveryKeyAndStartsTheBatch) {
    recordingNetwork();
    promotion().callforMoreApps();
    // The capture starts after callforMoreApps, which keeps the 11.x lines of the request out of
    // the exact list compared below.
    LogCapture log;
    const std::string feed = moreAppsFeed(11, 11, 11, "http://pics.test/");
    answer("mobileGameAd2.xml", feed);

    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), feed);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(keys::get(keys::moregameName, i), "App " + std::to_string(i));
        EXPECT_EQ(keys::get(keys::moregamelinkget, i),
                  "https://store.test/app" + std::to_string(i));
        EXPECT_EQ(keys::get(keys::ImagePathmoregameName, i),
                  path("moregameName" + std::to_string(i) + ".jpg"));
        EXPECT_FALSE(keys::get(keys::downloadCompletemoregameName, i));
    }
    // The response alone must not close the gate or mark a slot as complete; that waits for a
    // picture to arrive.
    EXPECT_FALSE(keys::get(keys::downloadmoreapps));
    // The key is spelled this way in the store, so a corrected spelling here would read a
    // different entry.
    EXPECT_TRUE(store().getBoolForKey("laodingImages"));
    auto& d = recordingDownloader();
    ASSERT_EQ(d.tasks().size(), 11u);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(d.tasks()[k].task->requestURL,
                  "http://pics.test/pic" + std::to_string(k) + ".png");
        EXPECT_EQ(d.tasks()[k].task->storagePath,
                  path("moregameName" + std::to_string(k) + ".jpg"));
        // The identifier is empty for every task, so address and storage path are what tell the
        // tasks apart.
        EXPECT_EQ(d.tasks()[k].task->identifier, "");
    }
    // Every marker line of the handler and the batch, in order.
    std::vector<std::string> expected = {"p 1", "p 2", "p 21", "p 22"};
    // The list comes to 97 lines: 4 at the start, 2 for each of 11 entries, 5 between the handler
    // and the batch, and 6 for each of 11 pictures.
    for (int i = 0; i < 11; ++i) {
        expected.push_back("p 22 " + std::to_string(i));
        expected.push_back("p 222 " + std::to_string(i));
    }
    for (const char* line : {"p 23", "Set True False 1", "d 1", "d 2", "d 3"})
        expected.push_back(line);
    for (int k = 0; k < 11; ++k) {
        const std::string n = std::to_string(k);
        // The plain literals are wrapped in std::string because a braced list in a for loop needs
        // a single element type, and the joined lines are strings already. Spaces count, including
        // the one at the end of the "d 4" line.
        for (std::string line : {"d 4 :: " + n + " ", std::string("d 5 NP::   || "),
                                 std::string("d 55 NP::   || "), std::string("d 6"),
                                 "dd :: url : http://pics.test/pic" + n +
                                     ".png  , namne : " + dir.path() + "/moregameName" + n + ".jpg",
                                 std::string("d 7")})
            expected.push_back(line);
    }
    EXPECT_EQ(log.lines(), expected);

    // The first picture in: the gate closes, every slot is marked, the counter counts.
    LogCapture after;
    // Picture 3 is finished first, not picture 0, to show that the effects below do not depend on
    // which slot arrives.
    d.succeed(3, kPicture);
    frames(1);
    EXPECT_TRUE(keys::get(keys::downloadmoreapps));
    // All eleven slots read as complete although ten pictures are still outstanding. A slot's flag
    // therefore does not prove that its own file is there.
    for (int k = 0; k < 11; ++k) EXPECT_TRUE(keys::get(keys::downloadCompletemoregameName, k));
    EXPECT_TRUE(store().getBoolForKey("internetoff"));
    EXPECT_EQ(promotion().completionCount, 1);
    EXPECT_TRUE(after.contains("d 8"));
    EXPECT_TRUE(after.contains("fName : " + path("moregameName3.jpg")));
    EXPECT_EQ(testing_support::readFile(path("moregameName3.jpg")), kPicture);

    // From now on this run asks for nothing more.
    LogCapture again;
    // The gate was closed by the picture above, so this call logs its first and last marker and
    // asks for nothing.
    promotion().callforMoreApps();
    frames(1);
    EXPECT_EQ(only(again.lines(), {"11.1", "11.2", "11.3", "11.4"}),
              (std::vector<std::string>{"11.1", "11.3"}));
}

TEST_F(PromotionTest, BigBannerResponseStoresItsKeysAndMarksPicturesOneAndTwo) {
    recordingNetwork();
    promotion().callForLinks();
    const std::string feed = bigBannerFeed(2, "http://pics.test/p.png", "http://pics.test/l.png");
    answer("mobileGameAd.xml", feed);
    EXPECT_EQ(keys::get(keys::rulesloadBiggerBannerResponce), feed);
    EXPECT_EQ(keys::get(keys::gameName, 0), "Banner 0");
    EXPECT_EQ(keys::get(keys::gameName, 1), "Banner 1");
    EXPECT_EQ(keys::get(keys::BiggBannerlinkget, 0), "https://store.test/banner");
    EXPECT_EQ(store().getStringForKey("ImagePathgameName0.png"), path("gameName0.jpg"));
    EXPECT_EQ(store().getStringForKey("ImagePathgameName1.png"), path("gameName1.jpg"));
    // The stored false has to be told apart from a missing key. The key must exist, and reading it
    // with a default of true must still give false.
    EXPECT_TRUE(store().hasKey("downloadComplete1gameName0"));
    EXPECT_FALSE(store().getBoolForKey("downloadComplete1gameName0", true));
    auto& d = recordingDownloader();
    ASSERT_EQ(d.tasks().size(), 2u);
    // Task 0 is the portrait address for gameName0 and task 1 the landscape address for gameName1.
    EXPECT_EQ(d.tasks()[0].task->requestURL, "http://pics.test/p.png");
    EXPECT_EQ(d.tasks()[1].task->storagePath, path("gameName1.jpg"));

    d.succeed(0, kPicture);
    frames(1);
    // Picture 0 is the one that arrived, yet its own flag stays false, and the marks go to 1 and
    // 2. Number 2 is marked even though the feed has just the names 0 and 1.
    EXPECT_FALSE(store().getBoolForKey("downloadComplete1gameName0", true));
    EXPECT_TRUE(store().getBoolForKey("downloadComplete1gameName1"));
    EXPECT_TRUE(store().getBoolForKey("downloadComplete1gameName2"));
    EXPECT_TRUE(keys::get(keys::downloadBigBanner));
    EXPECT_TRUE(store().getBoolForKey("internetoff"));

    // A one-name feed (in a later run) has no second name to store.
    store().setBoolForKey("downloadBigBanner", false);
    promotion().callForLinks();
    frames(1);
    // The newest request is always the last in the list; the first one was answered at the start
    // of the test.
    http->respond(http->requests().size() - 1, 200,
                  bigBannerFeed(1, "http://a.test/p", "http://a.test/l"));
    frames(1);
    EXPECT_EQ(keys::get(keys::gameName, 0), "Banner 0");
    // "Banner 1" from the first feed does not survive: the second name is overwritten with an
    // empty text, so a name from an older feed can't be paired with the new one.
    EXPECT_EQ(keys::get(keys::gameName, 1), "");
}

// A reply that no picture batch can start from, and whether its text should still replace the
// stored one.
struct Unusable {
    const char* what;
    long status;
    std::string body;
    bool textStored;  // the response text itself is stored
};

TEST_F(PromotionTest, UnusableResponsesStoreAtMostTheirTextAndLeaveTheGateOpen) {
    recordingNetwork();
    // The length 15 in the zero-byte case counts the zero byte and the 14 characters after it.
    // Without it the string would end at its first byte and repeat the empty-body case.
    const Unusable cases[] = {
        {"failed request", 503, moreAppsFeed(3, 3, 3, "http://p/"), false},
        {"empty body", 200, "", false},
        {"zero byte first", 200, std::string("\0<name>A</name>", 15), false},
        {"no names", 200, moreAppsFeed(0, 3, 3, "http://p/"), true},
        {"no images", 200, moreAppsFeed(3, 0, 3, "http://p/"), true},
        {"no links", 200, moreAppsFeed(3, 3, 0, "http://p/"), true},
        // cut at the zero byte, the images and links are gone
        {"zero byte inside", 200,
         "<name>A</name>" + std::string(1, '\0') +
             "<image>http://p/x</image><link>https://s/x</link>",
         true},
    };
    for (const Unusable& c : cases) {
        // Four of the cases overwrite the stored text, so both keys are seeded again before each
        // request.
        store().setStringForKey("rulesloadMoreAppResponce", "before");
        store().setStringForKey("moregameName0", "older");
        promotion().callforMoreApps();
        frames(1);
        http->respond(http->requests().size() - 1, c.status, c.body);
        frames(1);
        // Without a zero byte, find gives npos and substr returns the whole body. For the last
        // case the result is "<name>A</name>".
        std::string text = c.body.substr(0, c.body.find('\0'));
        EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), c.textStored ? text : "before")
            << c.what;
        // The cases without images or links do contain three names, and still no name is stored:
        // names, images and links must all be present before any of them is written.
        EXPECT_EQ(keys::get(keys::moregameName, 0), "older") << c.what;
        // The open gate is also what lets the next case send its request without a reset.
        EXPECT_FALSE(keys::get(keys::downloadmoreapps)) << c.what;
        EXPECT_TRUE(recordingDownloader().tasks().empty()) << c.what;
    }
}

TEST_F(PromotionTest, ErrorRuleAppliesToTheFirstTwoCompletionsOnly) {
    recordingNetwork();
    promotion().callForLinks();
    answer("mobileGameAd.xml", bigBannerFeed(2, "http://p/a", "http://p/b"));
    promotion().callforMoreApps();
    answer("mobileGameAd2.xml", moreAppsFeed(3, 3, 3, "http://p/"));
    auto& d = recordingDownloader();
    // Tasks 0 and 1 are the banner pictures, and tasks 2 to 4 are the app pictures. The indices
    // used below rely on this order.
    ASSERT_EQ(d.tasks().size(), 5u);
    // Known values are put in place after both feeds were handled, so a change seen from here on
    // comes from a completion.
    store().setStringForKey("rulesloadBiggerBannerResponce", "banner text");
    store().setStringForKey("rulesloadMoreAppResponce", "more text");
    keys::set(keys::downloadBigBanner, true);
    keys::set(keys::downloadmoreapps, true);

    // The more-apps batch installed the pair last: its error call-back serves every task.
    LogCapture log;
    // Completion 1 fails: the banner text becomes "NULL" and the banner gate opens, while the
    // more-apps keys stay as they are.
    d.fail(0);
    frames(1);
    EXPECT_EQ(promotion().completionCount, 1);
    EXPECT_EQ(keys::get(keys::rulesloadBiggerBannerResponce), "NULL");
    EXPECT_FALSE(keys::get(keys::downloadBigBanner));
    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), "more text");
    EXPECT_TRUE(keys::get(keys::downloadmoreapps));
    EXPECT_TRUE(log.contains("Error !!"));

    // Completion 2 fails, and now the more-apps keys are the ones that are reset.
    d.fail(2);
    frames(1);
    EXPECT_EQ(promotion().completionCount, 2);
    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), "NULL");
    EXPECT_FALSE(keys::get(keys::downloadmoreapps));
    EXPECT_TRUE(log.contains("Set True False 3"));

    // A success counts too; later errors change nothing.
    d.succeed(3, kPicture);
    store().setStringForKey("rulesloadBiggerBannerResponce", "again");
    d.fail(4);
    frames(1);
    EXPECT_EQ(promotion().completionCount, 4);
    EXPECT_EQ(keys::get(keys::rulesloadBiggerBannerResponce), "again");
    EXPECT_TRUE(keys::get(keys::downloadmoreapps));  // the success set it
}

TEST_F(PromotionTest, BigBannerPairGivesItsOwnErrorLine) {
    recordingNetwork();
    promotion().callForLinks();
    answer("mobileGameAd.xml", bigBannerFeed(2, "http://p/a", "http://p/b"));
    LogCapture log;
    recordingDownloader().fail(0);
    recordingDownloader().fail(1);
    frames(1);
    EXPECT_TRUE(log.contains("Set True False 0"));
    EXPECT_FALSE(log.contains("Set True False 3"));
}

TEST_F(PromotionTest, ShortMoreAppsFeedsFetchNoEmptyAddressAndReadNothingPastTheEnd) {
    recordingNetwork();
    // Every slot gets an old path first, so a slot that the feed has no picture for must be seen
    // to be cleared and not merely left alone.
    for (int k = 0; k < 11; ++k)
        keys::set(keys::ImagePathmoregameName, k, "/old/path" + std::to_string(k));
    promotion().callforMoreApps();
    // Five names, three images and two links: three tasks are made, names 0 to 4 are stored, links
    // 2 to 4 become empty and paths 3 to 10 are cleared.
    answer("mobileGameAd2.xml", moreAppsFeed(5, 3, 2, "http://pics.test/"));
    auto& d = recordingDownloader();
    ASSERT_EQ(d.tasks().size(), 3u);  // one task a picture the feed has
    for (const auto& t : d.tasks()) EXPECT_FALSE(t.task->requestURL.empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(keys::get(keys::moregameName, i), "App " + std::to_string(i));
    EXPECT_EQ(keys::get(keys::moregamelinkget, 1), "https://store.test/app1");
    EXPECT_EQ(keys::get(keys::moregamelinkget, 2), "");  // no link for this name
    EXPECT_EQ(keys::get(keys::moregamelinkget, 4), "");
    EXPECT_EQ(keys::get(keys::ImagePathmoregameName, 2), path("moregameName2.jpg"));
    for (int k = 3; k < 11; ++k) EXPECT_EQ(keys::get(keys::ImagePathmoregameName, k), "") << k;
}

TEST_F(PromotionTest, OverlappingBatchesShareThePairSafely) {
    recordingNetwork();
    // Both requests are sent before either is answered, so the two responses are handled within
    // one frame.
    promotion().callForLinks();
    promotion().callforMoreApps();
    frames(1);
    // The banner feed was asked for first, but the index is looked up by file name so that the
    // test does not depend on it.
    http->respond(static_cast<std::size_t>(requestFor("mobileGameAd.xml")), 200,
                  bigBannerFeed(2, "http://p/a", "http://p/b"));
    http->respond(static_cast<std::size_t>(requestFor("mobileGameAd2.xml")), 200,
                  moreAppsFeed(11, 11, 11, "http://p/"));
    frames(1);
    auto& d = recordingDownloader();
    // Two banner tasks come first, then eleven app tasks. The banner response was handled first,
    // so the more-apps pair is the one installed last.
    ASSERT_EQ(d.tasks().size(), 13u);
    // A big-banner picture finishing after the more-apps batch started is served by the
    // more-apps pair, as the one shared pair does.
    d.succeed(0, kPicture);
    frames(1);
    // The banner picture closes the more-apps gate and leaves its own open, although its file
    // lands in the right place.
    EXPECT_TRUE(keys::get(keys::downloadmoreapps));
    EXPECT_FALSE(keys::get(keys::downloadBigBanner));
    EXPECT_EQ(testing_support::readFile(path("gameName0.jpg")), kPicture);
    // A second more-apps batch over the same files while the first is still pending.
    keys::set(keys::downloadmoreapps, false);
    promotion().callforMoreApps();
    answer("mobileGameAd2.xml", moreAppsFeed(11, 11, 11, "http://q/"));
    // 13 tasks from before and 11 new ones. Tasks 2 to 12 and 13 to 23 write to the same eleven
    // paths, so each path now has two tasks waiting for it.
    ASSERT_EQ(d.tasks().size(), 24u);
    // Starts at 1 because task 0 has already finished. The 23 successes here and that one make the
    // 24 completions counted below.
    for (std::size_t i = 1; i < d.tasks().size(); ++i) d.succeed(i, kPicture);
    frames(1);
    EXPECT_EQ(promotion().completionCount, 24);
    EXPECT_EQ(engine::net::pendingCount(), 0);
}

TEST_F(PromotionTest, NothingArrivesAtAnInstanceThatIsGone) {
    recordingNetwork();
    promotion().callforMoreApps();
    frames(1);
    ASSERT_EQ(http->requests().size(), 1u);
    // The instance goes while its request is unanswered. The response that follows must find
    // nobody to store it, so the text key stays empty.
    Promotion::discardForRelaunch();
    http->respond(0, 200, moreAppsFeed(3, 3, 3, "http://p/"));
    frames(2);
    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), "");
    EXPECT_EQ(engine::net::pendingCount(), 0);

    // A batch in flight when the instance goes: its completions are dropped with it.
    promotion().callforMoreApps();
    answer("mobileGameAd2.xml", moreAppsFeed(3, 3, 3, "http://p/"));
    auto& d = recordingDownloader();
    // The picture has arrived, but no frame is run before the instance goes. Its success is then
    // dropped, which shows in the gate staying open.
    d.succeed(0, kPicture);
    Promotion::discardForRelaunch();
    frames(2);
    EXPECT_FALSE(keys::get(keys::downloadmoreapps));
    EXPECT_EQ(engine::net::pendingCount(), 0);
}

TEST_F(PromotionTest, FileNamesComeFromTheCodeOnly) {
    recordingNetwork();
    // Addresses and names are paired by position. The two names with a directory part are turned
    // away and the third still gets its task, so one refused entry does not stop the rest of the
    // batch.
    promotion().downloadImageMoreAppFromUrl({"http://p/a", "http://p/b", "http://p/c"},
                                            {"../escape.jpg", "sub/x.jpg", "ok.jpg"});
    auto& d = recordingDownloader();
    ASSERT_EQ(d.tasks().size(), 1u);
    EXPECT_EQ(d.tasks()[0].task->storagePath, path("ok.jpg"));
}

}  // namespace
