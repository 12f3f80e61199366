/*
 * Fetches two promotion feeds and turns each into stored settings and downloaded pictures. Both
 * feeds take the same path: request() checks a stored gate and sends the HTTP request, the
 * response handler cuts the text up with getData(), and startBatch() queues the pictures. The gate
 * goes false once a feed has been read and true once one of its pictures has landed, so a later
 * call asks again until a picture has arrived. Both feeds share one downloader, its call-backs and
 * completionCount, so their batches are not independent of each other.
 */
#include "game/promotion/Promotion.h"

#include <algorithm>
#include <cstring>

#include "engine/asset/PictureDecoder.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Texture.h"
#include "game/base/Deployment.h"
#include "game/base/StoredKeys.h"

Promotion* Promotion::s_instance = nullptr;

Promotion* Promotion::getInstance() {
    if (!s_instance) s_instance = new Promotion();
    return s_instance;
}

void Promotion::discardForRelaunch() {
    // Deleting the instance also drops _alive, so a response still under way finds its weak
    // pointer expired. Deleting null is harmless, so this may run before the first getInstance().
    delete s_instance;
    s_instance = nullptr;
}

Promotion::Promotion()
    : downloader(engine::Downloader::create()), _alive(std::make_shared<Promotion*>(this)) {
    // A feed may point anywhere; only a real picture may replace a picture file.
    if (downloader) downloader->setBodyCheck(engine::looksLikePicture);
}

// Defined here because the header only forward-declares Downloader, and the unique_ptr needs the
// complete type to delete it.
Promotion::~Promotion() = default;

// ---- requests ---------------------------------------------------------------------------------

void Promotion::callForLinks() { request(Feed::BigBanner); }

void Promotion::callforMoreApps() {
    ELOG_DEBUG("11.1");
    request(Feed::MoreApps);
}

void Promotion::request(Feed feed) {
    const bool moreApps = feed == Feed::MoreApps;
    // A true gate means a picture of this feed was stored earlier, so the feed is not fetched
    // again. onPictureError() can set the gate back to false.
    if (keys::get(moreApps ? keys::downloadmoreapps : keys::downloadBigBanner)) {
        if (moreApps) ELOG_DEBUG("11.3");
        return;
    }
    if (moreApps) ELOG_DEBUG("11.2");
    std::string url = Deployment::current().feedUrl(moreApps ? kMoreAppsFeed : kBigBannerFeed);
    // An empty address is a normal configuration, logged at debug level only; the stored feed and
    // its gate stay as they are.
    if (url.empty()) {
        ELOG_DEBUG("promotion: no feed address in this deployment; %s not requested",
                   moreApps ? kMoreAppsFeed : kBigBannerFeed);
        return;
    }
    engine::HttpRequest req;
    req.url = std::move(url);
    req.tag = kRequestTag;
    req.onResponse = [alive = std::weak_ptr<Promotion*>(_alive), moreApps](
                         engine::HttpClient* client, const engine::HttpResponse& response) {
        // lock() keeps only the small pointer holder alive, not the Promotion, so a handler must
        // not discard the instance while it is still using it.
        auto self = alive.lock();
        if (!self) return;
        if (moreApps)
            (*self)->onHttpRequestCompletedMoreApps(client, response);
        else
            (*self)->onHttpRequestCompletedBigBanner(client, response);
    };
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->send(std::move(req));
    client->setTimeoutForConnect(kConnectTimeoutSeconds);
    if (moreApps) {
        ELOG_DEBUG("11.4");
        ELOG_DEBUG("11.3");
    }
}

// ---- responses --------------------------------------------------------------------------------

std::string Promotion::responseText(const engine::HttpResponse& response) {
    // A failed request and an empty body look the same to the handlers: both return before they
    // write anything, so the feed stored earlier survives.
    if (!response.succeeded) return {};
    // The body is read as a zero-terminated text: it ends at its first zero byte. Whatever is
    // stored from it is valid UTF-8, so the phone app's readers of the store never fail on it.
    const std::vector<char>& body = response.body;
    // Without a zero byte, find() gives body.end() and the whole body is used. A body of "ab", a
    // zero byte and "cd" yields "ab".
    auto end = std::find(body.begin(), body.end(), '\0');
    return engine::validUtf8(
        std::string_view(body.data(), static_cast<std::size_t>(end - body.begin())));
}

