package org.thisgame.test;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Executor;
import org.thisgame.app.ThisGameLib;

/**
 * The app's side for the driver: the host activity the driver names in its deployment, and
 * the platform for links and web views behind a UI executor that the driver runs between
 * frames, as a phone's main looper would run it beside the GL thread. Each call is noted with
 * the frame it came in.
 */
public final class DriverHost {
    /** One call: its arguments joined by spaces, and the driver's frame count when it came. */
    public record Call(String method, String args, int frame) {}

    private static final List<Call> calls = new ArrayList<>();
    private static final ArrayDeque<Runnable> uiQueue = new ArrayDeque<>();
    private static String uniqueId = "";
    private static boolean callBack;
    private static int platformCallsInsideAFrame;

    private DriverHost() {}

    public static String getUniqueID() {
        note("getUniqueID", "");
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

    /** The UI thread's work waits here until the driver runs it after a frame. */
    static final Executor UI_THREAD = uiQueue::add;

    static final ThisGameLib.Platform PLATFORM = new ThisGameLib.Platform() {
        @Override
        public void openUrl(String url) {
            platformCall("openUrl", url);
        }

        @Override
        public void showWebView(int id, int left, int top, int width, int height) {
            platformCall("showWebView", id + " " + left + " " + top + " " + width + " " + height);
        }

        @Override
        public void loadWebViewUrl(int id, String url) {
            platformCall("loadWebViewUrl", id + " " + url);
        }

        @Override
        public void hideWebView(int id) {
            platformCall("hideWebView", Integer.toString(id));
        }

        @Override
        public void removeWebView(int id) {
            platformCall("removeWebView", Integer.toString(id));
        }
    };

    /** Runs what the game handed to the UI thread, in order. */
    static void runUiThread() {
        for (Runnable work; (work = uiQueue.poll()) != null; ) work.run();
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

    /** Platform calls that ran inside a native call rather than on the UI executor. */
    static int platformCallsInsideAFrame() {
        return platformCallsInsideAFrame;
    }

    /** The first call of method with args at index from or later, or null. */
    static Call first(String method, String args, int from) {
        for (int i = from; i < calls.size(); ++i) {
            Call c = calls.get(i);
            if (c.method().equals(method) && c.args().equals(args)) return c;
        }
        return null;
    }

    static Call first(String method, int arg, int from) {
        return first(method, Integer.toString(arg), from);
    }

    /** The calls from index from on, each "method args". */
    static List<String> since(int from) {
        List<String> out = new ArrayList<>();
        for (Call c : calls.subList(from, calls.size()))
            out.add(c.args().isEmpty() ? c.method() : c.method() + " " + c.args());
        return out;
    }

    static int count(String method) {
        int n = 0;
        for (Call c : calls) if (c.method().equals(method)) ++n;
        return n;
    }

    private static void platformCall(String method, String args) {
        if (GameDriver.inNativeCall) ++platformCallsInsideAFrame;
        note(method, args);
    }

    private static void note(String method, int arg) {
        note(method, Integer.toString(arg));
    }

    private static void note(String method, String args) {
        calls.add(new Call(method, args, GameDriver.frame));
    }
}
