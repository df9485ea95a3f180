// Fuzz entry point: the frame parts of a drawing-frame database as
// cwListFrameParts reads them. The input makes a scratch database: byte 0
// the names' buffer in tens of bytes (up to 1000), byte 1 the most parts
// asked for, then parts of class "図面枠", each a length byte and that many
// name bytes (a length of 255: a damaged id in the class's list instead).
// The listing never writes past its buffer, every name it gives lies inside
// it and ends there, it never gives more parts than asked for, and the
// current database is given back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "layers/services.h"
#include "layers/sheetcommands.h"
#include "parts/api.h"

namespace {

struct Database {
    std::string dir;
    int32_t id = 0;
    explicit Database(const std::string& folder) : dir(folder)
    {
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0;
        m_aicopn0((dir + "/d.mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((dir + "/d.wrk").c_str(), "OI", "INTO", &work);
        m_a2init(&id, master, work);
        m_a2open(id, "M", 0);
        int32_t previous = 0, first = 0;
        m_a2xvcb(id, &previous);
        m_a4cwk(&first);
    }
    ~Database()
    {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
        m_a4rtrm();
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        m_a2term(id);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        std::filesystem::remove_all(dir);
    }
};

int32_t gClass = 0;

void run(const uint8_t* data, size_t size)
{
    const int32_t capacity = std::min<int32_t>(1000, 10 * data[0]);
    const int32_t max = std::min<int32_t>(100, data[1]);
    m_a4ck(&gClass);
    std::vector<int32_t> damaged;
    for (size_t at = 2; at < size;) {
        const uint8_t length = data[at++];
        int32_t part = 0;
        m_a4ck(&part);
        m_a4l(gClass, 16, part, 15);
        if (length == 255) {
            damaged.push_back(part);
            continue;
        }
        const size_t n = std::min<size_t>(length, size - at);
        if (n > 0) m_a5pnam(part, reinterpret_cast<const char*>(data + at), static_cast<int32_t>(n));
        at += n;
    }
    // Freed after every link is made: the class's list then names records that are gone.
    for (const int32_t part : damaged) m_a4finf(part);
    PartsApi parts = kv::parts::api();
    parts.abFindClassInSlot = [](const char*, int32_t, int32_t, int32_t* cls) {
        *cls = gClass;
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&parts);
    // The buffer sits inside a larger one whose guard bytes must stay.
    std::vector<char> guarded(static_cast<size_t>(capacity) + 64, '\x5A');
    char* names = guarded.data() + 32;
    std::vector<char*> pointers(101, nullptr);
    std::vector<int32_t> ids(101, 0);
    int32_t before = 0, after = 0, n = -1;
    m_a2qvcb(&before);
    const int32_t r = cwListFrameParts(names, capacity, pointers.data(), ids.data(), max, &n);
    m_a2qvcb(&after);
    kv::lateTable<PartsApi>().install(nullptr);
    if (after != before) __builtin_trap();
    for (size_t i = 0; i < 32; ++i)
        if (guarded[i] != '\x5A' || guarded[guarded.size() - 1 - i] != '\x5A') __builtin_trap();
    if (r != 0 && r != 1 && r != 2) __builtin_trap();
    if (n < 0 || n > max) __builtin_trap();
    for (int32_t i = 0; i < n; ++i) {
        const char* p = pointers[static_cast<size_t>(i)];
        if (p < names || p >= names + capacity) __builtin_trap();
        if (std::memchr(p, '\0', static_cast<size_t>(names + capacity - p)) == nullptr) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    std::string pattern = kvfuzz::workPath("kvfuzz-frames-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 0;
    {
        Database db(pattern);
        run(data, size);
    }
    return 0;
}
