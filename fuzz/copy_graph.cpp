// Fuzz entry point: the data words the record-copy routines interpret, as a
// drawing file delivers them. A small drawing is built with the kernel (an
// entity owning figures, a composite, an id-carrying figure, a placed
// figure, keyed and ranged alternative sets, a cut-links journal); then the
// input overwrites data words, a few prefix words, the kinds' follow flags
// and the placement parameters, never the kernel's own link chains. The
// walk and the copy into a second drawing, the placements, the journal
// restore and the keyed and ranged edits then run; any status is fine.
//
// Input: byte 0 stages, byte 1 operation, byte 2 walk mode, byte 3 height
// option; bytes 4-15 follow flags (holder fields: owned, follow, link);
// then sections [target byte, word count byte, words]. A word 0x7Exxxxxx
// names record xx of the drawing built here.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/keyededit.h"
#include "db/kindtables.h"
#include "db/placement.h"
#include "db/recordcopy.h"
#include "db/relations.h"
#include "db/services.h"
#include "dbkernel_support.h"
#include "kvsys/debugout.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"

namespace {

constexpr int32_t kHolder = 210, kPlaced = 213, kDistanceText = 148, kArc = 11;

std::string gDir;
int32_t gWork = 0;

struct Kind {
    int32_t code;
    std::vector<std::vector<int32_t>> fields;          // position, partner, kind, delete, owned, follow, link
    std::vector<std::pair<int32_t, int32_t>> reals;   // position, type
};

void installKinds(const uint8_t* flags)
{
    auto t = std::make_unique<ElementKindTables>();
    std::memset(t.get(), 0, sizeof *t);
    const auto flag = [&](int i) { return static_cast<int32_t>(static_cast<int8_t>(flags[i])); };
    const Kind kinds[] = {
        {kHolder,
         {{5, 0, 1, 1, flag(0), flag(1), flag(2)},
          {6, 8, 1, 0, flag(3), flag(4), flag(5)},
          {8, 60, 1, 0, flag(6), flag(7), flag(8)}},
         {}},
        {kDistanceText, {{3, 0, 0, 0, flag(9), flag(10), flag(11)}}, {{5, 0}}},
        {1, {{1, 0, 0, 0, 0, 0, 0}}, {{7, 3}}},
        {kPlaced, {{23, 0, 0, 0, 0, 0, 0}}, {{5, 1}, {7, 1}, {9, 1}, {11, 2}, {13, 2}, {15, 2}, {17, 5}, {19, 5}, {21, 5}}},
        {kArc, {{17, 0, 0, 0, 0, 0, 0}}, {{11, 1}, {13, 1}, {15, 1}}},
    };
    int32_t field = 1, real = 1;
    for (const Kind& k : kinds) {
        const int32_t first = field;
        for (const auto& f : k.fields) {
            t->fieldPosition[field - 1] = f[0];
            t->fieldPartner[field - 1] = f[1];
            t->fieldKind[field - 1] = f[2];
            t->fieldDeleteFollow[field - 1] = f[3];
            t->fieldOwned[field - 1] = f[4];
            t->fieldCopyFollow[field - 1] = f[5];
            t->fieldCopyLink[field - 1] = f[6];
            ++field;
        }
        t->fieldRange[k.code - 1][0] = first;
        t->fieldRange[k.code - 1][1] = field - 1;
        if (k.reals.empty()) continue;
        const int32_t firstReal = real;
        for (const auto& [p, type] : k.reals) {
            t->realPosition[real - 1] = p;
            t->realType[real - 1] = type;
            ++real;
        }
        t->realRange[k.code - 1][0] = firstReal;
        t->realRange[k.code - 1][1] = real - 1;
    }
    kv::db::installKindTables(*t);
}

int32_t openDb(const char* stem)
{
    m_a2sdbver(1);
    int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
    if (m_aicopn0((gDir + "/" + stem + ".mst").c_str(), "OI", "INTO", &master) != 0) return 0;
    if (m_aicopn0((gDir + "/" + stem + ".wrk").c_str(), "OI", "INTO", &work) != 0) return 0;
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) return 0;
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) return 0;
    return id;
}

