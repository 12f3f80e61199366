#pragma once
// One call that puts every platform service back to its process-start default: null audio
// with no file check, a recording host / URL opener / screen capture / HTTP client /
// downloader (transfers in flight aborted, the network worker joined), no platform web views,
// no exit request or exit handler, the accelerometer off with no sink. The harness calls it
// before each boot and tests call it in their fixtures, so no recording leaks from one run
// into the next.
namespace engine {

class Services {
public:
    static void resetAll();
};

}  // namespace engine
