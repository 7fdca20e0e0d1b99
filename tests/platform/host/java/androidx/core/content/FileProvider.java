package androidx.core.content;

import android.content.Context;
import android.net.Uri;
import java.io.File;

/** A desktop stand-in: a content URI naming the authority and the file. */
public class FileProvider {
  public static Uri getUriForFile(Context context, String authority, File file) {
    return Uri.parse("content://" + authority + "/captures/" + file.getName());
  }
}
