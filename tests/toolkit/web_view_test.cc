#include "toolkit/wk_web_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/main_loop.h"
#include "toolkit/url.h"
#include "toolkit/url_request.h"

namespace obolo {
namespace {

using namespace std::chrono_literals;

struct Handler : WKScriptMessageHandler {
  std::vector<nlohmann::json> bodies;
  std::vector<WKFrameInfo> frames;
  void userContentController(WKUserContentController&, const WKScriptMessage& message) override {
    EXPECT_TRUE(MainLoop::main().isMainThread());
    EXPECT_EQ(message.name(), "obHandler");
    bodies.push_back(message.body());
    frames.push_back(message.frameInfo());
  }
};

URLRequest RequestFor(const char* address) { return URLRequest(*URL::fromString(address)); }

class WKWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainLoop::main().useVirtualTime();
    configuration.userContentController->add(handler, "obHandler");
    web_view = std::make_shared<WKWebView>(CGRect(0, 91, 390, 844), configuration);
  }

  std::shared_ptr<Handler> handler = std::make_shared<Handler>();
  WKWebViewConfiguration configuration;
  std::shared_ptr<WKWebView> web_view;
};

TEST_F(WKWebViewTest, PageMessagesOfAnyShapeReachTheNamedHandlerOnALaterTurn) {
  const std::vector<nlohmann::json> bodies = {
      {{"device_key", "dk"}, {"login_key", "lk"}, {"extra", 1}}, "just a string", 42,
      nlohmann::json::array({1, "two"}), nullptr,
  };
  for (const auto& body : bodies) EXPECT_TRUE(web_view->postMessageFromPage("obHandler", body));
  EXPECT_FALSE(web_view->postMessageFromPage("otherHandler", "x")) << "the page has no such handler";
  EXPECT_FALSE(configuration.userContentController->add(std::make_shared<Handler>(), "obHandler"))
      << "one handler per name";
  EXPECT_TRUE(handler->bodies.empty()) << "delivery waits for the main loop";
  MainLoop::main().runFor(0s);
  EXPECT_EQ(handler->bodies, bodies);
}

TEST_F(WKWebViewTest, NothingIsDeliveredOnceTheHandlerOrTheWebViewIsGone) {
  web_view->postMessageFromPage("obHandler", "before removal");
  configuration.userContentController->removeScriptMessageHandler("obHandler");
  MainLoop::main().runFor(1s);
  EXPECT_FALSE(web_view->postMessageFromPage("obHandler", "after"));

  configuration.userContentController->add(handler, "obHandler");
  web_view->postMessageFromPage("obHandler", "late");
  web_view.reset();
  MainLoop::main().runFor(1s);
  EXPECT_TRUE(handler->bodies.empty());
}

// A message carries the frame that posted it: by default the main frame of the
// page loaded when it was posted, so a page the view navigated to speaks with
// its own origin.
TEST_F(WKWebViewTest, AMessageCarriesTheFrameAndOriginOfThePageThatPostedIt) {
  const WKFrameInfo subframe{false, {"https", "ads.example", 0}};
  web_view->postMessageFromPage("obHandler", "before any page");
  web_view->load(RequestFor("https://Wallet.Obolo.io/?login_source=ios_paywall"));
  web_view->postMessageFromPage("obHandler", "from the login page");
  web_view->postMessageFromPage("obHandler", "from an embedded frame", subframe);
  web_view->load(RequestFor("http://127.0.0.1:8080/elsewhere"));
  web_view->postMessageFromPage("obHandler", "after a navigation");
  web_view->load(RequestFor("https://wallet.obolo.io/next"));  // after posting: the message keeps its page
  MainLoop::main().runFor(0s);
  const std::vector<WKFrameInfo> expected = {
      {true, {}},
      {true, {"https", "wallet.obolo.io", 0}},
      subframe,
      {true, {"http", "127.0.0.1", 8080}},
  };
  EXPECT_EQ(handler->frames, expected);
}

TEST(WKSecurityOriginTest, AnAddressGivesItsOriginAsThePlatformReportsIt) {
  const struct {
    const char* address;
    WKSecurityOrigin origin;
  } cases[] = {
      {"https://wallet.obolo.io/?a=b", {"https", "wallet.obolo.io", 0}},
      {"HTTPS://Wallet.OBOLO.io:443/", {"https", "wallet.obolo.io", 0}},
      {"https://wallet.obolo.io:8443/x", {"https", "wallet.obolo.io", 8443}},
      {"http://127.0.0.1:80", {"http", "127.0.0.1", 0}},
      {"http://127.0.0.1:443", {"http", "127.0.0.1", 443}},
      {"https://user:secret@wallet.obolo.io:9/", {"https", "wallet.obolo.io", 9}},
      {"https://[::1]:8443/", {"https", "[::1]", 8443}},
      {"https://wallet.obolo.io:99999/", {}},  // no page loads from there
      {"https://wallet.obolo.io:44x3/", {}},
      {"https://wallet.obolo.io:/", {}},
      {"https://[::1/", {}},
      {"mailto:support@obolo.io", {}},
      {"/relative/path", {}},
      {"about:blank", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(WKSecurityOrigin::of(*URL::fromString(c.address)), c.origin);
  }
}

TEST(WKSecurityOriginTest, SameOriginMeansSameSchemeHostAndPortAndNeverOpaque) {
  const WKSecurityOrigin wallet{"https", "wallet.obolo.io", 0};
  const struct {
    WKSecurityOrigin other;
    bool same;
  } cases[] = {
      {{"https", "wallet.obolo.io", 0}, true},
      {{"HTTPS", "Wallet.Obolo.IO", 443}, true},
      {{"http", "wallet.obolo.io", 0}, false},
      {{"https", "wallet.obolo.io", 8443}, false},
      {{"https", "obolo.io", 0}, false},
      {{"https", "wallet.obolo.io.evil.example", 0}, false},
      {{"https", "", 0}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other.protocol + "://" + c.other.host + ":" + std::to_string(c.other.port));
    EXPECT_EQ(wallet.isSameOrigin(c.other), c.same);
    EXPECT_EQ(c.other.isSameOrigin(wallet), c.same);
  }
  EXPECT_FALSE(WKSecurityOrigin{}.isSameOrigin(WKSecurityOrigin{})) << "an opaque origin matches nothing";
}

}  // namespace
}  // namespace obolo
