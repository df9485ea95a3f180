#include "internal.h"
namespace kv::view {
void resetGestures() {}
}  // namespace kv::view
