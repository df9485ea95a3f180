// Where the process layer keeps its shared state, and how it names it.
//
// Everything is private to the user: the registry folder is the user's runtime
// folder ($XDG_RUNTIME_DIR/kelvane, else /tmp/kelvane-<uid>), created 0700 and
// refused when it is not a real folder owned by the user with no access for
// others; shared-memory objects are named "/kv.<uid>.<name>".
//
// A process may move into a scope of its own (a fresh private folder): its
// registry lives there and its shared-memory names carry a token of that
// folder, so that unrelated runs (parallel tests) never meet.
#pragma once
#include <string>
#include <string_view>
#include "kvipc/api.h"

namespace kvipc {

// The registry folder, resolved and checked on first use; empty when it
// cannot be made private to the user.
KVIPC_API std::string runtimeFolder();

// Moves this process (and children forked later) into the scope of folder,
// which must be an existing folder of the user with no access for others.
// Call it before anything else of the layer is used. False when refused.
KVIPC_API bool useScope(const std::string& folder);

// The shared-memory object name for a mapping name in the current scope;
// bytes other than letters, digits, '_', '-' and '.' are written as %XX.
KVIPC_API std::string sharedObjectName(std::string_view name);

}  // namespace kvipc
