/*
 * Turns an address and a storage path into a download task and reports its end through the
 * downloader's call-backs. createDownloadFileTask() vets the address and passes the task to the
 * virtual start(): one kind submits it to the CurlWorker, the other records it until finish(),
 * succeed() or fail() is called by hand. Both kinds end in deliver(), which posts to the main
 * thread and calls back only if the downloader still exists. A weak handle and the shared task
 * travel with the work, so it never needs the downloader itself to stay alive.
 */
#include "engine/net/Downloader.h"

#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/net/CurlWorker.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

namespace {

// A local static is built on first use, so a factory can be installed even during static
// initialisation.
Downloader::Factory& installedFactory() {
    static Downloader::Factory factory;
    return factory;
}

bool startsWith(const unsigned char* data, std::size_t size, const char* magic, std::size_t n,
                std::size_t at = 0) {
    // The length is tested first, so memcmp does not read past a short body.
    return size >= at + n && std::memcmp(data + at, magic, n) == 0;
}

int errorCodeFor(net::Failure f) {
    switch (f) {
        case net::Failure::None:
            return 0;
        case net::Failure::BadUrl:
            return Downloader::kErrorBadUrl;
        case net::Failure::Transfer:
            return Downloader::kErrorNetwork;
        case net::Failure::HttpStatus:
            return Downloader::kErrorHttpStatus;
        case net::Failure::TooLarge:
            return Downloader::kErrorTooLarge;
        case net::Failure::RefusedBody:
            return Downloader::kErrorRefusedBody;
        case net::Failure::File:
            return Downloader::kErrorFile;
    }
    return Downloader::kErrorNetwork;
}

class CurlDownloader : public Downloader {
public:
    CurlDownloader() : _owner(net::CurlWorker::newOwner()) {}
    // Drops what is queued or running. A job whose `done` has already begun is caught later, when
    // deliver() finds the weak handle expired.
    ~CurlDownloader() override { net::CurlWorker::instance().cancelOwner(_owner); }

protected:
    void start(std::shared_ptr<const DownloadTask> task, const Checks& checks, Alive alive,
               net::Pending pending) override {
        net::Job job;
        job.owner = _owner;
        job.url = task->requestURL;
        job.connectTimeoutSeconds = kConnectTimeoutSeconds;
        job.maxBytes = net::limits().maxDownloadBytes;
        job.targetPath = task->storagePath;
        job.acceptBody = checks.body;
        job.acceptFile = checks.file;
        job.pending = std::move(pending);
        // Runs on the worker thread, perhaps after this object is gone, so it captures the task
        // and the weak handle but not `this`.
        job.done = [task, alive = std::move(alive)](net::JobResult&& r, net::Pending&& p) {
            Outcome o;
            o.ok = r.ok();
            o.errorCode = errorCodeFor(r.failure);
            // The detail depends on the failure: 404 for a missing page, but libcurl's own code,
            // such as 28 for a time-out, when the transfer itself failed.
            o.errorCodeInternal =
                r.failure == net::Failure::HttpStatus ? static_cast<int>(r.status) : r.curlCode;
            o.errorStr = std::move(r.error);
            deliver(alive, task, std::move(o), std::move(p));
        };
        net::CurlWorker::instance().submit(std::move(job));
    }

private:
    uint64_t _owner;
};

}  // namespace

// Needs at most the first 12 bytes, within the 16 a body check is given. In the RIFF case bytes 4
// to 7 hold a length that varies, so they are skipped and the second mark is compared at offset 8.
bool looksLikePicture(const unsigned char* d, std::size_t n) {
    return startsWith(d, n, "\x89PNG\r\n\x1a\n", 8) || startsWith(d, n, "\xff\xd8\xff", 3) ||
           startsWith(d, n, "GIF87a", 6) || startsWith(d, n, "GIF89a", 6) ||
           (startsWith(d, n, "RIFF", 4) && startsWith(d, n, "WEBP", 4, 8));
}

// Without a factory, or when the factory returns null, the result is the recording kind, so
// callers get a usable object and no network traffic.
std::unique_ptr<Downloader> Downloader::create() {
    const Factory& f = installedFactory();
    if (f)
        if (auto d = f()) return d;
    return std::make_unique<RecordingDownloader>();
}

