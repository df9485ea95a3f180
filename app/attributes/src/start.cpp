// The start of attributes and memos: installs the routines the subsystem has built.
// None is built yet.
#include "attributes/start.h"

namespace kv::attributes {

void start() {}

}  // namespace kv::attributes
