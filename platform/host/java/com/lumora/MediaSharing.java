package com.lumora;

import android.app.Activity;
import android.content.ContentResolver;
import android.content.ContentValues;
import android.content.Intent;
import android.media.MediaScannerConnection;
import android.net.Uri;
import android.os.Build;
import android.os.Environment;
import android.provider.MediaStore;
import androidx.core.content.FileProvider;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The phone's gallery saver and share sheet, called by the module (static, strings only; a
 * failure is thrown and reaches the module as its text). The host app installs its activity
 * once it is created: {@code MediaSharing.install(this)}.
 *
 * <p>A capture is copied into the device's shared pictures (photos) or movies (videos) under
 * an album folder, whole or not at all: through MediaStore as a pending item that is published
 * once complete (Android 10 and later), or as a file in the public folder that the media
 * scanner then adds (earlier versions, which need the storage permission). Sharing hands the
 * file to the system's chooser through the host's FileProvider, whose authority is the
 * package name followed by {@link #PROVIDER_SUFFIX}.
 */
public final class MediaSharing {
  /** The FileProvider authority the host declares: its package name followed by this. */
  public static final String PROVIDER_SUFFIX = ".lumora.fileprovider";

  /** MediaStore's relative paths arrived with Android 10 (API level 29). */
  private static final int RELATIVE_PATHS = 29;

  private static volatile Activity activity;

  private MediaSharing() {}

  /** The activity the module runs in; null forgets it (when the activity is destroyed). */
  public static void install(Activity current) {
    activity = current;
  }

  /** Copies the file at {@code path} into the gallery album {@code album} as {@code fileName}. */
  public static void saveToGallery(String path, String album, String fileName) throws IOException {
    Activity current = requireActivity();
    requirePlainName("album", album);
    requirePlainName("file name", fileName);
    File source = requireFile(path);
    String mime = mimeTypeOf(fileName);
    boolean video = mime.startsWith("video/");
    String folder = video ? Environment.DIRECTORY_MOVIES : Environment.DIRECTORY_PICTURES;
    if (Build.VERSION.SDK_INT >= RELATIVE_PATHS) {
      saveThroughMediaStore(current.getContentResolver(), source, folder + "/" + album, fileName,
          mime, video);
    } else {
      saveAsPublicFile(current, source, folder, album, fileName, mime);
    }
  }

  /** Opens the system's chooser to send the file at {@code path} with the given texts. */
  public static void share(String subject, String text, String title, String path)
      throws IOException {
    Activity current = requireActivity();
    File file = requireFile(path);
    Uri uri =
        FileProvider.getUriForFile(current, current.getPackageName() + PROVIDER_SUFFIX, file);
    Intent send = new Intent(Intent.ACTION_SEND);
    send.setType(mimeTypeOf(file.getName()));
    send.putExtra(Intent.EXTRA_SUBJECT, subject);
    send.putExtra(Intent.EXTRA_TEXT, text);
    send.putExtra(Intent.EXTRA_STREAM, uri);
    send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
    Intent chooser = Intent.createChooser(send, title);
    // The module calls from its own thread; activities are started from the UI thread.
    current.runOnUiThread(() -> current.startActivity(chooser));
  }

  private static void saveThroughMediaStore(ContentResolver resolver, File source,
      String relativePath, String fileName, String mime, boolean video) throws IOException {
    Uri collection = video ? MediaStore.Video.Media.EXTERNAL_CONTENT_URI
                           : MediaStore.Images.Media.EXTERNAL_CONTENT_URI;
    ContentValues values = new ContentValues();
    values.put(MediaStore.MediaColumns.DISPLAY_NAME, fileName);
    values.put(MediaStore.MediaColumns.MIME_TYPE, mime);
    values.put(MediaStore.MediaColumns.RELATIVE_PATH, relativePath);
    // Pending: other apps do not see the item until it is complete.
    values.put(MediaStore.MediaColumns.IS_PENDING, 1);
    Uri item = resolver.insert(collection, values);
    if (item == null) throw new IOException("the gallery refused " + fileName);
    try (OutputStream out = resolver.openOutputStream(item)) {
      if (out == null) throw new IOException("the gallery cannot write " + fileName);
      copy(source, out);
    } catch (IOException | RuntimeException e) {
      resolver.delete(item, null, null);
      throw e;
    }
    ContentValues done = new ContentValues();
    done.put(MediaStore.MediaColumns.IS_PENDING, 0);
    // An item left pending never shows in the gallery (and the system removes it later), so a
    // store that does not publish it has not saved the capture.
    if (resolver.update(item, done, null, null) != 1) {
      resolver.delete(item, null, null);
      throw new IOException("the gallery did not publish " + fileName);
    }
  }

  private static void saveAsPublicFile(Activity current, File source, String folder, String album,
      String fileName, String mime) throws IOException {
    File dir = new File(Environment.getExternalStoragePublicDirectory(folder), album);
    if (!dir.isDirectory() && !dir.mkdirs()) throw new IOException("cannot make " + dir);
    File target = new File(dir, fileName);
    File partial = new File(dir, fileName + ".partial");
    try (OutputStream out = new FileOutputStream(partial)) {
      copy(source, out);
    } catch (IOException | RuntimeException e) {
      partial.delete();
      throw e;
    }
    if (!partial.renameTo(target)) {
      partial.delete();
      throw new IOException("cannot write " + target);
    }
    MediaScannerConnection.scanFile(
        current, new String[] {target.getPath()}, new String[] {mime}, null);
  }

  private static void copy(File source, OutputStream out) throws IOException {
    try (InputStream in = new FileInputStream(source)) {
      byte[] buffer = new byte[64 * 1024];
      for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
    }
  }

  private static Activity requireActivity() {
    Activity current = activity;
    if (current == null) {
      throw new IllegalStateException(
          "no activity: the host app calls MediaSharing.install(activity) first");
    }
    return current;
  }

  private static File requireFile(String path) throws FileNotFoundException {
    File file = new File(path == null ? "" : path);
    if (!file.isFile()) throw new FileNotFoundException("no capture at " + path);
    return file;
  }

  /** Album and file names are one path segment, never a way out of the album. */
  private static void requirePlainName(String what, String name) {
    if (name == null || name.isEmpty() || name.equals(".") || name.equals("..")
        || name.indexOf('/') >= 0 || name.indexOf('\\') >= 0 || name.indexOf('\0') >= 0) {
      throw new IllegalArgumentException("not a plain " + what + ": \"" + name + "\"");
    }
  }

  private static String mimeTypeOf(String fileName) {
    String lower = fileName.toLowerCase(java.util.Locale.ROOT);
    if (lower.endsWith(".png")) return "image/png";
    if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) return "image/jpeg";
    if (lower.endsWith(".mp4")) return "video/mp4";
    throw new IllegalArgumentException("not a photo or a video: \"" + fileName + "\"");
  }
}