void Downloader::setFactory(Factory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<Downloader> Downloader::createCurl() { return std::make_unique<CurlDownloader>(); }

// The shared pointer owns a small cell holding `this`, not the downloader. Locking the weak handle
// shows that the downloader exists but does not keep it alive, so it has to be destroyed on the
// thread that runs the posted work.
Downloader::Downloader() : _alive(std::make_shared<Downloader*>(this)) {}

Downloader::~Downloader() { _alive.reset(); }

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(
    const std::string& url, const std::string& storagePath, const std::string& identifier) {
    auto task = std::make_shared<const DownloadTask>(DownloadTask{identifier, url, storagePath});
    net::Pending pending = net::makePending();
    if (!isOpenableUrl(url)) {
        ELOG_WARN("download: refused '%s' (only http:// and https:// addresses)",
                  printable(url).c_str());
        // A refused address takes the same way as a failed transfer, so callers handle both in
        // onTaskError and still get a task back.
        deliver(_alive, task, {false, kErrorBadUrl, 0, "not an http(s) address"},
                std::move(pending));
        return task;
    }
    start(task, {_bodyCheck, _fileCheck}, _alive, std::move(pending));
    return task;
}

// Looks at the folder itself, not at its subfolders. The temporary file of a running download
// matches as well, so call this while nothing is being downloaded into the folder. A folder that
// cannot be opened gives 0, without an exception.
int Downloader::removeLeftovers(const std::string& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // symlink_status: a link is not the downloader's file, whatever its name.
        if (!net::isPartialDownloadName(name) || !fs::is_regular_file(it->symlink_status()))
            continue;
        // Kept apart from `ec`, which the loop tests: one file that cannot be removed must not end
        // the walk.
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    if (removed > 0)
        ELOG_INFO("download: removed %d partial downloads left in %s", removed, folder.c_str());
    return removed;
}

void Downloader::deliver(Alive alive, std::shared_ptr<const DownloadTask> task, Outcome outcome,
                         net::Pending pending) {
    // The closure owns the task, the outcome and `pending`, so the references given to the
    // call-backs hold even if the downloader ends during the call. `d` must not be used after a
    // call-back.
    net::postToMain([alive = std::move(alive), task = std::move(task), outcome = std::move(outcome),
                     pending = std::move(pending)] {
        auto self = alive.lock();
        if (!self) return;
        Downloader* d = *self;
        // A refused file is worth a warning: the server sent something, and it was not usable.
        if (!outcome.ok && outcome.errorCode == kErrorRefusedBody)
            ELOG_WARN("download: %s refused: %s", printable(task->requestURL).c_str(),
                      printable(outcome.errorStr).c_str());
        else if (!outcome.ok)
            ELOG_DEBUG("download: %s failed: %s", printable(task->requestURL).c_str(),
                       printable(outcome.errorStr).c_str());
        // Copies: a call-back may install another pair, or end the downloader.
        if (outcome.ok) {
            if (SuccessCallback cb = d->onFileTaskSuccess) cb(*task);
        } else if (ErrorCallback cb = d->onTaskError) {
            cb(*task, outcome.errorCode, outcome.errorCodeInternal, outcome.errorStr);
        }
    });
}

// ---- RecordingDownloader ----------------------------------------------------------------------

void RecordingDownloader::start(std::shared_ptr<const DownloadTask> task, const Checks& checks,
                                Alive alive, net::Pending pending) {
    // The two vectors grow together: index i names the same download in both, and entries are not
    // erased, so an index held by a caller stays good.
    _records.push_back({std::move(task), false});
    _open.push_back({checks, std::move(alive), std::move(pending)});
}

bool RecordingDownloader::finish(std::size_t i, Outcome outcome) {
    if (i >= _records.size() || _records[i].finished) return false;
    // Set before the delivery, so a second attempt at the same index returns false and a task is
    // reported once.
    _records[i].finished = true;
    Open open = std::move(_open[i]);
    deliver(std::move(open.alive), _records[i].task, std::move(outcome), std::move(open.pending));
    return true;
}

// True means that the record was completed, not that the download succeeded: content refused by a
// check also returns true, after reporting the error.
bool RecordingDownloader::succeed(std::size_t i, const std::string& content) {
    if (i >= _records.size() || _records[i].finished) return false;
    // Refers into _open[i], which finish() moves from, so each path calls finish() last.
    const Checks& checks = _open[i].checks;
    auto head = reinterpret_cast<const unsigned char*>(content.data());
    if (checks.body && !checks.body(head, std::min<std::size_t>(content.size(), 16)))
        return finish(i, {false, kErrorRefusedBody, 0, "body refused by its check"});
    // As the real kind does: a temporary file beside the target, checked, then moved over it.
    const std::string& target = _records[i].task->storagePath;
    const std::string temp = target + net::kPartialSuffix + "record";
    std::vector<uint8_t> bytes(content.begin(), content.end());
    if (!FileUtils::getInstance().writeDataToFile(bytes, temp))
        return finish(i, {false, kErrorFile, 0, "cannot write the file"});
    // The target is still untouched here, so a refusal costs only the temporary file and an
    // earlier download stays in place.
    const std::string refused = checks.file ? checks.file(temp) : std::string();
    std::error_code ec;
    if (!refused.empty()) {
        std::filesystem::remove(temp, ec);
        return finish(i, {false, kErrorRefusedBody, 0, refused});
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return finish(i, {false, kErrorFile, 0, "cannot move the file into place"});
    }
    return finish(i, {true, 0, 0, ""});
}

bool RecordingDownloader::fail(std::size_t i, const std::string& error) {
    return finish(i, {false, kErrorNetwork, 0, error});
}

}  // namespace engine
