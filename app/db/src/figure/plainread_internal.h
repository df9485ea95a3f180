// The composite reader's shortcut for a figure of one whole element, which
// tests turn off to compare it with the general reader word for word.
#pragma once

namespace kv::db {

// On from the start.
void setPlainCompositeShortcut(bool on);

}  // namespace kv::db
