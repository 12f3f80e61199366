#include "engine/scene/WebView.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Services.h"
#include "engine/platform/UrlOpener.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;

class WebViewTest : public testing_support::EngineTest {};

TEST_F(WebViewTest, OnlyHttpAndHttpsAddressesLoad) {
    const struct {
        const char* url;
        bool loads;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"javascript:alert(1)", false},
        {"JavaScript://x%0Aalert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.com", false},
        {"http://", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nx", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        WebView* view = WebView::create();
        view->setName("policy");
        testing_support::LogCapture log;
        EXPECT_EQ(view->loadURL(c.url), c.loads) << c.url;
        EXPECT_EQ(view->getURL(), c.loads ? c.url : "") << c.url;
        if (!c.loads) {
            EXPECT_TRUE(log.contains("refusing")) << c.url;
        }
    }
}

TEST_F(WebViewTest, RefusedAddressKeepsThePageShown) {
    WebView* view = WebView::create();
    scene->addChild(view);
    view->setContentSize({800, 400});
    view->setScalesPageToFit(true);
    ASSERT_TRUE(view->loadURL("https://example.com/a"));
    EXPECT_FALSE(view->loadURL("javascript:void(0)"));
    EXPECT_EQ(view->getURL(), "https://example.com/a");
    EXPECT_EQ(view->getLoadCount(), 1);
    view->reload();
    EXPECT_EQ(view->getLoadCount(), 2);
    EXPECT_STREQ(view->typeName(), "webview");
}

TEST_F(WebViewTest, ReloadWithoutAPageDoesNothing) {
    WebView* view = WebView::create();
    view->reload();
    EXPECT_EQ(view->getLoadCount(), 0);
    EXPECT_FALSE(view->hasPage());
}

// A platform view: above every node whatever the z-orders, a tap on it opens the page in the
// browser and is not passed on; a tap beside it is.
TEST_F(WebViewTest, TapOnThePanelOpensThePageAndGoesNoFurther) {
    Services::resetAll();
    int below = 0;
    auto* cover = Node::create();
    cover->setContentSize({960, 640});
    scene->addChild(cover, 100);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&below](Touch*, Event*) { return ++below, true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, cover);

    WebView* view = WebView::create();
    view->setContentSize({800, 400});
    view->setPosition(475.26f, 304.47f);
    scene->addChild(view, 0);
    auto& urls = static_cast<RecordingUrlOpener&>(Url::get());
    auto tapAt = [&](float x, float y) {
        Vec2 v = director->convertToUI({x, y});
        director->handleTouch(EventTouch::Code::Began, 0, v);
        director->handleTouch(EventTouch::Code::Ended, 0, v);
    };

    tapAt(475, 304);  // no page yet: nothing to open
    EXPECT_EQ(below, 1);
    ASSERT_TRUE(view->loadURL("https://example.com/privacy"));
    tapAt(475, 304);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(urls.openedSince(0), std::vector<std::string>{"https://example.com/privacy"});
    tapAt(920, 600);  // beside the panel
    EXPECT_EQ(below, 2);
    view->setVisible(false);
    tapAt(475, 304);
    EXPECT_EQ(below, 3);
    EXPECT_EQ(urls.opened().size(), 1u);
    Services::resetAll();
}

namespace {

// A phone's web views, as the calls arrive.
class RecordingWebViews : public WebViewHost {
public:
    explicit RecordingWebViews(std::vector<std::string>& calls) : _calls(calls) {}
    void show(int id, const ViewFrame& f) override {
        note(id, "show " + std::to_string(f.left) + " " + std::to_string(f.top) + " " +
                     std::to_string(f.width) + " " + std::to_string(f.height));
    }
    void load(int id, const std::string& url) override { note(id, "load " + url); }
    void hide(int id) override { note(id, "hide"); }
    void remove(int id) override { note(id, "remove"); }

private:
    void note(int id, const std::string& call) {
        _calls.push_back(std::to_string(id) + " " + call);
    }
    std::vector<std::string>& _calls;
};

}  // namespace

