package org.thisgame.isolated;

/** A host activity outside the class path: only its own class loader finds it. */
public final class IsolatedHost {
    static int loadAds;

    private IsolatedHost() {}

    public static void loadAd(int kind) {
        loadAds += kind;
    }

    /** The kinds asked for so far, summed. */
    public static String total() {
        return Integer.toString(loadAds);
    }
}
