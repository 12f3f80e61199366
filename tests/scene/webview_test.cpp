/*
 * Checks which addresses a web view accepts, what a refusal or a reload does to its state, and how
 * taps on it are routed. The view doesn't need a running scene to load an address, so some tests
 * use it alone. The tap test puts it in the scene and sends touches through the Director, then
 * reads a recording opener to see which pages were opened.
 */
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

// The scheme is matched without regard to case, yet the address is kept as it was given. A host is
// required, and spaces or line breaks are refused even after a valid scheme.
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
        // A new view for each case, so a refused address must leave an empty URL and not one
        // loaded by an earlier case.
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
    // The refused call is not counted as a load, whereas the reload below is.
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
    // The reset gives an opener with an empty record. The cast further down is unchecked and
    // relies on the opener in place being the recording one.
    Services::resetAll();
    int below = 0;
    auto* cover = Node::create();
    cover->setContentSize({960, 640});
    scene->addChild(cover, 100);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Counts the touches that get past the panel, and returns true to claim each one.
    listener->onTouchBegan = [&below](Touch*, Event*) { return ++below, true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, cover);

    WebView* view = WebView::create();
    view->setContentSize({800, 400});
    view->setPosition(475.26f, 304.47f);
    scene->addChild(view, 0);
    auto& urls = static_cast<RecordingUrlOpener&>(Url::get());
    auto tapAt = [&](float x, float y) {
        // Converts scene coordinates to the touch coordinates that handleTouch expects.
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
    // Centred on its position, the panel reaches to about x = 875 and y = 504, so this point is
    // outside it but still on the cover.
    tapAt(920, 600);  // beside the panel
    EXPECT_EQ(below, 2);
    view->setVisible(false);
    tapAt(475, 304);
    EXPECT_EQ(below, 3);
    // Still one: neither the tap beside the panel nor the one on the hidden panel opened a page.
    EXPECT_EQ(urls.opened().size(), 1u);
    Services::resetAll();
}
