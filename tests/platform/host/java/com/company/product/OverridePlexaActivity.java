package com.company.product;

import com.lumora.HostMessages;
import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the host activity: it records what the module calls, throws when asked to,
 * and answers OnPlexaInit with a start message the way a host would.
 */
public class OverridePlexaActivity {
  public static OverridePlexaActivity instance;

  private static final List<String> calls = new ArrayList<>();

  public static void install() {
    instance = new OverridePlexaActivity();
  }

  public static void uninstall() {
    instance = null;
  }

  /** Every call so far, one per line, and forgets them. */
  public static String takeCalls() {
    String all = String.join("\n", calls);
    calls.clear();
    return all;
  }

  public void OnPlexaReady() {
    calls.add("OnPlexaReady");
  }

  public void OnPlexaInit() {
    calls.add("OnPlexaInit");
    HostMessages.sendMessage(
        "NativeBridge", "OnNativeMessage", "{\"action\":\"start\",\"language\":\"ja\",\"contentId\":\"\"}");
  }

  public void OnTrackingEvent(String eventName, String data) {
    if (eventName.equals("throw")) {
      throw new IllegalStateException("the host refused " + data);
    }
    calls.add("OnTrackingEvent " + eventName + " " + data);
  }

  public void OnTrackingPage(String pageName, String data) {
    calls.add("OnTrackingPage " + pageName + " " + data);
  }

  public static void onPlexaMessage(String json) {
    calls.add("onPlexaMessage " + json);
  }
}
