/*
 * Checks a preference store kept in memory whose saved state can be handed to a simulated next
 * run. Each test changes values, calls Save at a chosen moment, then reads a second store obtained
 * from Restarted, which begins from the last successful save and not from the live values.
 */
#include "engine/services/memory_preferences.h"

#include <gtest/gtest.h>

namespace lumora::engine {
namespace {

TEST(MemoryPreferencesTest, ARestartKeepsOnlyWhatWasSaved) {
  MemoryPreferences prefs;
  prefs.SetString("kept", "yes");
  prefs.SetInt("n", 1);
  ASSERT_TRUE(prefs.Save());
  prefs.SetInt("n", 2);
  prefs.SetFloat("unsaved", 1.0f);
  prefs.DeleteKey("kept");
  EXPECT_TRUE(prefs.hasUnsavedChanges());

  const auto restarted = prefs.Restarted();
  EXPECT_EQ(restarted->GetString("kept"), "yes");
  EXPECT_EQ(restarted->GetInt("n"), 1);
  EXPECT_FALSE(restarted->HasKey("unsaved"));
  EXPECT_FALSE(restarted->hasUnsavedChanges());
  EXPECT_EQ(restarted->GetInt("kept", 7), 7) << "read as another kind";
}

TEST(MemoryPreferencesTest, FailedSavesKeepTheChangesPending) {
  MemoryPreferences prefs;
  // A refused save must leave the saved state untouched, so the restart sees no n. The change
  // stays pending and goes out with the next save that works.
  prefs.SetFailSaves(true);
  prefs.SetInt("n", 1);
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.lastError().empty());
  EXPECT_FALSE(prefs.Restarted()->HasKey("n"));
  prefs.SetFailSaves(false);
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(prefs.lastError().empty());
  EXPECT_EQ(prefs.Restarted()->GetInt("n"), 1);
  // Save ran twice, but only the one that succeeded is counted.
  EXPECT_EQ(prefs.saveCount(), 1);
}

TEST(MemoryPreferencesTest, DeleteAllThenSave) {
  MemoryPreferences prefs;
  prefs.SetInt("a", 1);
  prefs.Save();
  prefs.DeleteAll();
  prefs.SetInt("b", 2);
  prefs.Save();
  const auto restarted = prefs.Restarted();
  EXPECT_FALSE(restarted->HasKey("a"));
  EXPECT_EQ(restarted->GetInt("b"), 2);
}

}  // namespace
}  // namespace lumora::engine
