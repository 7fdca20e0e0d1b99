package android.content;

import android.net.Uri;
import java.io.File;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;

/**
 * A desktop stand-in for the media store's side of the content resolver: each inserted item
 * is a file named after its display name in {@link #root}, and every call is recorded. A test
 * can make inserts fail, writes break after some bytes, or updates change nothing.
 */
public class ContentResolver {
  public File root;
  public boolean refuseInserts = false;
  public long failWritesAfter = -1;
  public boolean refuseUpdates = false;
  public final List<String> calls = new ArrayList<>();
  private int next = 0;

  public Uri insert(Uri collection, ContentValues values) {
    calls.add("insert " + collection + " " + values);
    if (refuseInserts) return null;
    return Uri.parse("content://media/item/" + (next++) + "/" + values.getAsString("_display_name"));
  }

  public OutputStream openOutputStream(Uri item) throws FileNotFoundException {
    File file = fileOf(item);
    final long limit = failWritesAfter;
    return new FileOutputStream(file) {
      private long written = 0;

      @Override
      public void write(byte[] b, int off, int len) throws IOException {
        if (limit >= 0 && written + len > limit) throw new IOException("no space left on device");
        written += len;
        super.write(b, off, len);
      }
    };
  }

  public int update(Uri item, ContentValues values, String where, String[] args) {
    calls.add("update " + item + " " + values);
    return refuseUpdates ? 0 : 1;
  }

  public int delete(Uri item, String where, String[] args) {
    calls.add("delete " + item);
    fileOf(item).delete();
    return 1;
  }

  private File fileOf(Uri item) {
    String text = item.toString();
    return new File(root, text.substring(text.lastIndexOf('/') + 1));
  }
}
