package org.thisgame.app;

import java.util.concurrent.Executor;

/**
 * The game's native side in libthisgame.so, whose JNI_OnLoad registers these natives on this
 * class (so it must keep this name and package). Loading the class loads the library.
 *
 * <p>Two threads meet here. The frame thread (the GLSurfaceView's GL thread) makes the frame
 * calls: {@link #nativeStartup}, {@link #nativeViewSize}, {@link #nativeFrame}, {@link
 * #nativeDeviceId} and {@link #nativeEnd}; the whole game runs inside them, and every call the
 * game makes to Java comes on that thread. Input and lifecycle ({@code nativeTouch*}, {@link
 * #nativeKey}, {@link #nativeBackground}, {@link #nativeForeground}) may come from the UI
 * thread: they are queued for the next frame and never wait for one.
 *
 * <p>What the game asks of the phone beyond the ads (links to open, the privacy page's web
 * view) reaches the {@link Platform} given to {@link #setPlatform}, always through the executor
 * given with it (the main looper's), never waiting for it: the UI thread waits for the GL
 * thread when the view pauses or resizes, so a frame thread waiting for the UI thread could
 * wait forever. See android/README.md.
 */
public final class ThisGameLib {
    static {
        System.loadLibrary("thisgame");
    }

    /** The app's side of links and web views; every method is called on the UI executor. */
    public interface Platform {
        /** Opens an http(s) address outside the game: a store page, a promoted app's link. */
        void openUrl(String url);

        /**
         * Shows web view {@code id} over the game at a frame in view pixels (origin top left),
         * making it the first time; comes again when the frame changes and after a hide.
         */
        void showWebView(int id, int left, int top, int width, int height);

        /** Loads an http(s) page into web view {@code id}; it comes after its first show. */
        void loadWebViewUrl(int id, String url);

        void hideWebView(int id);

        /** The last call for {@code id}: the view goes for good. */
        void removeWebView(int id);
    }

    private static final class Target {
        final Executor uiThread;
        final Platform platform;

        Target(Executor uiThread, Platform platform) {
            this.uiThread = uiThread;
            this.platform = platform;
        }
    }

    private static volatile Target target;

    private ThisGameLib() {}

    /**
     * Where links and web views go: {@code uiThread} runs each call (on a phone {@code new
     * Handler(Looper.getMainLooper())::post}); it must hand the call on and return, never run
     * it and wait. Give both before nativeStartup; until then such calls are dropped (logged).
     */
    public static void setPlatform(Executor uiThread, Platform platform) {
        target = uiThread == null || platform == null ? null : new Target(uiThread, platform);
    }

    /**
     * Hands work to the UI executor and returns at once: for the host activity's ad methods,
     * which the game calls on the frame thread. False when no executor was given.
     */
    public static boolean runOnUiThread(Runnable work) {
        Target t = target;
        if (t == null) return false;
        t.uiThread.execute(work);
        return true;
    }

    // ---- called by the game, on the frame thread

    private interface Call {
        void to(Platform platform);
    }

    private static void post(String what, Call call) {
        Target t = target;
        if (t == null) {
            System.err.println("ThisGameLib: no platform given; " + what + " dropped");
            return;
        }
        t.uiThread.execute(() -> call.to(t.platform));
    }

    private static void openUrl(String url) {
        post("openUrl " + url, p -> p.openUrl(url));
    }

    private static void showWebView(int id, int left, int top, int width, int height) {
        post("showWebView " + id, p -> p.showWebView(id, left, top, width, height));
    }

    private static void loadWebViewUrl(int id, String url) {
        post("loadWebViewUrl " + id + " " + url, p -> p.loadWebViewUrl(id, url));
    }

    private static void hideWebView(int id) {
        post("hideWebView " + id, p -> p.hideWebView(id));
    }

    private static void removeWebView(int id) {
        post("removeWebView " + id, p -> p.removeWebView(id));
    }

    // ---- frame thread

    /**
     * Ends any earlier run in this process, then runs the game's start-up hook, with a folder
     * holding the game's assets (as extracted from the APK) and the app's writable folder.
     */
    public static native void nativeStartup(String assetsDir, String dataDir);

    /** The surface size in pixels, and again when it changes; the first one launches. */
    public static native void nativeViewSize(int width, int height);

    /**
     * Takes the queued input and lifecycle, then runs one frame (none while in the background);
     * false once the game asked to end: finish the activity.
     */
    public static native boolean nativeFrame();

    /** The device id the game's ads bridge holds; null before the game first needs it. */
    public static native String nativeDeviceId();

    public static native void nativeEnd();

    // ---- any thread: queued for the next frame

    public static native void nativeBackground();

    public static native void nativeForeground();

    /** Touches in view pixels (origin top left) with the MotionEvent's pointer ids. */
    public static native void nativeTouchBegan(int id, float x, float y);

    /** Every pointer of a move: ids with their view coordinates. */
    public static native void nativeTouchesMoved(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchEnded(int id, float x, float y);

    public static native void nativeTouchesCancelled(int[] ids, float[] xs, float[] ys);

    /** A key going down or up, as a KeyEvent code; true when the game takes it (back, delete). */
    public static native boolean nativeKey(int keyCode, boolean pressed);
}
