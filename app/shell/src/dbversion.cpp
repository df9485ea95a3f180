// The data-version loop, the early conversions at open, and the step from
// version 19 to 20 (and back, for the older-format save) with its stream
// converter of dimension markers.
//
// Invariants
//  - The version is stored after every step that ran, never over a step that
//    could not start.
//  - b1DimMarkerConv never reads or writes outside the stream's *length
//    words, and every set it passes keeps a count that covers its elements
//    when a union inside it is flattened.
#include "parts/api.h"
#include "shell/dbversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/layerupgrade.h"
#include "db/layoutcnv.h"
#include "db/sheetconv.h"
#include "db/sheetupgrade.h"
#include "db/stream.h"
#include "db/upgrade.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "graphics/annotation.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "layers/api.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/namedroots.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/versionhooks.h"

namespace kv::shell {
namespace {

constexpr int32_t kCurrentVersion = 21;

// A key of up to 8 bytes in whole words (padded with NUL): "DBVER   " has
// two, "設定" one.
struct Key {
    int32_t words[2] = {};
    int32_t length = 0;
    explicit Key(const char* bytes)
    {
        const size_t n = std::min<size_t>(std::strlen(bytes), sizeof words);
        std::memcpy(words, bytes, n);
        length = static_cast<int32_t>((n + 3) / 4);
    }
};

int32_t keyedValue(const Key& key, int32_t* length)
{
    *length = 0;
    if (m_a4vc(1) != 1) return 0;
    int32_t value = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key.words, key.length, &value, 1, length) != 0) {
        azerr = saved;
        *length = 0;
        return 0;
    }
    return value;
}

// Steps whose failures are only what they could not convert: they always count as done.
int32_t step10()
{
    b1DBcnv10();
    b1DBcnv10b();
    return 0;
}
int32_t step13()
{
    B0SheetConv13();
    return 0;
}
int32_t step15()
{
    if (const int32_t r = b0RepairCood(); r != 0) return r;
    kv::parts::api().abycb4();
    cwcnv15();
    return 0;
}
int32_t step18()
{
    B0SheetFrames18();
    b0RepairCompanions();
    kv::parts::api().abycb4Twin2();
    b1DBcnv18();
    return 0;
}
int32_t step19() { return b1DBcnv20(0); }

constexpr VersionStep kSteps[] = {
    {6, "a7DBcnv6", a7DBcnv6},
    {7, "b1gtoh", b1gtoh},
    {8, "b1DBcnv8", b1DBcnv8},
    {9, "b1DBcnv9", b1DBcnv9},
    {10, "b1DBcnv10 b1DBcnv10b", step10},
    {11, "arcnv090204", arcnv090204},
    {12, "B0SheetVar12", B0SheetVar12},
    {13, "B0SheetConv13", step13},
    {14, "a7DBcnv14", a7DBcnv14},
    {15, "b0RepairCood abycb4 cwcnv15", step15},
    {16, "a7DBcnv16", a7DBcnv16},
    {17, "a7DBcnv17", a7DBcnv17},
    {18, "B0SheetFrames18 b0RepairCompanions abycb4Twin2 b1DBcnv18", step18},
    {19, "b1DBcnv20", step19},
    {20, "", nullptr},
};

bool freshDrawingInSlot1()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    if (db == 0 || db != b1SlotDbId(1)) return false;
    int32_t answer = 2;
    b1IsFreshDrawing(1, &answer);
    return answer == 0;
}

}  // namespace

int32_t rootValue(const char* name8)
{
    int32_t length = 0;
    const int32_t value = keyedValue(Key(name8), &length);
    return length == 1 ? value : 0;
}

bool readDbVersion(int32_t* version)
{
    int32_t length = 0;
    const int32_t value = keyedValue(Key("DBVER   "), &length);
    if (length < 1) return false;
    *version = value;
    return true;
}

void storeDbVersion(int32_t version)
{
    if (m_a4vc(1) != 1) return;
    const Key key("DBVER   ");
    m_a4pvlp(1, 0, key.words, 2, &version, 1);
}

const VersionStep* versionSteps(int32_t* count)
{
    *count = static_cast<int32_t>(std::size(kSteps));
    return kSteps;
}

int32_t upgradeWith(const VersionStep* steps, int32_t count, int32_t quiet)
{
    if (freshDrawingInSlot1()) {
        storeDbVersion(kCurrentVersion);
    } else {
        int32_t version = 6;
        if (!readDbVersion(&version)) version = 6;
        for (int32_t i = 0; i < count; ++i) {
            const VersionStep& step = steps[i];
            if (step.from != version) continue;
            if (step.run) {
                const int32_t saved = azerr;
                const int32_t r = step.run();
                azerr = saved;
                if (r != 0) {
                    // Left at its version: the next open tries the step again.
                    m_aziout1("B1DBVE step could not start", step.from);
                    break;
                }
            }
            version = step.from + 1;
            storeDbVersion(version);
        }
    }
    int32_t final = 0;
    const bool known = readDbVersion(&final);
    if ((known && final == kCurrentVersion) || quiet == 1) return 0;
    b1Report("B1DBVE", 43, 1);
    return kv::fail(1);
}

