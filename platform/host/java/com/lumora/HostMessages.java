package com.lumora;

/** The way into the module from Java: a message for one of its objects, by name. */
public final class HostMessages {
  private HostMessages() {}

  /** Queues the message; the module delivers it on its main thread in its next frame. */
  public static native void sendMessage(String object, String method, String text);
}
