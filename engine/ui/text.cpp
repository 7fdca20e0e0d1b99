/*
 * Names the members of the font, style and label types for the type builder; UI text takes its
 * colour and other shared members from the graphic base, while world text is a plain component and
 * has to list its own colour.
 */
#include "engine/ui/text.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {

void Font::Describe(TypeBuilder<Font>& t) {
  t.field("fontName", &Font::fontName).field("path", &Font::path);
}

void TextStyle::Describe(TypeBuilder<TextStyle>& t) {
  t.field("font", &TextStyle::font)
      .field("fontSize", &TextStyle::fontSize)
      .field("alignment", &TextStyle::alignment)
      .field("lineSpacing", &TextStyle::lineSpacing)
      .field("richText", &TextStyle::richText);
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.base<Graphic>().field("text", &Text::text).field("style", &Text::style);
}

void WorldText::Describe(TypeBuilder<WorldText>& t) {
  t.field("text", &WorldText::text)
      .field("style", &WorldText::style)
      .field("color", &WorldText::color);
}

}  // namespace lumora::engine
