package com.lumora;

/**
 * The runtime-permission helper's way back into the module. The host activity forwards its
 * onRequestPermissionsResult here; each permission's answer reaches the module on its main
 * thread in its next frame.
 */
public final class PermissionRequests {
  /** The request code the module asks with; other requests are the host's own. */
  public static final int REQUEST_CODE = 0x4C55;

  private PermissionRequests() {}

  public static void onRequestPermissionsResult(
      int requestCode, String[] permissions, int[] grantResults) {
    if (requestCode != REQUEST_CODE || permissions == null || grantResults == null) return;
    for (int i = 0; i < permissions.length && i < grantResults.length; ++i) {
      // PackageManager.PERMISSION_GRANTED is 0.
      answer(permissions[i], grantResults[i] == 0);
    }
  }

  /** One answer; any thread. */
  public static native void answer(String permission, boolean granted);
}
