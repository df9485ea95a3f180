// The start routine of the planar loops: the entries the solid kernels fill
// in the tables of others.
#pragma once
#include "hlwaz/export.h"

KV_BEGIN_C

// Points the window layer's entry for local 2D streams at a8Stream2Back and
// binds the figure store's plane check and outline areas.
KV_EXPORT void a8StartPlanarLoops(void);

KV_END_C
