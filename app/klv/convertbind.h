// The display conversion of elements bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's entries the conversion reaches through (the
// extension hook) and the entries of other tables it answers.
void bindConversion();
}  // namespace klvstart
