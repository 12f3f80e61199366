package org.thisgame.app;

/**
 * The game's native side in libthisgame.so, whose JNI_OnLoad registers these methods on this
 * class (so it must keep this name and package). Loading the class loads the library.
 *
 * <p>An activity calls them from its GL thread (post input and lifecycle there with
 * GLSurfaceView.queueEvent):
 *
 * <ol>
 *   <li>{@link #nativeStartup} once the GL surface exists, with a folder holding the game's
 *       assets (as extracted from the APK) and the app's writable folder;
 *   <li>{@link #nativeViewSize} with the surface size, and again when it changes; the first
 *       one launches the game;
 *   <li>{@link #nativeFrame} from onDrawFrame; when it returns false the game asked to end and
 *       the activity finishes;
 *   <li>input as it comes: touches in view pixels (origin top left) with the MotionEvent's
 *       pointer ids, and keys as KeyEvent codes;
 *   <li>{@link #nativeBackground} from onPause, {@link #nativeForeground} from onResume;
 *   <li>{@link #nativeEnd} from onDestroy.
 * </ol>
 *
 * The game calls back the host activity named by "hostClass" in the assets' deployment.json:
 * its public static methods getUniqueID() returning a String, and loadAd(int), showAd(int)
 * and hideAd(int), ad kind 1 being the banner and 2 the interstitial.
 */
public final class ThisGameLib {
    static {
        System.loadLibrary("thisgame");
    }

    private ThisGameLib() {}

    /** Ends any earlier run in this process, then runs the game's start-up hook. */
    public static native void nativeStartup(String assetsDir, String dataDir);

    public static native void nativeViewSize(int width, int height);

    /** Runs one frame (none while in the background); false once the game asked to end. */
    public static native boolean nativeFrame();

    public static native void nativeBackground();

    public static native void nativeForeground();

    public static native void nativeTouchBegan(int id, float x, float y);

    /** Every pointer of a move: ids with their view coordinates. */
    public static native void nativeTouchesMoved(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchEnded(int id, float x, float y);

    public static native void nativeTouchesCancelled(int[] ids, float[] xs, float[] ys);

    /** A key going down or up; true when the game takes it (back and delete). */
    public static native boolean nativeKey(int keyCode, boolean pressed);

    /** The device id the game's ads bridge holds; null before the game first needs it. */
    public static native String nativeDeviceId();

    public static native void nativeEnd();
}
