// Commands 63 and 65: the points of selected figures (spot heights,
// contour lines) triangulated into a surface, or closed into a terrain
// solid. The figures are chosen with the edit commands' pick loop and
// confirmed with a double click or Enter.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa6/delaunay.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/terrain.h"

namespace {

using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::hooks;
using kv::figgen::solidHooks;

// Length in doubles of each of the three work arrays: room for 600000 spatial points or 900000
// planar ones.
constexpr int32_t kArray = 1800000;
constexpr int32_t kEnter = 13;

struct Buffers {
    double* points = nullptr;
    double* read = nullptr;
    double* expanded = nullptr;
};

// The coordinates of one figure into out (room doubles): 0 and *n; 1 they
// do not fit; 2 the figure cannot be read or gives none.
int32_t coordinates(int32_t key, const Buffers& b, double* out, int32_t room, int32_t* n)
{
    *n = 0;
    int32_t length = 0;
    if (hooks().readFigure(key, b.read, kArray, &length) != 0 || length <= 0) return 2;
    const int32_t code = headerCode32(b.read);
    // A header that counts more doubles than were read is cut to length - 1, so the copies below
    // stay inside what readFigure delivered.
    const int32_t count = std::min(headerCount(b.read), length - 1);
    if (code == 2) {
        if (count < 3) return 2;
        if (room < 3) return 1;
        std::copy(b.read + 1, b.read + 4, out);
        *n = 3;
        return 0;
    }
    if (code <= 8) {
        if (count <= 0) return 2;
        if (count > room) return 1;
        std::copy(b.read + 1, b.read + 1 + count, out);
        *n = count;
        return 0;
    }
    int32_t saved17 = 0;
    agGetIntOption(17, &saved17);
    agSetIntOption(17, 2);
    int32_t w = 0;
    // Option 17 is put back before the status is looked at, so a failing expansion restores it
    // too.
    const int32_t st = agExpand(b.read, length, b.expanded, kArray, &w);
    agSetIntOption(17, saved17);
    agSetIntOption(0, 0);
    if (st != 0 || w <= 0) return 2;
    if (w > room) return 1;
    std::copy(b.expanded, b.expanded + w, out);
    *n = w;
    return 0;
}

// A figure picked twice must not enter the list twice, or build would collect its points twice.
bool selected(int32_t key)
{
    for (int32_t i = 0; i < SourceElementList.count; ++i)
        if (SourceElementList.numbers[i] == key) return true;
    return false;
}

// Restores option 6 and the attribute mode on every return from apnmm, and clears the selection
// marks and the guide. build relies on it, since it changes option 6 without putting it back.
class Scope {
public:
    Scope()
    {
        agGetIntOption(6, &option6_);
        a7GetAttrMode(&attrMode_);
        a7SetAttrMode(1);
    }
    ~Scope()
    {
        agSetIntOption(6, option6_);
        a7SetAttrMode(attrMode_);
        hooks().selClear();
        hooks().guideClear();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    int32_t option6_ = 0, attrMode_ = 0;
};

// Gathers the points of the listed figures end to end in b.points, then makes the record from
// them. Returns 0 with *words set, 1 when room runs out or a generator fails, and 2 when there are
// no points or no result. Figures giving 9, 3 and 12 doubles make used 24, which is 8 points in
// space.
int32_t build(int32_t mode, const Buffers& b, double* buffer, int32_t capacity, int32_t* words)
{
    int32_t used = 0;
    for (int32_t i = 0; i < SourceElementList.count;) {
        int32_t n = 0;
        const int32_t st = coordinates(SourceElementList.numbers[i], b, b.points + used, kArray - used, &n);
        if (st == 1) return 1;
        if (st != 0) {
            // The last entry takes the place of a figure without coordinates and i stays put, so
            // the moved entry is read next: 5, 8, 9 with 8 unreadable becomes 5, 9.
            SourceElementList.numbers[i] = SourceElementList.numbers[--SourceElementList.count];
            continue;
        }
        used += n;
        ++i;
    }
    if (used <= 0) return 2;
    agSetIntOption(6, 1);
    int32_t w = 0;
    if (mode == 3) {
        if (a8TerrainSolid(b.points, used / 3, buffer, capacity, &w) != 0) return 1;
    } else if (FigDimMode == 3) {
        if (a8g001(b.points, used / 3, buffer, capacity, &w) != 0) return 1;
    } else {
        // b.read can take the triangles because the figures' coordinates are already in b.points.
        // Each triangle comes as six doubles, three x, y corners.
        int32_t doubles = 0;
        if (m_a6lg0Ex(b.points, used / 2, b.read, kArray, &doubles) != 0) return 1;
        const int32_t t = doubles / 6;
        // Eight words a triangle, two headers and six coordinates, after one outer header: 2
        // triangles need 17 words. The room is checked before anything is written.
        w = t > 0 ? 8 * t + 1 : 0;
        if (w > capacity) return 1;
        if (t > 0) {
            buffer[0] = makeHeader(10038, 8 * t);
            for (int32_t k = 0; k < t; ++k) {
                double* f = buffer + 1 + 8 * k;
                f[0] = makeHeader(10026, 7);
                f[1] = makeHeader(10008, 6);
                std::copy(b.read + 6 * k, b.read + 6 * k + 6, f + 2);
            }
        }
    }
    if (w <= 0) return 2;
    *words = w;
    return 0;
}

}  // namespace

int32_t apnmm(int32_t mode, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    // The list is shared program state, so entries left in it are dropped first. A failed build
    // empties it again, while a successful one leaves the figures it used.
    SourceElementList.count = 0;
    Scope scope;
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    kv::WorkLevel level("apnmm");
    Buffers b;
    std::vector<int32_t> keys(kApSourceElements);
    if (m_adgwbd(kArray, &b.points) != 0 || m_adgwbd(kArray, &b.read) != 0 || m_adgwbd(kArray, &b.expanded) != 0)
        return m_azerr(10);
    hooks().guideSet(88);
    const auto failed = [&](int32_t status) {
        *words = 0;
        SourceElementList.count = 0;
        return m_azerr(status);
    };
    for (;;) {
        int32_t n = 0;
        s.bwSetGuideTrack(0);
        solidHooks().pickLoop(source, event, keys.data(), kApSourceElements, &n);
        s.bwSetGuideTrack(track);
        hooks().escapeAsCancel(*source, event);
        const int32_t e = *event;
        if (e == 999) return 0;
        if (e == -1 || e == 10) continue;
        if (e == 3 || e == 9) {
            // The first cancel drops the selection and goes on; with nothing selected a cancel
            // ends the command.
            if (SourceElementList.count == 0) return 0;
            hooks().selClear();
            SourceElementList.count = 0;
            continue;
        }
        if (e == 7 || (e == 30 && hooks().eventValue() == kEnter)) {
            if (SourceElementList.count == 0) continue;
            const int32_t st = build(mode, b, buffer, capacity, words);
            if (st != 0) return failed(st);
            return 0;
        }
        if (*source > 0) return 0;
        if ((e == 1 || e == 4) && n > 0) {
            hooks().setOverlayMode(1);
            for (int32_t i = 0; i < std::min(n, int32_t(kApSourceElements)); ++i) {
                const int32_t key = keys[size_t(i)];
                if (key == 0 || selected(key)) continue;
                int32_t got = 0;
                // A trial read: figures that give no coordinates are not selected. What it leaves
                // in b.points is scratch, as build fills the array again from the start.
                if (coordinates(key, b, b.points, kArray, &got) != 0) continue;
                if (SourceElementList.count >= kApSourceElements) break;
                apSourceAdd(key);
                hooks().selAdd(key);
            }
            hooks().setOverlayMode(0);
        }
    }
}
