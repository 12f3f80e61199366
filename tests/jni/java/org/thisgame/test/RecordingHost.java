package org.thisgame.test;

import java.util.ArrayList;
import java.util.List;

/**
 * A host activity whose static methods write down each call, with the calling thread; it also
 * has the methods the game calls on the library's class for links and web views.
 */
public final class RecordingHost {
    private static final List<String> calls = new ArrayList<>();
    private static String uniqueId = "";
    private static Thread lastCaller;

    private RecordingHost() {}

    public static synchronized String getUniqueID() {
        note("getUniqueID()");
        return uniqueId;
    }

    public static synchronized void loadAd(int kind) {
        note("loadAd(" + kind + ")");
    }

    public static synchronized void showAd(int kind) {
        note("showAd(" + kind + ")");
    }

    public static synchronized void hideAd(int kind) {
        note("hideAd(" + kind + ")");
    }

    /** A "()V" method, the third call shape the host offers. */
    public static synchronized void ping() {
        note("ping()");
    }

    static synchronized void openUrl(String url) {
        note("openUrl(" + url + ")");
    }

    static synchronized void showWebView(int id, int left, int top, int width, int height) {
        note("showWebView(" + id + "," + left + "," + top + "," + width + "," + height + ")");
    }

    static synchronized void loadWebViewUrl(int id, String url) {
        note("loadWebViewUrl(" + id + "," + url + ")");
    }

    static synchronized void hideWebView(int id) {
        note("hideWebView(" + id + ")");
    }

    static synchronized void removeWebView(int id) {
        note("removeWebView(" + id + ")");
    }

    // ---- for the test

    public static synchronized void setUniqueId(String id) {
        uniqueId = id;
    }

    /** The calls since the last take, joined by spaces. */
    public static synchronized String takeCalls() {
        String joined = String.join(" ", calls);
        calls.clear();
        return joined;
    }

    public static synchronized int callCount() {
        return calls.size();
    }

    public static synchronized String lastCallerName() {
        return lastCaller == null ? "" : lastCaller.getName();
    }

    public static synchronized boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }

    private static void note(String call) {
        calls.add(call);
        lastCaller = Thread.currentThread();
    }
}
