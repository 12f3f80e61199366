// Main-thread work of a more-apps feed of N names: the tag extraction and every key it stores
// (a name and a link per app, the response text, the picture batch), from the response's
// arrival to the handler's return. A frame has 33 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"
#include "game/promotion/Promotion.h"

namespace {

engine::HttpResponse feedOf(int names, const std::string& prefix) {
    std::string text = "<apps>\n";
    for (int i = 0; i < names; ++i)
        text += "<name>" + prefix + std::to_string(i) + "</name><link>https://store.test/" +
                prefix + std::to_string(i) + "</link>\n";
    for (int i = 0; i < 11; ++i)
        text += "<image>http://pics.test/" + std::to_string(i) + ".png</image>\n";
    text += "</apps>\n";
    engine::HttpResponse response;
    response.succeeded = true;
    response.status = 200;
    response.body.assign(text.begin(), text.end());
    return response;
}

void BM_FeedNames(benchmark::State& state) {
    // As the runners log: the game's debug markers (two a name here) only when asked for.
    engine::setMinimumLogLevel(engine::LogLevel::Info);
    Harness::Options options;
    options.assetsDir = BENCH_ASSET_DIR;
    Deployment d = Deployment::defaults();
    d.feedBase = "http://feeds.test/";
    options.deployment = d;
    options.realNetworkWithFeed = false;  // the recording downloader: nothing is fetched
    Harness harness(options);
    harness.launch();
    const int names = static_cast<int>(state.range(0));
    // Two feeds in turn, so that every key really changes at every handling.
    const engine::HttpResponse feeds[2] = {feedOf(names, "App "), feedOf(names, "Game ")};
    int round = 0;
    for (auto _ : state) {
        Promotion::getInstance()->onHttpRequestCompletedMoreApps(nullptr, feeds[round & 1]);
        ++round;
    }
    if (keys::get(keys::moregameName, names - 1) !=
        ((round - 1) & 1 ? "Game " : "App ") + std::to_string(names - 1))
        state.SkipWithError("the last feed was not stored");
    state.counters["keys"] = 2.0 * names;
    engine::setMinimumLogLevel(engine::LogLevel::Debug);
}
BENCHMARK(BM_FeedNames)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
