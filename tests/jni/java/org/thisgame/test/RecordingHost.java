package org.thisgame.test;

import java.util.ArrayList;
import java.util.List;

/** A host activity whose static methods write down each call, with the calling thread. */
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
