package org.thisgame.test;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executor;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import org.thisgame.app.ThisGameLib;

/**
 * The library's two threads as a phone has them. A GL thread runs the frames, and pauses the
 * way a GLSurfaceView does: between frames, while the UI thread waits for it. A UI thread runs
 * what the game hands it and, in a loop, taps a slot of the more-apps overlay and sends the
 * app to the background and back. Each tap makes the game open a link from the GL thread,
 * which the Java class hands to the UI thread.
 *
 * <p>The whole run must end within TIME_LIMIT_SECONDS with every link opened on the UI thread
 * and the game in the foreground. First the app hands each call on as it should. Then its UI
 * executor waits for the UI thread to have run each call, and the UI thread stops pausing the
 * view: the GL thread now waits in the middle of a frame while the UI thread goes on tapping,
 * which ends only because no input call waits for a frame.
 *
 * <p>With --host-waits-for-ui the executor waits from the start: the UI thread waiting for
 * the GL thread to pause and the GL thread waiting for the UI thread then never end, and the
 * run fails by its time limit. Usage: ThreadDriver ASSETS_DIR FEEDSERVER FEED_DIR
 * [--host-waits-for-ui].
 */
public final class ThreadDriver {
    static final double TIME_LIMIT_SECONDS = 10;
    static final int TAPS = 400;
    static final int PAUSE_EVERY = 4;
    static final int TAPS_WHILE_THE_HOST_WAITS = 100;
    static final String SLOT_2_LINK = GameDriver.SLOT_2_LINK;

    private ThreadDriver() {}

    /** GLSurfaceView's pause: the UI thread waits until the GL thread stops between frames. */
    static final class GlView {
        private boolean pauseRequested;
        private boolean paused;

        synchronized void onPause() throws InterruptedException {
            pauseRequested = true;
            notifyAll();
            while (!paused) wait();
        }

        synchronized void onResume() {
            pauseRequested = false;
            notifyAll();
        }

        /** On the GL thread between frames: stays here while the view is paused. */
        synchronized void betweenFrames() throws InterruptedException {
            if (!pauseRequested) return;
            paused = true;
            notifyAll();
            while (pauseRequested) wait();
            paused = false;
        }
    }

    static final BlockingQueue<Runnable> uiQueue = new LinkedBlockingQueue<>();
    static final List<String> links = new ArrayList<>();
    static final List<String> otherPlatformCalls = new ArrayList<>();
    static volatile Thread uiThread;
    static int platformCallsOffTheUiThread;

    /** Notes what reaches the app, and on which thread; runs on the UI executor. */
    static final ThisGameLib.Platform PLATFORM = new ThisGameLib.Platform() {
        @Override
        public void openUrl(String url) {
            note(url, links);
        }

        @Override
        public void showWebView(int id, int left, int top, int width, int height) {
            note("showWebView " + id, otherPlatformCalls);
        }

        @Override
        public void loadWebViewUrl(int id, String url) {
            note("loadWebViewUrl " + id, otherPlatformCalls);
        }

        @Override
        public void hideWebView(int id) {
            note("hideWebView " + id, otherPlatformCalls);
        }

        @Override
        public void removeWebView(int id) {
            note("removeWebView " + id, otherPlatformCalls);
        }

        private void note(String what, List<String> into) {
            synchronized (ThreadDriver.class) {
                if (Thread.currentThread() != uiThread) ++platformCallsOffTheUiThread;
                into.add(what);
            }
        }
    };

    /** As the app should: hand on and return. */
    static final Executor POST = uiQueue::add;

    /** As it must not: hand on, then wait for the UI thread to have run it. */
    static final Executor POST_AND_WAIT = work -> {
        FutureTask<Void> task = new FutureTask<>(work, null);
        uiQueue.add(task);
        try {
            task.get();
        } catch (InterruptedException | ExecutionException e) {
            throw new IllegalStateException(e);
        }
    };

    static volatile Executor uiExecutor = POST;

    public static void main(String[] args) throws Exception {
        boolean hostWaits = args.length == 4 && args[3].equals("--host-waits-for-ui");
        if (args.length != 3 && !hostWaits) {
            System.err.println("usage: ThreadDriver ASSETS_DIR FEEDSERVER FEED_DIR"
                    + " [--host-waits-for-ui]");
            System.exit(2);
        }
        Path work = Files.createTempDirectory("thisgame-threads-");
        Process feed = new ProcessBuilder(args[1], "--port", "0", args[2])
                .redirectErrorStream(true).start();
        Thread watchdog = new Thread(() -> timeLimit(feed), "watchdog");
        watchdog.setDaemon(true);
        watchdog.start();
        try {
            Path assets = GameDriver.assetsNamingTheHost(Paths.get(args[0]).toAbsolutePath(),
                    work.resolve("assets"), GameDriver.feedBaseOf(feed));
            Path data = Files.createDirectory(work.resolve("data"));
            if (hostWaits) uiExecutor = POST_AND_WAIT;
            ThisGameLib.setPlatform(call -> uiExecutor.execute(call), PLATFORM);
            play(assets, data);
        } finally {
            feed.destroy();
            feed.waitFor(10, TimeUnit.SECONDS);
            GameDriver.deleteTree(work);
        }
        watchdog.interrupt();
        boolean ok = true;
        final int taps = TAPS + TAPS_WHILE_THE_HOST_WAITS;
        ok &= GameDriver.check(links.size() == taps && links.stream().allMatch(SLOT_2_LINK::equals),
                "every tap from the UI thread opened the slot's link: " + links.size() + " of "
                        + taps);
        ok &= GameDriver.check(platformCallsOffTheUiThread == 0,
                "every link and web view call ran on the UI thread");
        ok &= GameDriver.check(otherPlatformCalls.stream().anyMatch(c -> c.startsWith("showWebView")),
                "after the last foreground the game runs on: the menu frees its privacy button");
        System.out.println(ok ? "threads: every check held" : "threads: a check failed");
        System.exit(ok ? 0 : 1);
    }