namespace {

// The kernel's marker converters answer nothing; the steps take a status.
int32_t markerToNew(int32_t kind, float first, float second, void* marker)
{
    agMarkerFromOld(kind, first, second, marker);
    return 0;
}
int32_t markerToOld(int32_t kind, float size, float width, void* marker)
{
    agMarkerToOld(kind, size, width, marker);
    return 0;
}

const ShellVersionHooks kRealVersionHooks = {markerToNew, markerToOld, b1CellPlace};
ShellVersionHooks gVersionHooks = kRealVersionHooks;

}  // namespace

const ShellVersionHooks& versionHooks() { return gVersionHooks; }

void setVersionHooks(const ShellVersionHooks* hooks) { kv::lateInstall(gVersionHooks, hooks, kRealVersionHooks); }

}  // namespace kv::shell

using namespace kv::shell;
using namespace kv::db;

namespace {

// The marker word of the dimension element at h (codes 140-143, 3D or 2D):
// its 8-byte word number, counting the header as 0; -1 when it would not
// lie inside the element with the 12 bytes it takes.
int64_t markerWord(const double* h, int64_t words)
{
    if (words < 2) return -1;
    const int32_t code = headerCode32(h);
    const int32_t kind = kindOf(code);
    const int64_t n = highInt(h + 1);
    int64_t at = n + (kind <= 141 ? 16 : 15) - (is2DCode(code) ? 6 : 0);
    if (at < 1 || at + 1 >= words) return -1;
    return at;
}

bool dimensionKind(int32_t kind) { return kind >= 140 && kind <= 143; }

// The scale of the sheet view that shows figure; 200 when there is none.
float sheetScaleOf(int32_t figure)
{
    const int32_t owner = m_a4gokk(figure);
    if (owner <= 0 || kv::shell::versionHooks().b1CellPlace(owner) != 1) return 200.0f;
    int32_t first = 0, n = 0, cursor = 0;
    m_a4sfp(owner, 1, &first, 1, &n, &cursor);
    if (n < 1 || m_a4sfn(first, 7) != 1) return 200.0f;
    const int32_t sheet = m_a4sf1(first, 7);
    int32_t view[7] = {};
    if (sheet <= 0 || kv::layers::api().cwReadSheetView(sheet, view) != 0) return 200.0f;
    return static_cast<float>(view[0]);
}

struct MarkerFields {
    int16_t kind;
    int16_t style;
    float size1;
    float size2;
};

MarkerFields readMarker(const double* at)
{
    MarkerFields m{};
    std::memcpy(&m, at, sizeof m);
    return m;
}

void writeMarker(double* at, const MarkerFields& m) { std::memcpy(at, &m, sizeof m); }

void convertMarker(int32_t direction, double* at, float scale)
{
    const kv::shell::ShellVersionHooks& s = kv::shell::versionHooks();
    MarkerFields m = readMarker(at);
    if (direction == 0) {
        s.agMarkerToNew(m.kind, m.size1, m.size2, at);
        m = readMarker(at);
        const int32_t k = m.kind > 128 ? m.kind - 128 : m.kind;
        m.size1 /= scale;
        if (k != 4 && k != 8 && k != 9 && k != 10 && k != 13) m.size2 /= scale;
    } else {
        s.agMarkerToOld(m.kind, m.size1, m.size2, at);
        m = readMarker(at);
        if (m.kind > 128) m.kind = static_cast<int16_t>(m.kind - 128);
        const int32_t k = m.kind;
        if (k == 2 || k == 5 || k == 8 || k == 9 || k == 12 || k == 15) m.size1 *= scale;
        else m.size2 *= scale;
    }
    writeMarker(at, m);
}

// A set whose elements are being walked: where its header now stands, where
// it ends in the stream as read, and the words removed before it opened.
struct OpenSet {
    int64_t header;
    int64_t end;
    int64_t removedBefore;
};

}  // namespace

