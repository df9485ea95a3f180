// The text and annotation geometry bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the generator, graphics and figure-store entries of the text
// geometry and the label and grid generators, and its shell services.
void bindAnnotation();
}  // namespace klvstart
