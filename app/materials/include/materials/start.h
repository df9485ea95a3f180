// The start routine of materials, textures, lights and ray-tracing output
// (subsystem 35).
#pragma once

namespace kv::materials {

// Installs what the subsystem provides into MaterialsApi (materials/api.h)
// and the tables it sees, at start-up.
void start();

}  // namespace kv::materials
