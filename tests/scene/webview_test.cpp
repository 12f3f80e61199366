#include <gtest/gtest.h>

#include <string>

#include "engine/scene/WebView.h"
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
