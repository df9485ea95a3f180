// The start routine of attributes and memos (subsystem 43).
#pragma once

namespace kv::attributes {

// Installs what the subsystem provides into AttributesApi: nothing is built yet.
void start();

}  // namespace kv::attributes
