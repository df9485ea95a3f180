// Set-up of the hatching tests: the generator fixture (kind tables read,
// the shape-list dispatchers installed) with the planar loops bound to the
// engine's boxes and outlines (as klv binds them), hatch mode 1, no source
// tag, the view scale 1 and the print switch off.
#pragma once
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/hatching.h"
#include "graphics/linehooks.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"
#include "solidgen_gens_fixture.h"

namespace solidgentest {

inline double fl(float lo, int32_t hi = 0)
{
    double w = kv::db::intPair(0, hi);
    kv::db::setLowFloat(&w, lo);
    return w;
}
inline double fpair(float lo, float hi)
{
    double w = fl(lo);
    kv::db::setHighFloat(&w, hi);
    return w;
}
inline double iv(int32_t lo, int32_t hi) { return kv::db::intPair(lo, hi); }

class HatchFixture : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        savedSolid_ = kv::solid::services();
        SolidServices s = savedSolid_;
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, agOutlineToPolyline);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline2d, agOutlineToPolyline2d);
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
        a8SetSolidServices(&s);
        agHatchMode = 1;
        agSourceTag = 0;
        agOptions.reals[11] = 1;  // real option 111
        ajdhatPrintSwitch = 0;
    }
    void TearDown() override
    {
        ajdhatPrintSwitch = 0;
        agHatchMode = 0;
        agSourceTag = 0;
        a8SetSolidServices(&savedSolid_);
        setGraphicsServices(nullptr);
        kv::graphics::setLineDrawHooks(nullptr);
        Generators::TearDown();
    }
    SolidServices savedSolid_{};
};

}  // namespace solidgentest
