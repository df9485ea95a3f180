// Services of neighbouring subsystems, installed by their owners.
#include "window/services.h"

namespace {
WindowServices gServices{};
int32_t gBackupTicks = 0;
}  // namespace

void mySetWindowServices(const WindowServices* services)
{
    gServices = services ? *services : WindowServices{};
}

const WindowServices& myWindowServices() { return gServices; }

int32_t& myAutoBackupTicks() { return gBackupTicks; }
