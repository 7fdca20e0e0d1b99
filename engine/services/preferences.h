#pragma once

#include <string>
#include <string_view>

namespace lumora::engine {

// The key-value preferences store: strings, ints and floats by key. A change is visible to
// every reader at once; Save() makes all changes so far durable together, or none of them.
// Reading a key as a kind it was not stored as gives the fallback, as does a missing key.
class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
  virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;

  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // False when the changes could not be made durable; lastError() says why. They stay
  // pending, visible to readers, and the next Save tries again.
  virtual bool Save() = 0;
  virtual const std::string& lastError() const = 0;
};

}  // namespace lumora::engine
