#pragma once
// PNG files of drawn frames (screenshots), written in memory and then atomically through
// FileUtils (temporary file, flush, rename): a failed write leaves no partial file and any
// older file of that name untouched.
//
// The encoding favours speed: a screenshot is opaque, so it is stored as RGB, unfiltered, in
// one IDAT compressed by libdeflate at its fastest level. Over the demo tour's stills that is
// 40 % faster than libpng with the Up filter at zlib's fastest level, for no more bytes
// (filters cost more time than they save bytes on these pictures).
//
// PngWriter writes on a thread of its own, in the order the pictures were handed over, so the
// frame loop never waits for an encoder. A build without threads (the browser's) writes in the
// call instead.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace engine {

// The surface (32 bits a pixel) as PNG bytes; false, logged, when it cannot be encoded.
bool encodePng(SDL_Surface* surface, std::vector<uint8_t>& out);
// Encodes and writes atomically; false, logged, on any failure.
bool writeSurfacePng(SDL_Surface* surface, const std::string& fullPath);

class PngWriter {
public:
    // Runs on the writer's thread once the file is written (ok) or could not be (logged).
    using Written = std::function<void(bool ok)>;

    static PngWriter& instance();
    ~PngWriter();

    // What becomes of a surface once written; null frees it.
    using Release = std::function<void(SDL_Surface*)>;

    // Takes ownership of the surface and returns at once.
    void write(SDL_Surface* surface, std::string fullPath, Written written, Release release = {});
    // Blocks until every picture handed over so far is written and its call-back has run.
    void waitIdle();
    // Pictures handed over and not yet written.
    size_t pending() const;

private:
    struct Job {
        SDL_Surface* surface;
        std::string path;
        Written written;
        Release release;
    };
    PngWriter() = default;
    void run();

    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _jobs;
    size_t _busy = 0;  // jobs taken and not yet finished
    bool _stop = false;
    std::thread _thread;
};

}  // namespace engine
