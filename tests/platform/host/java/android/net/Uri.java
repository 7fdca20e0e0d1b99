package android.net;

import android.os.Parcelable;

/** A desktop stand-in: a URI's text. */
public class Uri implements Parcelable {
  private final String text;

  private Uri(String text) {
    this.text = text;
  }

  public static Uri fromParts(String scheme, String ssp, String fragment) {
    return new Uri(scheme + ":" + ssp + (fragment == null ? "" : "#" + fragment));
  }

  public static Uri parse(String text) {
    return new Uri(text);
  }

  @Override
  public String toString() {
    return text;
  }
}
