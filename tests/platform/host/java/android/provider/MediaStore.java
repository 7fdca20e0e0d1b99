package android.provider;

import android.net.Uri;

/** A desktop stand-in: the media store's collections and column names. */
public final class MediaStore {
  private MediaStore() {}

  public interface MediaColumns {
    String DISPLAY_NAME = "_display_name";
    String MIME_TYPE = "mime_type";
    String RELATIVE_PATH = "relative_path";
    String IS_PENDING = "is_pending";
  }

  public static final class Images {
    public static final class Media {
      public static final Uri EXTERNAL_CONTENT_URI =
          Uri.parse("content://media/external/images/media");
    }
  }

  public static final class Video {
    public static final class Media {
      public static final Uri EXTERNAL_CONTENT_URI =
          Uri.parse("content://media/external/video/media");
    }
  }
}