void closeDb(int32_t id, const char* stem)
{
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    m_a4smod(0, 1);
    m_a4aclr();
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
    std::remove((gDir + "/" + stem + ".mst").c_str());
    std::remove((gDir + "/" + stem + ".wrk").c_str());
}

void removeFolder() { rmdir(gDir.c_str()); }

FigureServices services()
{
    FigureServices s{};
    s.sessionWorkDb = [] { return gWork; };
    return s;
}

bool setUp()
{
    m_adinit();
    fuzzsupport::quietDebugOutput();   // a fatal stop still aborts (fatal_stop.cpp)
    gDir = fuzzsupport::scratchFolder("kvfuzz-copy-XXXXXX");
    std::atexit(removeFolder);
    const FigureServices s = services();
    kv::db::setFigureServices(&s);
    return true;
}

int32_t figure(int32_t code)
{
    int32_t id = 0;
    if (m_a4cd(&id) != 0) return 0;
    m_a4pci1(id, 1);
    m_a4pci2(id, code);
    return id;
}
int32_t record(int32_t type)
{
    int32_t id = 0;
    return m_a4cinf(type, &id) == 0 ? id : 0;
}
void putDoubles(int32_t f, int32_t at, std::initializer_list<double> values)
{
    std::vector<int32_t> words(values.size() * 2);
    std::memcpy(words.data(), values.begin(), values.size() * sizeof(double));
    m_a4pdn(f, at, static_cast<int32_t>(words.size()), words.data());
}

// The drawing the input damages; its records by index.
struct Drawing {
    std::vector<int32_t> ids;
    int32_t e1 = 0, e2 = 0, e3 = 0, holder = 0, owned = 0, ref = 0, comp = 0, dist = 0, placed = 0, arc = 0;
    int32_t keyed = 0, ranged = 0, journal = 0, k1 = 0, k2 = 0, r0 = 0, r1 = 0;
};

Drawing build()
{
    Drawing d;
    d.e1 = record(2);
    d.e2 = record(2);
    d.e3 = record(2);
    d.holder = figure(kHolder);
    d.owned = figure(7);
    d.ref = figure(7);
    m_a4l(d.e1, 5, d.holder, 0);
    m_a4l(d.holder, 5, d.owned, 0);
    m_a4l(d.holder, 6, d.ref, 8);
    d.comp = figure(0);
    m_a4pc(d.comp, 12, 2);
    m_a4pc(d.comp, 13, 0);
    const int32_t words[] = {1, 2, 3, 4, d.ref, d.owned};
    m_a4pdn(d.comp, 1, 6, words);
    m_a4l(d.e1, 6, d.comp, 0);
    d.dist = figure(kDistanceText);
    const int32_t distWords[] = {0, 0, 0, 0, d.owned, 0};
    m_a4pdn(d.dist, 1, 6, distWords);
    m_a4l(d.e1, 13, d.dist, 0);
    d.placed = figure(kPlaced);
    putDoubles(d.placed, 5, {1, 1, 1, 0, 0, 1, 1, 1, 1});
    m_a4l(d.e2, 5, d.placed, 0);
    d.arc = figure(kArc);
    putDoubles(d.arc, 11, {0, 0, 2, 0, 0, 0});
    m_a4l(d.e2, 6, d.arc, 0);
    d.k1 = figure(7);
    d.k2 = figure(7);
    const int32_t c1[] = {1, 1}, c2[] = {1, 2};
    b4kl3(d.e2, 13, c1, 2, d.k1, 0);
    b4kl3(d.e2, 13, c2, 2, d.k2, 0);
    d.keyed = m_a4sf1(d.e2, 13);
    d.r0 = figure(7);
    d.r1 = figure(7);
    m_a4l(d.e3, 5, d.r0, 0);
    const int32_t entry[] = {10, 20, 1, 2, 101};
    b4RangePut(d.e3, 5, entry, d.r1, 0);
    d.ranged = m_a4sf1(d.e3, 5);
    m_a4l(d.e1, 8, d.e3, 7);
    d.journal = record(11);
    const int32_t quads[] = {d.e2, 7, d.e1, 8};
    if (d.journal) m_a4pdn(d.journal, 1, 4, quads);
    d.ids = {d.e1, d.e2, d.e3, d.holder, d.owned, d.ref, d.comp, d.dist, d.placed, d.arc,
             d.keyed, d.ranged, d.journal, d.k1, d.k2, d.r0, d.r1};
    return d;
}

