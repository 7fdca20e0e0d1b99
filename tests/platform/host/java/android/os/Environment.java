package android.os;

import java.io.File;

/** A desktop stand-in: the shared storage's public folders, under a folder a test sets. */
public final class Environment {
  public static final String DIRECTORY_PICTURES = "Pictures";
  public static final String DIRECTORY_MOVIES = "Movies";
  public static File externalStorage;

  private Environment() {}

  public static File getExternalStoragePublicDirectory(String type) {
    return new File(externalStorage, type);
  }
}
