// The deployment file, then the runner's overrides: the input is the file and up to three
// override values (feed, privacy, store), cut at NUL bytes.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/base/Deployment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::silenceLogs(), true);
    (void)quiet;
    std::vector<std::string> parts = fuzz::parts(data, size, 4);
    parts.resize(4);
    std::string error;
    Deployment d = Deployment::fromText(parts[0], "deployment.json", &error);
    d.applyOverrides(parts[1], parts[2], parts[3]);
    (void)d.feedUrl("mobileGameAd.xml");
    (void)d.storePageUrl("com.example.app");
    d.logDisabled();
    return 0;
}
