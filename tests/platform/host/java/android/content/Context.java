package android.content;

/** A desktop stand-in: what the module's Java helpers ask of their context. */
public abstract class Context {
  public abstract ContentResolver getContentResolver();

  public abstract String getPackageName();
}
