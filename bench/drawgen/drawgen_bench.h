// Shared set-up of the drawing-generation benchmarks: a scratch database on
// two files and the solid library's services as the program binds them.
#pragma once
#include <cstdint>
#include <string>

#include "db/relations.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "solid/services.h"

namespace drawgenbench {

// A scratch database on stem.mst / stem.wrk, current after the open; 0 when
// refused.
inline int32_t openDb(const std::string& stem)
{
    m_a2sdbver(1);
    int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master) != 0) return 0;
    if (m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work) != 0) return 0;
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) return 0;
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) return 0;
    b4DbInit();
    return id;
}

inline void closeDb(int32_t id)
{
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
}

inline void bindSolidServices()
{
    SolidServices solid{};
    solid.agExpand = agExpand;
    solid.agBoxElements2 = agBoxElements2;
    solid.agBoxElements3 = agBoxElements3;
    solid.agGetIntOption = agGetIntOption;
    solid.agSetIntOption = agSetIntOption;
    a8SetSolidServices(&solid);
}

}  // namespace drawgenbench
