// The options of the PLY import, held for the whole run and never saved.
#include "sxf/plyimport.h"

namespace kv::sxf {
namespace {

PlyImportOptions g_options{2, 10.0, 1, 1};

}  // namespace

PlyImportOptions& blpOptions() { return g_options; }
void blpOptionsReset() { g_options = PlyImportOptions{2, 10.0, 1, 1}; }

double blpUnitFactor(int32_t choice)
{
    static constexpr double kFactors[6] = {0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0};
    return choice >= 0 && choice < 6 ? kFactors[choice] : 10.0;
}

}  // namespace kv::sxf
