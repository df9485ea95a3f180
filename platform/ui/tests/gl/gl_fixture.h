// The window system's GL tests take the shared GL window fixture and picture
// comparison of the test helpers.
#pragma once
#include <GL/glu.h>

#include "kvtest/glwindow.h"

namespace kvgltest {
using namespace kvui;
using kvtest::GlWindow;
using kvtest::matchesReference;
}  // namespace kvgltest
