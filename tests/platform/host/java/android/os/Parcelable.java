package android.os;

/** A desktop stand-in: what an intent's extras may carry besides text. */
public interface Parcelable {}
