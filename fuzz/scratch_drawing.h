// Shared by the fuzz entries that read records of one drawing: a scratch
// drawing in a folder of its own, opened once for the process and left open.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"

namespace fuzzsupport {

inline std::string& drawingFolder()
{
    static std::string folder;
    return folder;
}

inline void removeDrawingFiles()
{
    std::remove((drawingFolder() + "/d.mst").c_str());
    std::remove((drawingFolder() + "/d.wrk").c_str());
    rmdir(drawingFolder().c_str());
}

// The drawing's files in a new folder from a mkdtemp pattern such as
// "kvfuzz-db-XXXXXX" (removed at exit), the drawing open and current
// and its first work record made; false when the kernel refuses it.
inline bool openScratchDrawing(const char* pattern)
{
    drawingFolder() = scratchFolder(pattern);
    std::atexit(removeDrawingFiles);
    m_a1SetSlotCount(200);
    m_a2sdbver(1);
    const std::string base = drawingFolder() + "/d";
    int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
    if (m_aicopn0((base + ".mst").c_str(), "OI", "INTO", &master) != 0) return false;
    if (m_aicopn0((base + ".wrk").c_str(), "OI", "INTO", &work) != 0) return false;
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) return false;
    m_a2xvcb(id, &previous);
    return m_a4cwk(&first) == 0;
}

// Ends an open drawing without saving it: its records dropped, then the
// drawing made current for its close.
inline void closeDrawing(int32_t id)
{
    m_a4smod(0, 1);
    m_a4aclr();
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
}

}  // namespace fuzzsupport
