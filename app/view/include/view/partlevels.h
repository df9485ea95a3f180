// How deep parts may lie inside parts for a view window to draw them: the
// part-group display keeps one level for each, and a placement nested
// deeper draws nothing of its top part. Importers refuse deeper nestings.
#pragma once
#include <cstdint>

namespace kv::view {

constexpr int32_t kShownPartLevels = 20;

}  // namespace kv::view
