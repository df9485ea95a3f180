// Services of neighbouring subsystems, installed by their owners.
#include "window/services.h"
#include "layerstate.h"

using kv::window::layerState;

void mySetWindowServices(const WindowServices* services)
{
    layerState().services = services ? *services : WindowServices{};
}

const WindowServices& myWindowServices() { return layerState().services; }

int32_t& myAutoBackupTicks() { return layerState().backupTicks; }
