#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A font file known by name and path; the renderer rasterises it.
class Font final : public DataAsset {
 public:
  static void Describe(TypeBuilder<Font>& t);

  std::string fontName;
  std::string path;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The text settings shared by UI text and world-space text.
struct TextStyle {
  static void Describe(TypeBuilder<TextStyle>& t);

  Ref<Font> font;
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool richText = true;
};

// A label inside a canvas.
class Text final : public Graphic {
 public:
  static void Describe(TypeBuilder<Text>& t);

  std::string text;
  TextStyle style;
};

// A label placed in the scene (not in a canvas), facing along its transform.
class WorldText final : public Component {
 public:
  static void Describe(TypeBuilder<WorldText>& t);

  std::string text;
  TextStyle style;
  Color color = Color::White();
};

}  // namespace lumora::engine