class PlatformWebViewTest : public WebViewTest {
protected:
    void SetUp() override {
        WebViewTest::SetUp();
        Services::resetAll();
        director->setFrameSize(1920, 1080);
        WebViews::set(std::make_unique<RecordingWebViews>(calls));
    }
    void TearDown() override {
        WebViewTest::TearDown();
        director->setFrameSize(960, 640);
        Services::resetAll();
    }
    // The calls so far, each without its view's id, which must be `id`.
    std::vector<std::string> take(int id) {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            const std::string prefix = std::to_string(id) + " ";
            EXPECT_EQ(c.rfind(prefix, 0), 0u) << c;
            out.push_back(c.substr(prefix.size()));
        }
        calls.clear();
        return out;
    }
    using Calls = std::vector<std::string>;
    Calls calls;
};

// The privacy popup's steps: the page is set before the view is on the stage, then the popup
// moves, is hidden and shown, reloads, and removes the view.
TEST_F(PlatformWebViewTest, ThePlatformIsToldWhereWhatAndWhenInOrder) {
    auto* popup = Node::create();
    scene->addChild(popup);
    WebView* view = WebView::create();
    const int id = view->getPlatformId();
    ASSERT_TRUE(view->loadURL("https://example.com/privacy"));
    EXPECT_FALSE(view->loadURL("javascript:alert(1)"));
    view->setPosition(475.26f, 304.47f);
    view->setContentSize({800, 400});
    EXPECT_EQ(take(id), Calls{});  // not on the stage yet
    popup->addChild(view);
    // 75.26..875.26 x 104.47..504.47 in design units, times 2 across and 1.6875 down.
    EXPECT_EQ(take(id), (Calls{"show 151 229 1600 675", "load https://example.com/privacy"}));
    frames(2);
    EXPECT_EQ(take(id), Calls{});  // nothing changed, nothing said

    popup->setPosition(10, 0);
    frames(1);
    EXPECT_EQ(take(id), Calls{"show 171 229 1600 675"});
    popup->setVisible(false);
    frames(1);
    view->reload();  // waits for the view to be shown
    EXPECT_EQ(take(id), Calls{"hide"});
    popup->setVisible(true);
    frames(1);
    EXPECT_EQ(take(id), (Calls{"show 171 229 1600 675", "load https://example.com/privacy"}));
    ASSERT_TRUE(view->loadURL("https://example.com/other"));
    EXPECT_EQ(take(id), Calls{"load https://example.com/other"});

    view->removeFromParent();
    EXPECT_EQ(take(id), (Calls{"hide", "remove"}));
    frames(1);
    EXPECT_EQ(take(id), Calls{});
}

TEST_F(PlatformWebViewTest, AViewWithoutASizeCoversTheScreenAndTapsAreThePlatforms) {
    WebView* view = WebView::create();
    const int id = view->getPlatformId();
    ASSERT_TRUE(view->loadURL("https://example.com/privacy"));
    scene->addChild(view);
    EXPECT_EQ(take(id), (Calls{"show 0 0 1920 1080", "load https://example.com/privacy"}));
    Vec2 v = director->convertToUI({480, 320});
    director->handleTouch(EventTouch::Code::Began, 0, v);
    director->handleTouch(EventTouch::Code::Ended, 0, v);
    EXPECT_TRUE(static_cast<RecordingUrlOpener&>(Url::get()).opened().empty());
}

// A view whose scene goes is hidden and removed; one that was never shown is never mentioned,
// and a view shown on a host that has been replaced since says nothing to the new one.
TEST_F(PlatformWebViewTest, OnlyAViewThePlatformKnowsIsRemoved) {
    WebView* hidden = WebView::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    hidden->removeFromParent();

    WebView* view = WebView::create();
    const int id = view->getPlatformId();
    scene->addChild(view);
    EXPECT_EQ(take(id), Calls{"show 0 0 1920 1080"});
    director->reset();  // the scene goes
    EXPECT_EQ(take(id), (Calls{"hide", "remove"}));

    scene = Scene::create();
    director->runWithScene(scene);
    WebView* old = WebView::create();
    scene->addChild(old);
    calls.clear();
    Calls second;
    WebViews::set(std::make_unique<RecordingWebViews>(second));
    old->removeFromParent();
    EXPECT_EQ(second, Calls{});
    EXPECT_EQ(calls, Calls{});
}
