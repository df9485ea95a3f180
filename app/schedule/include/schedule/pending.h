// The schedule's special-task routines in one include.
#pragma once
#include "schedule/display.h"
#include "schedule/frames.h"
#include "schedule/lighttasks.h"
#include "schedule/sounds.h"
#include "schedule/playback.h"
#include "schedule/taskprops.h"
#include "schedule/viewpoints.h"
