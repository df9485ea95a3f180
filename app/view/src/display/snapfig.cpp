// The snap figure table. The table keeps handles into its own list of
// blocks, not addresses, so a stale slot can never reach freed memory.
#include "view/snapfig.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "graphics/agoptions.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "qvf/api.h"
#include "view/services.h"

namespace {

constexpr const char* kNames[kSnapFigureSlots] = {"snap1.qvt", "snap2.qvt", "snap3.qvt", "snap4.qvt",
                                                  "snap5.qvt", "snap6.qvt", "popv1.qvt", "popv2.qvt"};
// A path passes the check in aoiset with at most 254 bytes, which leaves one byte of the 255 for a
// terminator.
constexpr size_t kPathSize = 255;

struct Slot {
    int32_t handle = 0;  // 1-based into blocks; 0 none
    int32_t words = 0;
};

// Each block sits behind its own unique_ptr, so growth of the outer vector moves pointers and not
// the doubles. An address handed out by aoSnapFigure therefore stays good until aoisetFree clears
// the blocks.
struct Table {
    Slot slots[kSnapFigureSlots];
    std::vector<std::unique_ptr<std::vector<double>>> blocks;
    double saved112 = 0, saved105 = 0;
    std::string folder;
};
Table& T()
{
    static Table t;
    return t;
}

// The program folder as the file routines take it, with its separator.
std::string folder()
{
    // A folder set through setSnapFolder wins over the program folder. An empty one means none was
    // set.
    std::string f = T().folder.empty() ? kvsys::programFolder() : T().folder;
    f = kvsys::programPath(f);
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

}  // namespace

extern "C" {

// Frees the old figures first, so a second call reloads instead of adding. The result is 0 even
// after a failure, which is reported through kv::fail alone; slots filled before the failure keep
// their figures.
int32_t aoiset(void)
{
    aoisetFree();
    Table& t = T();
    agGetRealOption(112, &t.saved112);
    agGetRealOption(105, &t.saved105);
    std::vector<double> buffer;
    try {
        buffer.resize(kSnapFigureWords);
    } catch (const std::bad_alloc&) {
        kv::fail(1);
        return 0;
    }
    const std::string dir = folder();
    for (int32_t i = 0; i < kSnapFigureSlots; ++i) {
        const std::string path = dir + kNames[i];
        if (path.size() >= kPathSize) continue;  // does not fit the path buffer: as missing
        // A missing file is no error: the probes' own codes do not stay.
        const int32_t saved = azerr;
        FILE* f = nullptr;
        if (m_aicacc(path.c_str(), 0) != 0 || m_aifopn(&f, path.c_str(), "r") != 0 || !f) {
            azerr = saved;
            continue;
        }
        int32_t have = 0;
        const auto read = kv::qvf::api().CETIN;
        if (!read) {
            m_aifcls(f);
            kv::fail(3);
            return 0;
        }
        // Each pass appends behind the doubles already read and asks for no more than the room
        // left. A pass that reports no data ends the file.
        for (;;) {
            int32_t got = 0;
            if (read(f, buffer.data() + have, kSnapFigureWords - have, &got) != 0) {
                m_aifcls(f);
                kv::fail(3);
                return 0;
            }
            if (got <= 0) break;
            have += got;
        }
        m_aifcls(f);
        try {
            // The shared buffer is reused for the next file, so the block takes a copy cut to the
            // doubles read.
            t.blocks.push_back(std::make_unique<std::vector<double>>(buffer.begin(), buffer.begin() + have));
        } catch (const std::bad_alloc&) {
            kv::fail(2);
            return 0;
        }
        // The handle is the block count after the push. With snap1.qvt missing and snap2.qvt read,
        // slot index 1 gets handle 1, so handles need not match slot numbers.
        t.slots[i].handle = static_cast<int32_t>(t.blocks.size());
        t.slots[i].words = have;
    }
    return 0;
}

void aoisetFree(void)
{
    Table& t = T();
    for (Slot& s : t.slots) s = Slot{};
    t.blocks.clear();
}

// Slots count from 1. Null means no figure, while a file that was read but held nothing gives a
// non-null address with *words 0, so callers must test the pointer and the count separately.
const double* aoSnapFigure(int32_t slot, int32_t* words)
{
    if (words) *words = 0;
    if (slot < 1 || slot > kSnapFigureSlots) return nullptr;
    const Slot& s = T().slots[slot - 1];
    if (s.handle <= 0 || s.handle > static_cast<int32_t>(T().blocks.size())) return nullptr;
    if (words) *words = s.words;
    static const double none = 0;
    const std::vector<double>& b = *T().blocks[static_cast<size_t>(s.handle - 1)];
    return b.empty() ? &none : b.data();
}

double aoSnapSavedReal(int32_t option) { return option == 112 ? T().saved112 : option == 105 ? T().saved105 : 0; }

}  // extern "C"

namespace kvview {

// Changes no loaded figure; the folder is used at the next aoiset.
void setSnapFolder(const std::string& f) { T().folder = f; }

}  // namespace kvview
