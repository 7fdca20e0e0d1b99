package com.company.product;

import android.app.Activity;
import android.media.MediaScannerConnection;
import android.os.Build;
import android.os.Environment;
import com.lumora.MediaSharing;
import java.io.File;
import java.util.ArrayList;
import java.util.List;

/**
 * The sharing test's phone: an activity installed into MediaSharing, a media store and public
 * folders under a test folder, at an API level the test picks. Its calls take strings only, so
 * the test drives it through the host like the module does.
 */
public final class SharingDevice {
  private static Activity activity;

  private SharingDevice() {}

  public static void setUp(String folder, String apiLevel) {
    Build.VERSION.SDK_INT = Integer.parseInt(apiLevel);
    activity = new Activity();
    activity.resolver.root = new File(folder, "media");
    activity.resolver.root.mkdirs();
    Environment.externalStorage = new File(folder, "external");
    MediaScannerConnection.scanned.clear();
    MediaSharing.install(activity);
  }

  public static void tearDown() {
    MediaSharing.install(null);
    activity = null;
  }

  public static void refuseInserts() {
    activity.resolver.refuseInserts = true;
  }

  public static void refuseUpdates() {
    activity.resolver.refuseUpdates = true;
  }

  public static void failWritesAfter(String bytes) {
    activity.resolver.failWritesAfter = Long.parseLong(bytes);
  }

  /** The media store's, the activity's and the scanner's calls, one per line, then forgotten. */
  public static String takeCalls() {
    List<String> all = new ArrayList<>(activity.resolver.calls);
    all.addAll(activity.calls);
    for (String file : MediaScannerConnection.scanned) all.add("scan " + file);
    if (activity.lastStarted != null) all.add("started " + activity.lastStarted.describe());
    activity.resolver.calls.clear();
    activity.calls.clear();
    MediaScannerConnection.scanned.clear();
    activity.lastStarted = null;
    return String.join("\n", all);
  }
}
