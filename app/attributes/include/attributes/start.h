// The start routine of attributes and memos (subsystem 43).
#pragma once

namespace kv::attributes {

// Installs the subsystem's routines into AttributesApi.
void start();

}  // namespace kv::attributes
