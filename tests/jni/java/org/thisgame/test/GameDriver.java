package org.thisgame.test;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.thisgame.app.ThisGameLib;

/**
 * Plays the game through libthisgame.so as an Android activity would (start-up, view size,
 * frames, touches in view pixels, keys, background and foreground, a second start) against the
 * demo feed on a loopback feed server, and checks what the app's side is asked: the host
 * activity's ads, the links opened and the web view's calls. Usage: GameDriver ASSETS_DIR
 * FEEDSERVER FEED_DIR. Exit status 0 when every check held, 1 otherwise.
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
    static final String PRIVACY_PAGE = "https://example.org/privacy";
    static final String STORE_PAGE =
            "https://play.google.com/store/apps/details?id=com.tallowby.marbletopdiner";
    // Slot 2 of the more-apps overlay shows the feed's third app.
    static final String SLOT_2_LINK = "https://example.com/apps/star-painter";

    /** Frames run so far; the host stamps each call with it. */
    static int frame;
    /** True while a native call runs: nothing should reach the platform then. */
    static boolean inNativeCall;

    private static boolean running = true;
    private static int failures;

    private GameDriver() {}

    public static void main(String[] args) throws IOException, InterruptedException {
        if (args.length != 3) {
            System.err.println("usage: GameDriver ASSETS_DIR FEEDSERVER FEED_DIR");
            System.exit(2);
        }
        Path work = Files.createTempDirectory("thisgame-driver-");
        Process feed = new ProcessBuilder(args[1], "--port", "0", args[2])
                .redirectErrorStream(true).start();
        try {
            String feedBase = feedBaseOf(feed);
            Path assets = assetsNamingTheHost(Paths.get(args[0]).toAbsolutePath(),
                    work.resolve("assets"), feedBase);
            Path data = Files.createDirectory(work.resolve("data"));
            DriverHost.setUniqueId(DEVICE_ID);
            ThisGameLib.setPlatform(DriverHost.UI_THREAD, DriverHost.PLATFORM);
            firstRun(assets, data);
            secondRun(assets, data);
            check(DriverHost.platformCallsInsideAFrame() == 0,
                    "links and web views reach the platform through the UI executor only");
        } finally {
            feed.destroy();
            feed.waitFor(10, TimeUnit.SECONDS);
            deleteTree(work);
        }
        if (failures > 0) {
            System.err.println("driver: " + failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("driver: every check held");
    }

    static void firstRun(Path assets, Path data) throws InterruptedException {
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

        mainMenu(data);

        // Play: the selection opens under a loading screen that asks for an interstitial. The
        // host calls back into the game from that loadAd: the game refuses the frame calls,
        // takes the touch at the next frame, and plays on.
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

    // The main menu's ways out: the more-apps overlay with the feed's pictures and a slot's
    // link, the privacy popup's web view, and the rate-us "yes" with the store page.
    static void mainMenu(Path data) throws InterruptedException {
        check(runUntilInRealTime(() -> feedPicturesIn(data), 10),
                "the feed's eleven pictures arrive in the writable folder");
        // Their completions reach the game on its next frames.
        runInRealTime(0.5);

        int before = DriverHost.calls().size();
        tap(0, 90, 560);  // more fun
        check(DriverHost.first("hideAd", 1, before) != null,
                "the more-apps overlay hides the banner (hideAd 1)");
        run(seconds(1));
        before = DriverHost.calls().size();
        tap(0, 690, 430);  // slot 2
        check(DriverHost.since(before).equals(List.of("openUrl " + SLOT_2_LINK)),
                "a slot of the overlay opens its app's link: " + DriverHost.since(before));
        before = DriverHost.calls().size();
        tap(0, 872, 566);  // the cross
        check(DriverHost.since(before).equals(List.of("loadAd 1", "showAd 1")),
                "closing the overlay asks for the banner again: " + DriverHost.since(before));
        run(seconds(2.1));  // the menu's poll sees it closed

        before = DriverHost.calls().size();
        tap(0, 870, 40);  // privacy
        run(seconds(1));
        tap(0, 926.2f, 45.63f);  // its close button
        run(2);
        List<String> webView = DriverHost.since(before);
        String id = webView.isEmpty() ? "?" : webView.get(0).split(" ")[1];
        // (475.26, 304.47), 800 x 400, anchored at its middle: 75.26..875.26 across and
        // 104.47..504.47 up, in a 1920 x 1080 view.
        check(webView.equals(List.of("showWebView " + id + " 151 229 1600 675",
                        "loadWebViewUrl " + id + " " + PRIVACY_PAGE, "hideWebView " + id,
                        "removeWebView " + id)),
                "the privacy popup's web view is shown at its frame, loads the page, is hidden"
                        + " and removed: " + webView);
        run(seconds(2.1));

        before = DriverHost.calls().size();
        tap(0, 885, 565);  // rate us
        run(seconds(0.6));
        tap(0, 380, 250);  // yes
        check(DriverHost.since(before).equals(List.of("openUrl " + STORE_PAGE)),
                "rate-us \"yes\" opens the store page: " + DriverHost.since(before));
        run(seconds(0.6));
    }

    static boolean feedPicturesIn(Path data) {
        for (int k = 0; k < 11; ++k)
            if (!Files.isRegularFile(data.resolve("moregameName" + k + ".jpg"))) return false;
        return true;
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

    /** One frame on the GL thread, then what it handed to the UI thread. */
    static void frame() {
        ++frame;
        inNativeCall = true;
        boolean goOn = ThisGameLib.nativeFrame();
        inNativeCall = false;
        if (!goOn) running = false;
        DriverHost.runUiThread();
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

    /** Frames, each after a short sleep, until done holds or maxSeconds of real time went by. */
    static boolean runUntilInRealTime(BooleanSupplier done, double maxSeconds)
            throws InterruptedException {
        long end = System.nanoTime() + (long) (maxSeconds * 1e9);
        while (!done.getAsBoolean()) {
            if (System.nanoTime() > end || !running) return false;
            Thread.sleep(5);
            frame();
        }
        return true;
    }

    static void runInRealTime(double seconds) throws InterruptedException {
        runUntilInRealTime(() -> false, seconds);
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

    static boolean check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) ++failures;
        return ok;
    }

    // ---- files

    /** The feed server's address, from the line it starts with. */
    static String feedBaseOf(Process server) throws IOException {
        BufferedReader out = new BufferedReader(
                new InputStreamReader(server.getInputStream(), StandardCharsets.UTF_8));
        Pattern at = Pattern.compile(" at (http://127\\.0\\.0\\.1:[0-9]+)/$");
        for (String line; (line = out.readLine()) != null; ) {
            Matcher m = at.matcher(line);
            if (m.find()) return m.group(1);
        }
        throw new IOException("the feed server did not start");
    }

    /**
     * A copy of the built assets with a deployment naming DriverHost, the feed server, the
     * privacy page and the store. A copy, not links: the game reads no asset that resolves
     * outside its asset folder.
     */
    static Path assetsNamingTheHost(Path built, Path into, String feedBase) throws IOException {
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
                        + " \"feedBase\": \"" + feedBase + "/\",\n"
                        + " \"privacyUrl\": \"" + PRIVACY_PAGE + "\",\n"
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