void Promotion::onHttpRequestCompletedBigBanner(engine::HttpClient*,
                                                const engine::HttpResponse& response) {
    std::string text = responseText(response);
    if (text.empty()) return;
    // Opened only after the empty check and held to the end of the function, so it also spans the
    // writes that startBatch() makes.
    engine::SettingsStore::Batch oneTransaction;
    keys::set(keys::rulesloadBiggerBannerResponce, text);
    const std::string stored = keys::get(keys::rulesloadBiggerBannerResponce);

    std::vector<std::string> name = getData(stored, "name");
    std::vector<std::string> portrait = getData(stored, "portrait");
    std::vector<std::string> landscape = getData(stored, "landscape");
    std::vector<std::string> link = getData(stored, "link");
    // One missing kind of tag is enough to stop. The raw text is stored by then, but names, link
    // and gate keep their earlier values and nothing is downloaded.
    if (name.empty() || portrait.empty() || landscape.empty() || link.empty()) return;

    keys::set(keys::gameName, 0, name[0]);
    keys::set(keys::gameName, 1, name.size() > 1 ? name[1] : std::string());
    keys::set(keys::BiggBannerlinkget, 0, link[0]);
    keys::set(keys::downloadBigBanner, false);
    // The order fixes the indexes startBatch() stores under: 0 is the portrait picture, 1 the
    // landscape one.
    downloadImageFromUrlForNewClient({portrait[0], landscape[0]},
                                     {"gameName0.jpg", "gameName1.jpg"});
}

void Promotion::onHttpRequestCompletedMoreApps(engine::HttpClient*,
                                               const engine::HttpResponse& response) {
    ELOG_DEBUG("p 1");
    std::string text = responseText(response);
    ELOG_DEBUG("p 2");
    if (text.empty()) return;
    ELOG_DEBUG("p 21");
    // A feed may name thousands of apps: their keys go in one transaction, not one each.
    engine::SettingsStore::Batch oneTransaction;
    keys::set(keys::rulesloadMoreAppResponce, text);
    const std::string stored = keys::get(keys::rulesloadMoreAppResponce);

    std::vector<std::string> name = getData(stored, "name");
    std::vector<std::string> image = getData(stored, "image");
    std::vector<std::string> link = getData(stored, "link");
    // All three lists need at least one value, but their lengths may differ; the code below deals
    // with links and pictures that run short.
    if (name.empty() || image.empty() || link.empty()) return;

    ELOG_DEBUG("p 22");
    // The number of names decides how many name and link keys are written, with no cap at
    // kMoreAppsSlots; only the pictures are capped.
    const int n = static_cast<int>(name.size());
    for (int i = 0; i < n; ++i) {
        ELOG_DEBUG("p 22 %d", i);
        keys::set(keys::moregameName, i, name[i]);
        keys::set(keys::moregamelinkget, i,
                  static_cast<std::size_t>(i) < link.size() ? link[i] : std::string());
        ELOG_DEBUG("p 222 %d", i);
    }

    ELOG_DEBUG("p 23");
    // With 14 images the first 11 are taken. With 4, slots 0 to 3 get pictures and slots 4 to 10
    // have their paths cleared below. The cap also keeps the iterator range within the vector.
    const int pictures = std::min<int>(kMoreAppsSlots, static_cast<int>(image.size()));
    std::vector<std::string> urls(image.begin(), image.begin() + pictures);
    std::vector<std::string> fileNames;
    for (int k = 0; k < pictures; ++k)
        fileNames.push_back("moregameName" + std::to_string(k) + ".jpg");
    // Slots this feed has no picture for show the overlay's own picture, not an older file.
    for (int k = pictures; k < kMoreAppsSlots; ++k) keys::set(keys::ImagePathmoregameName, k, "");

    keys::set(keys::downloadmoreapps, false);
    ELOG_DEBUG("Set True False 1");
    downloadImageMoreAppFromUrl(urls, fileNames);
}

// Finds an opening tag, takes the text after its ">" up to the closing tag, and resumes there. For
// tag "name", "<name>A</name><name>B</name>" has its first value at 6 and its closing tag at 7;
// the search from 7 finds the next opening tag at 14, giving {"A", "B"}.
std::vector<std::string> Promotion::getData(std::string_view text, std::string_view tag) {
    std::vector<std::string> result;
    // The ">" is left off so that a tag with attributes still matches.
    const std::string open = "<" + std::string(tag);
    const std::string close = "</" + std::string(tag);
    std::size_t pos = 0;
    for (;;) {
        std::size_t start = text.find(open, pos);
        if (start == std::string_view::npos) return result;
        std::size_t gt = text.find('>', start);
        if (gt == std::string_view::npos) return result;
        // When ">" is the last character, value equals the text's length; substr() accepts that
        // and gives an empty string.
        std::size_t value = gt + 1;
        std::size_t end = text.find(close, value);
        if (end == std::string_view::npos) {
            result.emplace_back(text.substr(value));
            return result;
        }
        // An empty element adds "" rather than being skipped, so later values keep their
        // positions, which the handlers use to pair names with links.
        result.emplace_back(text.substr(value, end - value));
        // end >= value > start >= pos: every round moves forward, so the scan ends.
        pos = end;
    }
}

// ---- picture batches --------------------------------------------------------------------------

void Promotion::downloadImageFromUrlForNewClient(const std::vector<std::string>& urls,
                                                 const std::vector<std::string>& fileNames) {
    startBatch(Feed::BigBanner, urls, fileNames);
}

void Promotion::downloadImageMoreAppFromUrl(const std::vector<std::string>& urls,
                                            const std::vector<std::string>& fileNames) {
    startBatch(Feed::MoreApps, urls, fileNames);
}

