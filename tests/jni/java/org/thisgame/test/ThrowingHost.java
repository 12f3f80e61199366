package org.thisgame.test;

/** A host activity whose methods fail: they throw, or give no id at all. */
public final class ThrowingHost {
    static int calls;

    private ThrowingHost() {}

    public static String getUniqueID() {
        calls++;
        throw new IllegalStateException("no id on this device");
    }

    public static void showAd(int kind) {
        calls++;
        throw new UnsupportedOperationException("no ads for kind " + kind);
    }

    /** Returns null where a string is expected. */
    public static String deviceName() {
        calls++;
        return null;
    }

    public static int callCount() {
        return calls;
    }
}
