package android.app;

import android.content.Intent;
import com.lumora.PermissionRequests;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * A desktop stand-in for the host activity in the permission tests: it keeps the granted
 * permissions, records the requests and the activities started, and answers a request when
 * the test says so, through the helper a real activity forwards its results to.
 */
public class Activity {
  public final Set<String> granted = new HashSet<>();
  public final List<String> calls = new ArrayList<>();

  public int checkSelfPermission(String permission) {
    return granted.contains(permission) ? 0 : -1;
  }

  public void requestPermissions(String[] permissions, int requestCode) {
    calls.add("request " + String.join(",", permissions) + " " + requestCode);
  }

  public String getPackageName() {
    return "com.company.product";
  }

  public void startActivity(Intent intent) {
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
