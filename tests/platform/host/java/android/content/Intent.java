package android.content;

import android.net.Uri;

/** A desktop stand-in holding an intent's action and data. */
public class Intent {
  private String action;
  private Uri data;

  public Intent setAction(String action) {
    this.action = action;
    return this;
  }

  public Intent setData(Uri data) {
    this.data = data;
    return this;
  }

  public String getAction() {
    return action;
  }

  public Uri getData() {
    return data;
  }
}