int32_t mapped(const Drawing& d, int32_t w)
{
    if ((static_cast<uint32_t>(w) >> 24) != 0x7E) return w;
    return d.ids[static_cast<size_t>(w & 0xFF) % d.ids.size()];
}

bool usable(int32_t id) { return id > 0 && m_a4vc(id) != 0; }

// Applies the sections of the input; the placement parameters are kept.
void damage(const Drawing& d, const uint8_t* data, size_t size, std::vector<double>& prm)
{
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t target = data[at];
        const size_t count = data[at + 1];
        at += 2;
        const size_t n = std::min(count, (size - at) / 4);
        std::vector<int32_t> w(n);
        if (n > 0) std::memcpy(w.data(), data + at, n * 4);
        at += n * 4;
        for (int32_t& x : w) x = mapped(d, x);
        if (n == 0) continue;
        const int32_t k = static_cast<int32_t>(n);
        switch (target % 12) {
        // Data words 1-3 of a figure are its place in a chain: left alone.
        case 0: if (usable(d.comp)) m_a4pdn(d.comp, 4, k, w.data()); break;
        case 1: if (usable(d.dist)) m_a4pdn(d.dist, 4, k, w.data()); break;
        case 2: if (usable(d.placed)) m_a4pdn(d.placed, 5, k, w.data()); break;
        case 3: if (usable(d.arc)) m_a4pdn(d.arc, 11, k, w.data()); break;
        case 4:   // keyed set: lengths, conditions and member words
            if (usable(d.keyed)) m_a4pdn(d.keyed, 1, k, w.data());
            break;
        case 5:
            if (usable(d.ranged)) m_a4pdn(d.ranged, 1, k, w.data());
            break;
        case 6:
            if (usable(d.journal)) m_a4pdn(d.journal, 1, k, w.data());
            break;
        case 7:   // the composite's entry form and parts
            if (usable(d.comp)) {
                m_a4pc(d.comp, 12, w[0]);
                if (n > 1) m_a4pc(d.comp, 13, w[1]);
            }
            break;
        case 8:   // a figure's code
            if (const int32_t f = d.ids[static_cast<uint32_t>(w[0]) % d.ids.size()]; n > 1 && usable(f) && m_a4gcc(f) == 10)
                m_a4pci2(f, w[1]);
            break;
        case 9:   // data size of a set or the journal
            if (n > 1) {
                const int32_t id = std::array{d.keyed, d.ranged, d.journal, d.comp}[size_t(w[0]) & 3];
                if (usable(id) && w[1] >= (id == d.comp ? 3 : 0) && w[1] < 4096) m_a4pdsz(id, w[1]);
            }
            break;
        case 10:   // placement parameters
            for (size_t i = 0; i + 1 < n && i / 2 < prm.size(); i += 2) std::memcpy(&prm[i / 2], &w[i], 8);
            break;
        case 11:
            if (usable(d.holder)) m_a4pdn(d.holder, 4, std::min(k, 1), w.data());
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16 || size > 65536) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    const uint8_t stages = data[0];
    const int32_t op = 1 + data[1] % 4;
    const int32_t mode = 1 + data[2] % 3;
    installKinds(data + 4);
    a5ScaleZSet(data[3] & 1);

    // Every input starts the kernel afresh, as a test does: its tables of
    // files and slots would otherwise fill over a long replay.
    m_a1SetSlotCount(200);
    gWork = openDb("w");
    const int32_t drawing = openDb("d");
    const int32_t target = openDb("t");
    if (gWork == 0 || drawing == 0 || target == 0) std::abort();
    int32_t previous = 0;
    m_a2xvcb(target, &previous);
    b4DbInit();
    m_a2xvcb(drawing, &previous);
    b4DbInit();
    kv::db::resetRelationTables();

    const Drawing d = build();
    std::vector<double> prm = {0.5, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4};
    damage(d, data + 16, size - 16, prm);

    if (stages & 1) {   // the walk and the copy into the target
        a5CopySetDbs(drawing, target);
        int32_t out = 0;
        b4CopyWithOwned(&d.e1, 1, &out);
        a5CopySetDbs(0, 0);
        m_a2xvcb(drawing, &previous);
        int32_t e2 = 0;
        a5CopySetDbs(drawing, target);
        b4CopyEntity(d.e2, &e2);
        a5CopySetDbs(0, 0);
        m_a2xvcb(drawing, &previous);
    }
    if (stages & 2) {   // walk in the given mode, then placement of the queue
        a5CopyBeginLocal();
        const int32_t roots[] = {d.e1, d.e2, d.e3};
        if (a5CopyAddRoots2(roots, 3) == 0 && b4CopyQueue(mode) == 0) {
            a5mv00(op, 0, 1, prm.data());
            a5mvFinish(op, 0, prm.data());
        } else {
            a5CopyUnmark();
        }
        a5CopyEnd();
    }
    if (stages & 4) {   // copy within the drawing, then place the copies
        std::vector<int32_t> out(3);
        const int32_t roots[] = {d.e1, d.e2, d.e3};
        b4CopyThenPlace(op, roots, 3, 1, prm.data(), out.data());
        b4PlaceOwnedOp(op, roots, 3, 1, prm.data());
    }
    if (stages & 8) b4RestoreLinks(d.journal);
    if (stages & 16) {   // keyed edits
        const int32_t c1[] = {1, 1}, c3[] = {2, 2};
        const int32_t extra = figure(7);
        b4kl3(d.e2, 13, c3, 2, extra, 0);
        std::vector<int32_t> ids(8);
        int32_t count = 0;
        b4KeyedRemove(1, d.e2, 13, c1, 2, 0, 0, ids.data(), 8, &count);
        b4KeyedDrop(d.e2, 13, c3, 2, extra, 0);
        b4kdelTwin(d.e2, 13, c1, 2, 0);
    }
    if (stages & 32) {   // ranged edits
        const int32_t entry[] = {30, 40, 1, 2, 102};
        const int32_t extra = figure(7);
        b4RangePut(d.e3, 5, entry, extra, 0);
        int32_t found = 0, words[5] = {};
        b4RangeFind(d.e3, 5, 101, &found, words);
        b4RangeRemove(d.e3, 5, entry, extra, 0);
    }
    if (stages & 64) {
        b4kdel(d.e2, 13, 0, 0);
        b4kdel(d.e3, 5, 0, 0);
    }
    a5CopyEnd();
    a5CopySetDbs(0, 0);
    m_a2xvcb(target, &previous);
    b4DbTerm();
    closeDb(target, "t");
    m_a2xvcb(drawing, &previous);
    b4DbTerm();
    closeDb(drawing, "d");
    kv::db::clearKindTables();
    closeDb(gWork, "w");
    m_aiterm();
    m_a1term();
    m_a1SetSlotCount(0);
    return 0;
}
