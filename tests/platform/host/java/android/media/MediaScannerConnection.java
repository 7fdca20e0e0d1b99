package android.media;

import android.content.Context;
import android.net.Uri;
import java.util.ArrayList;
import java.util.List;

/** A desktop stand-in: records the files handed to the media scanner. */
public final class MediaScannerConnection {
  public static final List<String> scanned = new ArrayList<>();

  private MediaScannerConnection() {}

  public interface OnScanCompletedListener {
    void onScanCompleted(String path, Uri uri);
  }

  public static void scanFile(
      Context context, String[] paths, String[] mimeTypes, OnScanCompletedListener callback) {
    for (int i = 0; i < paths.length; ++i) scanned.add(paths[i] + " " + mimeTypes[i]);
  }
}
