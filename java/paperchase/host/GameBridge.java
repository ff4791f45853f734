package paperchase.host;

/**
 * How the host activity answers the game. The game binds the native method when it starts
 * (RegisterNatives); an answer sent before that, or after the game ended, is dropped.
 */
public final class GameBridge {
    private GameBridge() {}

    /**
     * Sends {@code operation(text)} to the game's object {@code objectName}. Callable from any
     * thread; the message waits for the start of the game's next frame and reaches only the
     * operations that the object registered.
     */
    public static native void sendToGame(String objectName, String operation, String text);
}
