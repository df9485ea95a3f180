// The desktop's sound device (libsndfile and PulseAudio).
#pragma once
#include <memory>

#include "kvui/sound.h"

namespace kvui::desktop {
std::unique_ptr<SoundDevice> makeSoundDevice();
}  // namespace kvui::desktop
