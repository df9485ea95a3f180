// Fuzz entry point: a parts-database file as it comes from disk, opened in
// slot 1 read only beside a new drawing, and every part of every class of
// its directory copied into the drawing's internal parts, once keeping and
// once overwriting what the first copy made. The copy follows the part's
// records, its nested parts and their links, so a damaged file must end a
// copy with a status, never the process.
//
// Input: the file's bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "parts/copy.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/config.h"
#include "shell/slots.h"

namespace {

const std::string& folder()
{
    static const std::string dir = [] {
        std::string d = fuzzsupport::scratchFolder("kvfuzz-partscopy-XXXXXX");
        const std::string temp = d + "/TMP/";
        if (std::system(("mkdir -p '" + temp + "'").c_str()) != 0) abort();
        m_adinit();
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) abort();
        return d;
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

// A new drawing as the program makes one, its parts in slot 1.
int32_t openDrawing(const std::string& stem, int32_t* master, int32_t* work)
{
    m_a2sdbver(1);
    int32_t id = 0, previous = 0, first = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", master) != 0) abort();
    if (m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", work) != 0) abort();
    if (m_a2init(&id, *master, *work) != 0 || m_a2open(id, "M", 0) != 0) abort();
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) abort();
    m_a4srmod(1);
    return id;
}

void closeDrawing(int32_t id, const std::string& stem)
{
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    m_a4smod(0, 1);
    m_a4aclr();
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
    std::remove((stem + ".mst").c_str());
    std::remove((stem + ".wrk").c_str());
}

std::vector<int32_t> members(int32_t item)
{
    std::vector<int32_t> out, batch(64);
    int32_t n = 0, cursor = 0, rounds = 0;
    do {
        abListLibraryMembers(item, batch.data(), 64, &n, &cursor);
        for (int32_t i = 0; i < n && i < 64; ++i) out.push_back(batch[size_t(i)]);
    } while (cursor != 0 && ++rounds < 100);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::quietDebugOutput();
    if (size > (1u << 20)) return 0;
    const std::string path = folder() + "/PARTS.klv3", stem = folder() + "/drawing";
    writeFile(path, data, size);
    azerr = 0;
    int32_t master = 0, work = 0;
    const int32_t drawing = openDrawing(stem, &master, &work);
    b1SlotTable().slotCount = 1;
    b1SetSlotDb(1, drawing);
    b1SlotTable().currentSlot = 1;
    if (abSelectDbSlot(1) == 0 && abOpenDbSlot(1, path.data(), static_cast<int32_t>(path.size()), 1) == 0) {
        abSetDbSlot(1);
        const PartsDirCache* c = kv::parts::dirCache(2, 1);
        const int32_t directory = c ? c->directory : 0;
        for (int32_t cls : members(directory)) {
            if (abOpenLibraryItemInSlot(cls, 1) != 0) continue;
            for (int32_t part : members(cls)) {
                int32_t copy = 0;
                abCopyToInternal(part, &copy);
                copy = 0;
                abOverwriteInternal(part, &copy);
                if (abOpenLibraryItemInSlot(cls, 1) != 0) break;
            }
        }
        abCloseDbSlot(1, "CANCEL");
    }
    b1ResetSlots();
    closeDrawing(drawing, stem);
    // The drawing's close leaves its files open, and the kernel holds 100.
    m_aiccls0(work);
    m_aiccls0(master);
    return 0;
}
