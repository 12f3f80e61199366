#pragma once
// Downloads files into place, with one success and one error call-back per downloader.
//
// createDownloadFileTask() starts at once. The call-backs are looked up when a task's
// completion runs on the main thread, so the pair installed then serves every task of this
// downloader that is still pending, whenever the task was made. A downloader destroyed before
// a completion arrives drops it (and aborts its transfers): no call-back runs on freed state.
//
// A file is written to a temporary file beside its storage path and renamed over it only when
// the transfer succeeded with a 2xx status, the body stayed under the limits' maxDownloadBytes
// and passed the body check and the file check; otherwise the file already there is left as it
// was. An address that is not http or https fails without being fetched (the error still
// comes, next frame). A temporary file outlives its transfer only when the process is killed
// mid-download; removeLeftovers() clears those at the next launch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Net.h"
#include "engine/platform/Recording.h"

namespace engine {

struct DownloadTask {
    std::string identifier;
    std::string requestURL;
    std::string storagePath;
};

// Looks at a body's first bytes (at most 16; fewer when the body is shorter).
using DownloadBodyCheck = std::function<bool(const unsigned char* data, std::size_t size)>;

// Looks at the downloaded file, whole, before it may replace the stored one: "" accepts it,
// anything else says why not. Runs on the network's worker thread.
using DownloadFileCheck = std::function<std::string(const std::string& path)>;

// The picture formats the texture loader reads (PNG, JPEG, GIF, WebP), by their signatures.
bool looksLikePicture(const unsigned char* data, std::size_t size);

class Downloader {
public:
    // Error codes passed to onTaskError; errorCodeInternal carries the libcurl code or the
    // HTTP status where there is one.
    enum Error {
        kErrorBadUrl = 1,
        kErrorNetwork,
        kErrorHttpStatus,
        kErrorTooLarge,
        kErrorRefusedBody,
        kErrorFile,
    };
    static constexpr int kConnectTimeoutSeconds = 10;

    using SuccessCallback = std::function<void(const DownloadTask& task)>;
    using ErrorCallback = std::function<void(const DownloadTask& task, int errorCode,
                                             int errorCodeInternal, const std::string& errorStr)>;
    using Factory = std::function<std::unique_ptr<Downloader>()>;

    // A downloader of the installed kind with the engine's defaults.
    static std::unique_ptr<Downloader> create();
    // Null installs the recording kind.
    static void setFactory(Factory factory);
    // The real kind (what runners install when they have a network).
    static std::unique_ptr<Downloader> createCurl();

    Downloader();
    virtual ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                               const std::string& storagePath,
                                                               const std::string& identifier = "");
    // Null accepts any body. Both checks apply to tasks created afterwards.
    void setBodyCheck(DownloadBodyCheck check) { _bodyCheck = std::move(check); }
    // Null accepts any file.
    void setFileCheck(DownloadFileCheck check) { _fileCheck = std::move(check); }

    // Removes what killed downloads left in `folder` (not below it): regular files whose name
    // is a temporary download's, and nothing else. Returns how many went. Call it before any
    // transfer starts, as the launch does.
    static int removeLeftovers(const std::string& folder);

    SuccessCallback onFileTaskSuccess;
    ErrorCallback onTaskError;

protected:
    using Alive = std::weak_ptr<Downloader*>;
    struct Outcome {
        bool ok = false;
        int errorCode = 0;
        int errorCodeInternal = 0;
        std::string errorStr;
    };
    struct Checks {
        DownloadBodyCheck body;
        DownloadFileCheck file;
    };
    virtual void start(std::shared_ptr<const DownloadTask> task, const Checks& checks, Alive alive,
                       net::Pending pending) = 0;
    // Any thread: runs the call-back installed at that moment on the main thread, unless the
    // downloader is gone by then.
    static void deliver(Alive alive, std::shared_ptr<const DownloadTask> task, Outcome outcome,
                        net::Pending pending);

private:
    DownloadBodyCheck _bodyCheck;
    DownloadFileCheck _fileCheck;
    std::shared_ptr<Downloader*> _alive;
};

// Keeps every task; a test finishes them by index.
class RecordingDownloader : public Downloader {
public:
    struct Record {
        std::shared_ptr<const DownloadTask> task;
        bool finished = false;
    };

    const std::vector<Record>& tasks() const { return _records; }
    // Writes `content` to the task's storage path (when the body and file checks pass) and
    // reports success on the next frame; content a check refuses reports kErrorRefusedBody
    // instead, and the stored file stays as it was.
    bool succeed(std::size_t i, const std::string& content);
    bool fail(std::size_t i, const std::string& error = "recorded failure");

protected:
    void start(std::shared_ptr<const DownloadTask> task, const Checks& checks, Alive alive,
               net::Pending pending) override;

private:
    struct Open {
        Checks checks;
        Alive alive;
        net::Pending pending;
    };
    bool finish(std::size_t i, Outcome outcome);

    std::vector<Record> _records;
    std::vector<Open> _open;
};

}  // namespace engine
