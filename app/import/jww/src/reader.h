// Inside the library: the reader's remembered classes and version, back at
// their start with the frame's reset.
#pragma once

namespace kv::jww {
void resetReader();
}  // namespace kv::jww
