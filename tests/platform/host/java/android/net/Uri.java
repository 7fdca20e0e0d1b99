package android.net;

/** A desktop stand-in: a scheme, a scheme-specific part and a fragment. */
public class Uri {
  private final String text;

  private Uri(String text) {
    this.text = text;
  }

  public static Uri fromParts(String scheme, String ssp, String fragment) {
    return new Uri(scheme + ":" + ssp + (fragment == null ? "" : "#" + fragment));
  }

  @Override
  public String toString() {
    return text;
  }
}
