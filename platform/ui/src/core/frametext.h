// Texts the core draws itself (captions, the message box), kept in one file
// so that the rest of the core does not depend on the drawing layer.
#pragma once
#include <cstdint>
#include <string>

#include "kvui/surface.h"
#include "kvui/window.h"

namespace kvui::core {

// area in surface pixels; colorRef 0x00BBGGRR.
void drawCaptionText(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef);
void drawLabel(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef);
// Word-wrapped text; a word wider than the area is broken where it meets the edge.
void drawParagraph(Surface& surface, const Rect& area, const std::string& text, uint32_t colorRef);
// The width and height that drawParagraph's text takes when wrapped at maxWidth.
Size paragraphExtent(const std::string& text, int maxWidth);

}  // namespace kvui::core