void Promotion::startBatch(Feed feed, const std::vector<std::string>& urls,
                           const std::vector<std::string>& fileNames) {
    // Leaves before any key is written, so without a downloader no slot is marked as loading.
    if (!downloader) return;
    engine::SettingsStore::Batch oneTransaction;
    const bool moreApps = feed == Feed::MoreApps;
    if (moreApps) ELOG_DEBUG("d 1");
    keys::set(keys::laodingImages, true);
    if (moreApps) ELOG_DEBUG("d 2");
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    if (moreApps) ELOG_DEBUG("d 3");
    // A picture replaces the stored one only once it decoded whole within the limits every
    // picture is held to; anything else leaves the stored one and counts as a failed download.
    downloader->setFileCheck(
        [limits = engine::TextureCache::getInstance().getLimits()](const std::string& path) {
            // The limits were copied into the closure on the main thread, so this check, which
            // runs on the network's thread, does not touch the texture cache.
            return engine::checkPictureFile(path, limits);
        });

    // Addresses and file names pair up by index; extra entries in the longer list are ignored.
    const std::size_t count = std::min(urls.size(), fileNames.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int k = static_cast<int>(i);
        if (!engine::isPlainFileName(fileNames[i])) {
            ELOG_ERROR("promotion: '%s' is not a plain file name; picture %d skipped",
                       fileNames[i].c_str(), k);
            // Only this picture is dropped. The others keep their own index, and the stored keys
            // of slot k are not touched.
            continue;
        }
        if (moreApps) {
            ELOG_DEBUG("d 4 :: %d ", k);
            ELOG_DEBUG("d 5 NP::   || ");
            keys::set(keys::downloadCompletemoregameName, k, false);
            ELOG_DEBUG("d 55 NP::   || ");
            // The path is stored before the download starts, so its presence does not show that
            // the new picture has arrived.
            keys::set(keys::ImagePathmoregameName, k, dir + fileNames[i]);
            ELOG_DEBUG("d 6");
            ELOG_DEBUG("dd :: url : %s  , namne : %s%s", engine::printable(urls[i]).c_str(),
                       dir.c_str(), fileNames[i].c_str());
        } else {
            keys::set(keys::downloadComplete1gameName, k, false);
            keys::set(keys::ImagePathgameName, k, dir + fileNames[i]);
        }
        downloader->createDownloadFileTask(urls[i], dir + fileNames[i], "");
        if (moreApps) ELOG_DEBUG("d 7");
    }

    // One pair serves every pending task of the downloader, whichever batch made it. The
    // downloader belongs to this instance and drops its completions when it goes, so `this`
    // is alive whenever these run.
    if (moreApps)
        downloader->onFileTaskSuccess = [this](const engine::DownloadTask& t) {
            onMoreAppsPicture(t);
        };
    else
        downloader->onFileTaskSuccess = [this](const engine::DownloadTask& t) {
            onBigBannerPicture(t);
        };
    // The captured feed is that of the batch started last, since a later batch replaces the
    // call-backs.
    downloader->onTaskError = [this, feed](const engine::DownloadTask&, int, int,
                                           const std::string&) { onPictureError(feed); };
}

void Promotion::onBigBannerPicture(const engine::DownloadTask&) {
    ELOG_DEBUG("d 8");
    // Successes count too, so they use up the two places onPictureError() looks at.
    ++completionCount;
    keys::set(keys::downloadComplete1gameName, 1, true);
    keys::set(keys::downloadComplete1gameName, 2, true);
    keys::set(keys::internetoff, true);
    keys::set(keys::downloadBigBanner, true);
}

void Promotion::onMoreAppsPicture(const engine::DownloadTask& task) {
    ELOG_DEBUG("d 8");
    ++completionCount;
    ELOG_DEBUG("Set True");
    // Closes the gate request() reads, with the first picture that lands rather than the last.
    keys::set(keys::downloadmoreapps, true);
    ELOG_DEBUG("fName : %s", task.storagePath.c_str());
    for (int k = 0; k < kMoreAppsSlots; ++k) keys::set(keys::downloadCompletemoregameName, k, true);
    keys::set(keys::internetoff, true);
}

// The position of the failure, not its batch, picks the feed to reset. If a first picture succeeds
// and the second fails, the count is 2 and the more-apps keys are reset; a failure at count 3 or
// later changes no key.
void Promotion::onPictureError(Feed batch) {
    ++completionCount;
    ELOG_DEBUG("Error !!");
    // Only the first two completions of the process's life can trigger it.
    if (completionCount == 1) {
        // This is the literal text "NULL", not an empty value; getData() finds no tags in it.
        keys::set(keys::rulesloadBiggerBannerResponce, "NULL");
        keys::set(keys::downloadBigBanner, false);
    } else if (completionCount == 2) {
        keys::set(keys::rulesloadMoreAppResponce, "NULL");
        keys::set(keys::downloadmoreapps, false);
        // The batch only selects the log text here.
        ELOG_DEBUG(batch == Feed::BigBanner ? "Set True False 0" : "Set True False 3");
    }
}
