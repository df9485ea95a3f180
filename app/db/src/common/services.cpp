// Late-bound services of later subsystems, installed by their owners.
#include "db/services.h"

namespace kv::db {
namespace {
FigureServices gServices{};
}  // namespace

void setFigureServices(const FigureServices* services) { gServices = services ? *services : FigureServices{}; }

const FigureServices& figureServices() { return gServices; }

int32_t serviceTextCorners(const double* textElement, double* corners)
{
    return gServices.textCorners ? gServices.textCorners(textElement, corners) : 1;
}

int32_t serviceIntOption(int32_t number, int32_t* value)
{
    return gServices.intOption ? gServices.intOption(number, value) : 1;
}

}  // namespace kv::db
