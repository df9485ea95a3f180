// Entries whose owners were built after the earlier tidy bindings: the text
// display's default face for the figure settings.
#pragma once

namespace klvstart {
// Called last by start(), after bindTidy3.
void bindTidy4();
}  // namespace klvstart