    static void play(Path assets, Path data) throws Exception {
        GlView view = new GlView();
        CountDownLatch overlayUp = new CountDownLatch(1);
        CountDownLatch uiDone = new CountDownLatch(1);
        Throwable[] failed = new Throwable[2];

        Thread gl = new Thread(() -> {
            try {
                ThisGameLib.nativeStartup(assets.toString(), data.toString());
                ThisGameLib.nativeViewSize(GameDriver.VIEW_WIDTH, GameDriver.VIEW_HEIGHT);
                GameDriver.run(GameDriver.seconds(7.1));
                if (!GameDriver.runUntilInRealTime(() -> GameDriver.feedPicturesIn(data), 5))
                    throw new IllegalStateException("the feed's pictures did not arrive");
                GameDriver.runInRealTime(0.5);
                GameDriver.tap(0, 90, 560);  // more fun
                GameDriver.run(GameDriver.seconds(1));
                overlayUp.countDown();
                while (uiDone.getCount() > 0) {
                    view.betweenFrames();
                    GameDriver.frame();
                }
                GameDriver.frame();  // what the UI thread queued last
                // Close the overlay: the menu's 2 s poll runs only in the foreground.
                GameDriver.tap(0, 872, 566);
                GameDriver.run(GameDriver.seconds(2.1));
                GameDriver.tap(0, 870, 40);  // privacy
                GameDriver.run(2);
                ThisGameLib.nativeEnd();
            } catch (Throwable t) {
                failed[0] = t;
            }
        }, "GLThread");

        Thread ui = new Thread(() -> {
            try {
                overlayUp.await();
                for (int i = 0; i < TAPS; ++i) {
                    runPosted();
                    tapSlot();
                    if (i % PAUSE_EVERY == PAUSE_EVERY - 1) {
                        ThisGameLib.nativeBackground();
                        view.onPause();
                        ThisGameLib.nativeForeground();
                        view.onResume();
                    }
                }
                uiExecutor = POST_AND_WAIT;
                for (int i = 0; i < TAPS_WHILE_THE_HOST_WAITS; ++i) {
                    runPosted();
                    tapSlot();
                }
                uiDone.countDown();
                // The main looper goes on running what it is handed.
                for (;;) {
                    Runnable work = uiQueue.poll(50, TimeUnit.MILLISECONDS);
                    if (work != null) work.run();
                    else if (!gl.isAlive()) break;
                }
            } catch (Throwable t) {
                failed[1] = t;
                uiDone.countDown();
            }
        }, "UIThread");
        uiThread = ui;

        gl.start();
        ui.start();
        gl.join();
        ui.join();
        for (Throwable t : failed)
            if (t != null) throw new IllegalStateException("a thread failed", t);
    }

    static void tapSlot() {
        float[] slot = GameDriver.view(690, 430);
        ThisGameLib.nativeTouchBegan(0, slot[0], slot[1]);
        ThisGameLib.nativeTouchesMoved(new int[] {0}, new float[] {slot[0] + 1},
                new float[] {slot[1]});
        ThisGameLib.nativeTouchEnded(0, slot[0] + 1, slot[1]);
    }

    static void runPosted() {
        for (Runnable work; (work = uiQueue.poll()) != null; ) work.run();
    }

    /** Ends the process when the run takes too long, showing where each thread waits. */
    static void timeLimit(Process feed) {
        try {
            Thread.sleep((long) (TIME_LIMIT_SECONDS * 1000));
        } catch (InterruptedException e) {
            return;
        }
        System.out.println("FAIL  the run did not end within " + TIME_LIMIT_SECONDS
                + " s: a thread waits for the other");
        for (Map.Entry<Thread, StackTraceElement[]> e : Thread.getAllStackTraces().entrySet()) {
            String name = e.getKey().getName();
            if (!name.equals("GLThread") && !name.equals("UIThread")) continue;
            System.out.println(name + ":");
            for (StackTraceElement frame : e.getValue()) System.out.println("    at " + frame);
        }
        System.out.flush();
        feed.destroy();
        Runtime.getRuntime().halt(1);
    }
}
