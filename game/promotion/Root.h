#pragma once
// The ads bridge: three static methods of the host activity, each taking an ad kind, plus the
// device id read once at construction. Every call looks its method up afresh, so a host that
// lacks a method (an older app build) simply gets nothing: no call, no error.
//
// One process-wide instance in `RootObject`, made on first use and never destroyed.
#include <string>

class Root {
public:
    // Ad kinds as the game uses them.
    static constexpr int kBanner = 1;
    static constexpr int kInterstitial = 2;
    // Until the host gives the device id.
    static constexpr const char* kPlaceholderId = "0000000000";

    static Root* RootObject;
    // RootObject, created when still null.
    static Root* getInstance();
    // Drops the instance so the next getInstance() builds a fresh one, as a new process would.
    // Only the harness calls it, when it relaunches the app inside one test process.
    static void discardForRelaunch();

    Root();

    void loadAds(int kind);
    void showAds(int kind);
    void hideAds(int kind);

    const std::string& uniqueId() const { return _uniqueId; }

private:
    void callIntMethod(const char* method, int kind);

    std::string _uniqueId;
};
