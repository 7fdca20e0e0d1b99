package android.content;

import java.util.Map;
import java.util.TreeMap;

/** A desktop stand-in: named column values, listed in name order. */
public final class ContentValues {
  private final Map<String, Object> values = new TreeMap<>();

  public void put(String key, String value) {
    values.put(key, value);
  }

  public void put(String key, Integer value) {
    values.put(key, value);
  }

  public String getAsString(String key) {
    Object value = values.get(key);
    return value == null ? null : value.toString();
  }

  @Override
  public String toString() {
    return values.toString();
  }
}
