package org.thisgame.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.thisgame.app.ThisGameLib;

/**
 * Plays the game through libthisgame.so as an Android activity would (start-up, view size,
 * frames, touches in view pixels, keys, background and foreground, a second start) and checks
 * what the host activity is asked. Usage: GameDriver ASSETS_DIR. Exit status 0 when every
 * check held, 1 otherwise.
 */
public final class GameDriver {
    static final int VIEW_WIDTH = 1920;
    static final int VIEW_HEIGHT = 1080;
    static final int FPS = 30;
    // android.view.KeyEvent codes.
    static final int KEYCODE_BACK = 4;
    static final int KEYCODE_A = 29;
    // Beyond ASCII and beyond the BMP, to see the text cross the bridge whole.
    static final String DEVICE_ID = "driver-device-\u00e9\u2713\ud83d\ude00";

    /** Frames run so far; the host stamps each call with it. */
    static int frame;

    private static boolean running = true;
    private static int failures;

    private GameDriver() {}

    public static void main(String[] args) throws IOException {
        if (args.length != 1) {
            System.err.println("usage: GameDriver ASSETS_DIR");
            System.exit(2);
        }
        Path work = Files.createTempDirectory("thisgame-driver-");
        try {
            Path assets = assetsNamingTheHost(Paths.get(args[0]).toAbsolutePath(),
                    work.resolve("assets"));
            Path data = Files.createDirectory(work.resolve("data"));
            DriverHost.setUniqueId(DEVICE_ID);
            firstRun(assets, data);
            secondRun(assets, data);
        } finally {
            deleteTree(work);
        }
        if (failures > 0) {
            System.err.println("driver: " + failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("driver: every check held");
    }

    static void firstRun(Path assets, Path data) {
        ThisGameLib.nativeStartup(assets.toString(), data.toString());
        check(ThisGameLib.nativeFrame(), "a frame before the view has a size does nothing");
        check(DriverHost.calls().isEmpty(), "nothing reaches the host before the launch");
        ThisGameLib.nativeViewSize(VIEW_WIDTH, VIEW_HEIGHT);

        // The splash, then the main menu: its banner, and the ads bridge takes the device id.
        run(seconds(7.1));
        check(DriverHost.first("showAd", 1, 0) != null, "the main menu shows the banner");
        check(DriverHost.count("getUniqueID") == 1, "getUniqueID is asked once");
        String held = ThisGameLib.nativeDeviceId();
        check(DEVICE_ID.equals(held), "the game holds the host's device id (holds " + held + ")");

        // Play: the selection opens under a loading screen that asks for an interstitial. The
        // host calls back into the game from that loadAd; the game refuses and plays on.
        int beforePlay = DriverHost.calls().size();
        DriverHost.callBackOnNextLoad();
        tap(0, 480, 250);
        DriverHost.Call load = runUntil(() -> DriverHost.first("loadAd", 2, beforePlay), 3);
        check(load != null, "the selection asks the host to load an interstitial (loadAd 2)");
        if (load == null) return;
        check(DriverHost.first("showAd", 2, beforePlay) == null, "... and does not show it yet");

        // Three seconds' worth of frames in the background: none runs, the host hears nothing.
        int heard = DriverHost.calls().size();
        ThisGameLib.nativeBackground();
        for (int i = 0; i < seconds(3); ++i) ThisGameLib.nativeFrame();
        check(DriverHost.calls().size() == heard, "no host call while in the background");
        ThisGameLib.nativeForeground();

        DriverHost.Call show = runUntil(() -> DriverHost.first("showAd", 2, beforePlay), 3);
        check(show != null, "the selection shows the interstitial (showAd 2)");
        if (show == null) return;
        int waited = show.frame() - load.frame();
        check(Math.abs(waited - 2 * FPS) <= 1,
                "showAd 2 comes two seconds of running frames after loadAd 2 (" + waited
                        + " frames)");

        // The first level button, pressed by finger 7 that moves with a second finger before
        // it lifts: level 1 opens under its own loading screen.
        run(seconds(2));
        int beforeLevel = DriverHost.calls().size();
        float[] button = view(195, 360);
        ThisGameLib.nativeTouchBegan(7, button[0], button[1]);
        frame();
        ThisGameLib.nativeTouchesMoved(new int[] {7, 2}, new float[] {button[0] + 4, 10},
                new float[] {button[1], 10});
        frame();
        ThisGameLib.nativeTouchEnded(7, button[0] + 4, button[1]);
        DriverHost.Call levelLoad =
                runUntil(() -> DriverHost.first("loadAd", 2, beforeLevel), 3);
        check(levelLoad != null, "level 1 opens from the first button and asks for loadAd 2");
        run(seconds(3));

        // Input a broken activity might send: the game takes no harm and plays on.
        ThisGameLib.nativeTouchesMoved(new int[] {1, 2, 3}, new float[] {1}, new float[] {1, 2});
        ThisGameLib.nativeTouchesCancelled(new int[] {9}, new float[] {Float.NaN},
                new float[] {0});
        ThisGameLib.nativeTouchesMoved(null, null, null);
        ThisGameLib.nativeViewSize(0, -3);
        run(2);
        check(running, "odd input leaves the game running");

        // The back key opens the exit dialog; its "yes" ends the game.
        check(!ThisGameLib.nativeKey(KEYCODE_A, true), "the game leaves other keys alone");
        check(ThisGameLib.nativeKey(KEYCODE_BACK, true)
                        && ThisGameLib.nativeKey(KEYCODE_BACK, false),
                "the game takes the back key");
        run(seconds(1));
        check(running, "the exit dialog is up and the game goes on");
        tap(0, 350, 230);
        check(!running, "\"yes\" in the exit dialog asks the activity to finish");
        check(!ThisGameLib.nativeFrame(), "... and keeps asking");
    }

    // A recreated activity starts the game again in the same process, without ending it.
    static void secondRun(Path assets, Path data) {
        int before = DriverHost.calls().size();
        ThisGameLib.nativeStartup(assets.toString(), data.toString());
        ThisGameLib.nativeViewSize(VIEW_WIDTH, VIEW_HEIGHT);
        running = true;
        run(seconds(7.1));
        check(running && DriverHost.first("showAd", 1, before) != null,
                "a second start plays again up to the main menu");
        check(DriverHost.count("getUniqueID") == 1,
                "the ads bridge lives as long as the process: no second getUniqueID");
        ThisGameLib.nativeEnd();
        int after = DriverHost.calls().size();
        run(seconds(1));
        tap(0, 480, 250);
        check(DriverHost.calls().size() == after, "after the end, frames and input do nothing");
    }

    // ---- driving

    static int seconds(double s) {
        return (int) Math.ceil(s * FPS - 1e-9);
    }

    static void frame() {
        ++frame;
        if (!ThisGameLib.nativeFrame()) running = false;
    }

    static void run(int frames) {
        for (int i = 0; i < frames && running; ++i) frame();
    }

    /** Runs frames until found gives a value, for at most maxSeconds; null when it never did. */
    static <T> T runUntil(Supplier<T> found, double maxSeconds) {
        for (int i = 0; i < seconds(maxSeconds) && running; ++i) {
            T value = found.get();
            if (value != null) return value;
            frame();
        }
        return found.get();
    }

    /** Design coordinates (960 x 640, origin bottom left) in view pixels (origin top left). */
    static float[] view(float x, float y) {
        return new float[] {x * VIEW_WIDTH / 960f, (640 - y) * VIEW_HEIGHT / 640f};
    }

    static void tap(int id, float x, float y) {
        float[] p = view(x, y);
        ThisGameLib.nativeTouchBegan(id, p[0], p[1]);
        frame();
        ThisGameLib.nativeTouchEnded(id, p[0], p[1]);
        frame();
    }

    static void check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) ++failures;
    }

    // ---- files

    /**
     * A copy of the built assets with a deployment naming DriverHost. A copy, not links: the
     * game reads no asset that resolves outside its asset folder.
     */
    static Path assetsNamingTheHost(Path built, Path into) throws IOException {
        try (Stream<Path> entries = Files.walk(built)) {
            for (Path entry : (Iterable<Path>) entries::iterator) {
                Path target = into.resolve(built.relativize(entry).toString());
                if (Files.isDirectory(entry))
                    Files.createDirectories(target);
                else if (!entry.getFileName().toString().equals("deployment.json"))
                    Files.copy(entry, target);
            }
        }
        Files.writeString(into.resolve("deployment.json"),
                "{\"format\": 1, \"storeBase\": \"https://play.google.com\",\n"
                        + " \"hostClass\": \"org.thisgame.test.DriverHost\"}\n");
        return into;
    }

    static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator)
                Files.delete(p);
        }
    }
}
