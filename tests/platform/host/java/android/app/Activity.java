package android.app;

import android.content.ContentResolver;
import android.content.Context;
import android.content.Intent;
import com.lumora.PermissionRequests;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * A desktop stand-in for the host activity in the permission and sharing tests: it keeps the
 * granted permissions, records the requests and the activities started, and answers a request
 * when the test says so, through the helper a real activity forwards its results to.
 */
public class Activity extends Context {
  public final Set<String> granted = new HashSet<>();
  public final List<String> calls = new ArrayList<>();
  public final ContentResolver resolver = new ContentResolver();
  public Intent lastStarted;

  @Override
  public ContentResolver getContentResolver() {
    return resolver;
  }

  public void runOnUiThread(Runnable action) {
    calls.add("on the UI thread");
    action.run();
  }

  public int checkSelfPermission(String permission) {
    return granted.contains(permission) ? 0 : -1;
  }

  public void requestPermissions(String[] permissions, int requestCode) {
    calls.add("request " + String.join(",", permissions) + " " + requestCode);
  }

  @Override
  public String getPackageName() {
    return "com.company.product";
  }

  public void startActivity(Intent intent) {
    lastStarted = intent;
    calls.add("start " + intent.getAction() + " " + intent.getData());
  }

  /** The person's answer to the dialog, as the system reports it. */
  public void answer(String permission, boolean grant) {
    if (grant) granted.add(permission);
    PermissionRequests.onRequestPermissionsResult(
        PermissionRequests.REQUEST_CODE, new String[] {permission}, new int[] {grant ? 0 : -1});
  }

  /** Every call so far, one per line, and forgets them. */
  public String takeCalls() {
    String all = String.join("\n", calls);
    calls.clear();
    return all;
  }
}
