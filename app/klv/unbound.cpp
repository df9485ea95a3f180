// The listings of every late-bound table the program holds: what the start-up
// leaves on its defaults and what it bound where.
#include "services.h"

#include "hlwaz/latebound.h"

namespace klvstart {

std::vector<std::string> unboundEntries() { return kv::lateUnboundLines(); }

std::vector<std::string> bindings() { return kv::lateBindingLines(); }

}  // namespace klvstart
