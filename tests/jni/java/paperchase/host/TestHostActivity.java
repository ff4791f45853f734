package paperchase.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Stands in for the phone's activity in the JVM tests: every method the game calls, recorded
 * as "Method(arg|arg|arg)". "ShowVideo" answers "RewardCallBack" to "ShowADManager"; a panel's
 * announcement answers the panel with its configured value (by default the test value it
 * sent). A test can make a method throw, or hold the answers back and send them later from
 * another thread.
 */
public final class TestHostActivity {
    /** The current activity, as the game reads it on every call; null: no host. */
    public static TestHostActivity current;

    private final List<String> calls = new ArrayList<>();
    private final Set<String> throwing = new HashSet<>();
    private final Set<String> throwingBadly = new HashSet<>();
    private final Map<String, String> panelAnswers = new HashMap<>();
    private final List<String[]> heldAnswers = new ArrayList<>();
    private boolean late;
    private boolean recording = true;
    private Thread lastCaller;

    /** A fresh activity made current. */
    public static TestHostActivity install() {
        current = new TestHostActivity();
        return current;
    }

    // What the tests set and read.
    public synchronized void throwOn(String method) { throwing.add(method); }
    /** Throws something that cannot even describe itself. */
    public synchronized void throwBadlyOn(String method) { throwingBadly.add(method); }
    public synchronized void answerLate(boolean value) { late = value; }
    public synchronized void answerPanel(String method, String value) { panelAnswers.put(method, value); }
    /** Off for the long runs that would only fill the list. */
    public synchronized void record(boolean value) { recording = value; }
    public synchronized String calls() { return String.join("\n", calls); }
    public synchronized void clearCalls() { calls.clear(); }
    public synchronized String lastCallerName() { return lastCaller == null ? "" : lastCaller.getName(); }
    public synchronized boolean lastCallerAlive() { return lastCaller != null && lastCaller.isAlive(); }

    /** Answers that address nothing, or carry no text. */
    public void sendNulls() {
        GameBridge.sendToGame(null, "setEmail", "no object");
        GameBridge.sendToGame("Email", null, "no operation");
        GameBridge.sendToGame("Email", "setEmail", null);
    }

    private final List<Thread> senders = new ArrayList<>();

    /** Starts `threads` threads that each send `each` answers "<thread>:<n>" to the panel. */
    public void startSenders(int threads, int each) {
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread sender = new Thread(() -> {
                for (int n = 0; n < each; ++n) {
                    GameBridge.sendToGame("Email", "setEmail", thread + ":" + n);
                }
            }, "host sender " + t);
            senders.add(sender);
            sender.start();
        }
    }

    public void joinSenders() throws InterruptedException {
        for (Thread sender : senders) {
            sender.join();
        }
        senders.clear();
    }

    private static final class Indescribable extends RuntimeException {
        private static final long serialVersionUID = 1L;

        @Override
        public String toString() {
            throw new UnsupportedOperationException("no words");
        }
    }

    /** Sends the held answers from a thread of its own, and waits for it. */
    public void releaseHeldAnswers() throws InterruptedException {
        final List<String[]> answers;
        synchronized (this) {
            answers = new ArrayList<>(heldAnswers);
            heldAnswers.clear();
        }
        Thread sender = new Thread(() -> {
            for (String[] answer : answers) {
                GameBridge.sendToGame(answer[0], answer[1], answer[2]);
            }
        }, "late host answers");
        sender.start();
        sender.join();
    }

    private void called(String method, String... args) {
        synchronized (this) {
            if (recording) {
                calls.add(method + "(" + String.join("|", args) + ")");
            }
            lastCaller = Thread.currentThread();
            if (throwing.contains(method)) {
                throw new IllegalStateException(method + " is not ready");
            }
            if (throwingBadly.contains(method)) {
                throw new Indescribable();
            }
        }
    }

    private void answer(String objectName, String operation, String text) {
        synchronized (this) {
            if (late) {
                heldAnswers.add(new String[] {objectName, operation, text});
                return;
            }
        }
        GameBridge.sendToGame(objectName, operation, text);
    }

    private void panel(String method, String objectName, String callback, String testValue) {
        called(method, objectName, callback, testValue);
        String value;
        synchronized (this) {
            value = panelAnswers.getOrDefault(method, testValue);
        }
        answer(objectName, callback, value);
    }

    // The host methods, as the phone's activity has them.
    public void ShowYS() { called("ShowYS"); }
    public void ShowPause() { called("ShowPause"); }
    public void ShowStartGame() { called("ShowStartGame"); }
    public void Time() { called("Time"); }
    public void ShowCtrl() { called("ShowCtrl"); }
    public void ShowDie() { called("ShowDie"); }
    public void CleanPackageData() { called("CleanPackageData"); }
    public void Exit() { called("Exit"); }
    public void MoreGame() { called("MoreGame"); }
    public void Policy() { called("Policy"); }
    public void Zhuxiao() { called("Zhuxiao"); }

    public void ShowVideo() {
        called("ShowVideo");
        answer("ShowADManager", "RewardCallBack", "");
    }

    public void SetEmail(String name, String callback, String testValue) { panel("SetEmail", name, callback, testValue); }
    public void SetMoreGame(String name, String callback, String testValue) {
        panel("SetMoreGame", name, callback, testValue);
    }
    public void SetPolicy(String name, String callback, String testValue) { panel("SetPolicy", name, callback, testValue); }
    public void SetZhuxiao(String name, String callback, String testValue) {
        panel("SetZhuxiao", name, callback, testValue);
    }
}
