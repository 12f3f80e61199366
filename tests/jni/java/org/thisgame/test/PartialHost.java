package org.thisgame.test;

/**
 * A host activity of another build: no getUniqueID, hideAd taking a long, showAd not
 * static. Only loadAd(int) is there; a call that reaches anything else is a fault.
 */
public final class PartialHost {
    static int loadAds;
    static int strayCalls;

    private PartialHost() {}

    public static void loadAd(int kind) {
        loadAds++;
    }

    public static void hideAd(long kind) {
        strayCalls++;
    }

    public void showAd(int kind) {
        strayCalls++;
    }

    public static String getUniqueId() {
        strayCalls++;
        return "wrong case";
    }

    public static int loadAdCount() {
        return loadAds;
    }

    public static int strayCallCount() {
        return strayCalls;
    }
}
