package com.company.product;

import android.app.Activity;

/** A stand-in for the engine's player class: it holds the activity the module runs in. */
public class ModulePlayer {
  public static Activity currentActivity;
}