extern "C" {

int32_t b1DimMarkerConv(int32_t direction, int32_t figure, float scale, double* stream, int32_t* length,
                        int32_t* changed)
{
    const int64_t n = std::max(*length, 0);
    int64_t r = 0, w = 0;
    std::vector<OpenSet> sets;
    auto move = [&](int64_t words) {
        if (w != r) std::memmove(stream + w, stream + r, static_cast<size_t>(words) * 8);
        r += words;
        w += words;
    };
    auto closeSet = [&] {
        const OpenSet o = sets.back();
        sets.pop_back();
        const int64_t removedInside = (r - w) - o.removedBefore;
        if (removedInside != 0)
            setHeaderCount(stream + o.header, static_cast<int32_t>(headerCount(stream + o.header) - removedInside));
    };
    while (r < n) {
        while (!sets.empty() && r >= sets.back().end) closeSet();
        const int64_t limit = sets.empty() ? n : sets.back().end;
        if (!elementFits(stream, limit, r)) {
            m_aziout1("DIM MARKER ERROR", figure);
            move(n - r);
            break;
        }
        double* h = stream + r;
        const int32_t code = headerCode32(h);
        const int32_t kind = kindOf(code);
        const int64_t words = elementWords(h);
        if (kind == EC::Set) {
            sets.push_back({w, r + words, r - w});
            move(1);
            continue;
        }
        if (kind == EC::ScreenUnion && direction == 1 && words >= 2 && elementFits(stream, r + words, r + 1)) {
            // The first inner element stands in for the union: it moves to
            // the union's end and is walked from there like any element.
            const int64_t inner = elementWords(h + 1);
            std::memmove(stream + r + words - inner, h + 1, static_cast<size_t>(inner) * 8);
            r += words - inner;
            *changed = 1;
            continue;
        }
        double* dim = kind == 149 && words >= 2 && elementFits(stream, r + words, r + 1) ? h + 1 : h;
        const int32_t dimKind = kindOf(headerCode32(dim));
        if ((kind == 149 && dim != h && dimensionKind(dimKind)) || dimensionKind(kind)) {
            const int64_t at = markerWord(dim, dim == h ? words : elementWords(dim));
            if (at < 0) {
                m_aziout1("DIM MARKER ERROR", figure);
            } else {
                if (scale == 0) scale = is2DCode(headerCode32(dim)) && figure > 0 ? sheetScaleOf(figure) : 200.0f;
                *changed = 1;
                convertMarker(direction, dim + at, scale);
            }
        }
        move(words);
    }
    while (!sets.empty()) closeSet();
    if (w != n) *length = static_cast<int32_t>(w);
    return 0;
}

int32_t B1DBVE(int32_t quiet)
{
    int32_t count = 0;
    const VersionStep* steps = versionSteps(&count);
    return upgradeWith(steps, count, quiet);
}

void b1CheckOldDbVersion(void)
{
    const int32_t saved = azerr;
    int32_t generation = 0;
    if (m_a4qver("ON", &generation) != 0 || generation == 0) {
        m_a4srmod(1);
        azerr = saved;
        return;
    }
    int32_t version = 1;
    if (!readDbVersion(&version)) version = 1;
    if (version <= 20) {
        if (version < 20) {
            B0LayerVars();
            kv::parts::api().abycb4Twin(1);
            b4CnvLayout(1, 1);
        }
        arcnv20();
    }
    azerr = saved;
}

}  // extern "C"

namespace {

struct Cnv20 {
    int32_t direction;
};

void convertFigure(void* context, int32_t id, double* buffer, int32_t length, int32_t)
{
    const auto* c = static_cast<const Cnv20*>(context);
    int32_t changed = 0;
    b1DimMarkerConv(c->direction, id, 0, buffer, &length, &changed);
    if (changed == 0) return;
    int32_t figure = id, position = 0;
    const int32_t saved = azerr;
    if (a7WriteFigure(&figure, buffer, length, &position) != 0) m_aziout1("a7cpx ERROR !!", id);
    azerr = saved;
}

// Words 16 to 23 of the first record 20032 of the drawing's settings.
void convertSettings(int32_t direction)
{
    const int32_t record = rootValue("設定");
    if (record <= 0 || m_a4vc(record) != 1) return;
    const int32_t size = m_a4gdsz(record);
    if (size < 2) return;
    std::vector<int32_t> words(static_cast<size_t>(size));
    int32_t got = 0;
    m_a4gdn(record, 1, size, words.data(), &got);
    got = std::clamp(got, 0, size);
    for (int64_t i = 0; i + 1 < got;) {
        const int32_t tag = words[static_cast<size_t>(i)];
        const int64_t units = words[static_cast<size_t>(i) + 1];
        if (units < 0 || i + 2 + 2 * units > got) return;
        if (tag == 20032) {
            if (2 + 2 * units < 24) return;
            int32_t* w = words.data() + i;
            const bool up = direction == 0;
            w[16] = up ? 4 : 2;
            const float sizes[3] = {up ? 1.0f : 200.0f, up ? 4.0f : 800.0f, up ? 1.0f : 200.0f};
            std::memcpy(&w[18], &sizes[0], 4);
            std::memcpy(&w[19], &sizes[1], 4);
            std::memcpy(&w[23], &sizes[2], 4);
            m_a4pdn(record, static_cast<int32_t>(i) + 17, 8, w + 16);
            return;
        }
        i += 2 + 2 * units;
    }
}

}  // namespace

extern "C" int32_t b1DBcnv20(int32_t direction)
{
    Cnv20 context{direction};
    if (eachStoredFigure("b1DBcnv20", convertFigure, &context) != 0) return kv::fail(1);
    convertSettings(direction);
    return 0;
}
