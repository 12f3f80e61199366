package org.thisgame.test;

import java.util.ArrayList;
import java.util.List;
import org.thisgame.app.ThisGameLib;

/** The host activity the driver names in its deployment: it notes each call and its frame. */
public final class DriverHost {
    /** One call; arg is 0 for getUniqueID, frame the driver's frame count when it came. */
    public record Call(String method, int arg, int frame) {}

    private static final List<Call> calls = new ArrayList<>();
    private static String uniqueId = "";
    private static boolean callBack;

    private DriverHost() {}

    public static String getUniqueID() {
        note("getUniqueID", 0);
        return uniqueId;
    }

    public static void loadAd(int kind) {
        note("loadAd", kind);
        if (callBack) {
            // A careless host: straight back into the game, in the middle of its frame.
            callBack = false;
            ThisGameLib.nativeEnd();
            ThisGameLib.nativeFrame();
            ThisGameLib.nativeTouchBegan(0, 1, 1);
        }
    }

    public static void showAd(int kind) {
        note("showAd", kind);
    }

    public static void hideAd(int kind) {
        note("hideAd", kind);
    }

    static void setUniqueId(String id) {
        uniqueId = id;
    }

    /** The next loadAd calls back into the game before it returns. */
    static void callBackOnNextLoad() {
        callBack = true;
    }

    static List<Call> calls() {
        return calls;
    }

    /** The first call of method with arg at index from or later, or null. */
    static Call first(String method, int arg, int from) {
        for (int i = from; i < calls.size(); ++i) {
            Call c = calls.get(i);
            if (c.method().equals(method) && c.arg() == arg) return c;
        }
        return null;
    }

    static int count(String method) {
        int n = 0;
        for (Call c : calls) if (c.method().equals(method)) ++n;
        return n;
    }

    private static void note(String method, int arg) {
        calls.add(new Call(method, arg, GameDriver.frame));
    }
}
