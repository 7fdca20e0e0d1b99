package android.content;

import android.net.Uri;
import android.os.Parcelable;
import java.util.Map;
import java.util.TreeMap;

/** A desktop stand-in holding an intent's action, data, type, extras and flags. */
public class Intent {
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
  public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
  public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
  public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
  public static final int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;

  private String action;
  private Uri data;
  private String type;
  private int flags;
  private final Map<String, Object> extras = new TreeMap<>();

  public Intent() {}

  public Intent(String action) {
    this.action = action;
  }

  public static Intent createChooser(Intent target, CharSequence title) {
    Intent chooser = new Intent(ACTION_CHOOSER);
    chooser.extras.put(EXTRA_INTENT, target);
    chooser.extras.put(EXTRA_TITLE, title == null ? null : title.toString());
    return chooser;
  }

  public Intent setAction(String action) {
    this.action = action;
    return this;
  }

  public Intent setData(Uri data) {
    this.data = data;
    return this;
  }

  public Intent setType(String type) {
    this.type = type;
    return this;
  }

  public Intent putExtra(String name, String value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, Parcelable value) {
    extras.put(name, value);
    return this;
  }

  public Intent addFlags(int flags) {
    this.flags |= flags;
    return this;
  }

  public String getAction() {
    return action;
  }

  public Uri getData() {
    return data;
  }

  /** Action, type, flags and extras on one line (nested intents in brackets). */
  public String describe() {
    StringBuilder text = new StringBuilder(action).append(" type=").append(type);
    text.append(" flags=").append(flags);
    for (Map.Entry<String, Object> e : extras.entrySet()) {
      Object v = e.getValue();
      text.append(' ').append(e.getKey()).append('=');
      text.append(v instanceof Intent ? "[" + ((Intent) v).describe() + "]" : String.valueOf(v));
    }
    return text.toString();
  }
}
