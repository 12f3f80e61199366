#pragma once
// The promotion feed client: fetches the big-banner feed ("mobileGameAd.xml") and the
// more-apps feed ("mobileGameAd2.xml") from the deployment's feed address, reads them with
// getData, records names, links and picture paths in the settings store and downloads the
// pictures into the writable directory under names fixed here ("gameName0.jpg",
// "moregameName0.jpg", ...). Nothing from a feed becomes part of a path. A downloaded picture
// replaces the stored one only after it decoded whole within the pictures' limits (on the
// network's thread); otherwise the download counts as failed and the stored one stays.
//
// One process-wide instance in `s_instance`, made on first use and never destroyed (the harness
// discards it when it relaunches the app in one test process).
//
// Where a feed is shorter than the stored keys assume:
// - a big-banner feed with one `name` stores "" under gameName1 (it has no second name);
// - a more-apps feed with fewer `link` than `name` values stores "" as the link of every name
//   without one (a slot never opens a link left from another feed's app);
// - a more-apps feed with fewer than 11 `image` values downloads only those; the slots without
//   a picture get "" as their path, so the overlay keeps its own picture there.
// The two gates, the counter and the one shared call-back pair behave as the feed contract
// says, including its error rule over the first two completions of the process.
//
// All of it runs on the main thread; responses and download completions arrive there too, and
// none of them reaches an instance that is gone. What one response or one batch start stores
// goes into the settings store in one transaction.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Downloader;
class HttpClient;
struct HttpResponse;
struct DownloadTask;
}  // namespace engine

class Promotion {
public:
    static constexpr const char* kBigBannerFeed = "mobileGameAd.xml";
    static constexpr const char* kMoreAppsFeed = "mobileGameAd2.xml";
    static constexpr const char* kRequestTag = "Get Response";
    static constexpr int kConnectTimeoutSeconds = 4;
    static constexpr int kMoreAppsSlots = 11;

    static Promotion* s_instance;
    // s_instance, created when still null.
    static Promotion* getInstance();
    // Drops the instance (its transfers with it) so the next getInstance() builds a fresh one,
    // as a new process would. Only the harness calls it, when it relaunches the app.
    static void discardForRelaunch();

    Promotion();
    ~Promotion();
    Promotion(const Promotion&) = delete;
    Promotion& operator=(const Promotion&) = delete;

    void callForLinks();
    void callforMoreApps();
    void onHttpRequestCompletedBigBanner(engine::HttpClient* client,
                                         const engine::HttpResponse& response);
    void onHttpRequestCompletedMoreApps(engine::HttpClient* client,
                                        const engine::HttpResponse& response);

    // The values of every element whose opening tag starts with "<" + tag, in document order:
    // a plain text scan (prefix matches, no trimming, no decoding). An element without a
    // closing tag runs to the end of the text; an opening tag without a ">" ends the scan.
    static std::vector<std::string> getData(std::string_view text, std::string_view tag);

    void downloadImageFromUrlForNewClient(const std::vector<std::string>& urls,
                                          const std::vector<std::string>& fileNames);
    void downloadImageMoreAppFromUrl(const std::vector<std::string>& urls,
                                     const std::vector<std::string>& fileNames);

    std::unique_ptr<engine::Downloader> downloader;
    int32_t completionCount = 0;

private:
    enum class Feed { BigBanner, MoreApps };
    void request(Feed feed);
    // The response body as a zero-terminated text with bytes that are not UTF-8 replaced, or
    // "" when the request failed.
    static std::string responseText(const engine::HttpResponse& response);
    void startBatch(Feed feed, const std::vector<std::string>& urls,
                    const std::vector<std::string>& fileNames);
    void onBigBannerPicture(const engine::DownloadTask& task);
    void onMoreAppsPicture(const engine::DownloadTask& task);
    void onPictureError(Feed batch);

    // Held weakly by the response call-backs, so one that arrives after the instance is gone
    // does nothing.
    std::shared_ptr<Promotion*> _alive;
};
