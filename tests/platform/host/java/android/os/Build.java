package android.os;

/** A desktop stand-in: the device's API level, which a test sets. */
public final class Build {
  private Build() {}

  public static final class VERSION {
    public static int SDK_INT = 30;

    private VERSION() {}
  }
}
