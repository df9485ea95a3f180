// The settings records of the POV-Ray output (20040, 20041) and of the
// import options (20046-20048, 20050).
//
// Invariants
//  - A record is written whole or not at all.
//  - A reader never reads past min(its count, the units it was given) and
//    never writes past the 1024-byte include field.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dxf/api.h"
#include "hlwaz/status.h"
#include "jww/api.h"
#include "materials/importopts.h"
#include "materials/povset.h"

namespace kv::materials {
namespace {

// The live settings: povSettings and importExtra hand out references to these, and the save and
// load functions work on them directly.
PovOutputSettings gPov;
ImportExtra gExtra;

const char kDefaultInclude[] = "#include \"colors.inc\"\r\n#include \"shapes.inc\"\r\n#include \"textures.inc\"\r\n"
                               "#include \"Woods.inc\"\r\n#include \"stones.inc\"\r\n#include \"glass.inc\"\r\n"
                               "#include \"metals.inc\"\r\n";
// The text's length without its terminator. Editing the text stops the build here until the number
// is brought into line.
static_assert(sizeof kDefaultInclude - 1 == 161);

// Puts low in the first four bytes of the word and high in the last four, where half finds them
// again with h = 0 and 1.
int64_t pack(int32_t low, int32_t high)
{
    const int32_t v[2] = {low, high};
    int64_t w = 0;
    std::memcpy(&w, v, 8);
    return w;
}
int32_t half(const int64_t* w, int h)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * h, 4);
    return v;
}
// Carries a float's exact bits in an int32_t, so that saving and loading, through floatOf, does
// not round it.
int32_t bitsOf(float f)
{
    int32_t v = 0;
    std::memcpy(&v, &f, 4);
    return v;
}
float floatOf(int32_t v)
{
    float f = 0;
    std::memcpy(&f, &v, 4);
    return f;
}

// One payload word: two int32 (a missing high half written 0) or a double.
struct Field {
    int32_t* low = nullptr;
    int32_t* high = nullptr;
    double* real = nullptr;
};
// The words of a record, split into the groups a short record may end between.
struct Layout {
    int32_t tag;
    std::vector<std::vector<Field>> groups;
};

int32_t words(const Layout& l)
{
    int32_t n = 0;
    for (const auto& g : l.groups) n += static_cast<int32_t>(g.size());
    return n;
}

// Needs one word for the header besides the payload: the 20050 record has 3 payload words and
// takes 4. If room is short, nothing is written and used is 0.
int32_t save(const Layout& l, int64_t* at, int32_t room, int32_t* used)
{
    const int32_t n = words(l);
    if (room < n + 1) {
        *used = 0;
        return kv::fail(1);
    }
    at[0] = pack(l.tag, n);
    int32_t k = 1;
    for (const auto& g : l.groups)
        for (const Field& f : g) {
            if (f.real) std::memcpy(&at[k], f.real, 8);
            else at[k] = pack(*f.low, f.high ? *f.high : 0);
            ++k;
        }
    *used = n + 1;
    return 0;
}

int32_t load(const Layout& l, const int64_t* record, int32_t units)
{
    if (!record || units < 1 || half(record, 0) != l.tag) return kv::fail(2);
    const int32_t count = half(record, 1);
    if (count < 0) return kv::fail(2);
    // units counts the header word too, so at most units - 1 payload words can be read, whatever
    // the record claims.
    const int32_t have = std::min(count, units - 1);
    int32_t k = 1;
    for (const auto& g : l.groups) {
        // A group is taken whole or not at all, but earlier groups stay stored. The 20046 record
        // has groups of 6, 3 and 4 words: one with 9 words fills the first two, then returns
        // through fail(2). Words beyond the layout are ignored.
        if (k - 1 + static_cast<int32_t>(g.size()) > have) return kv::fail(2);
        for (const Field& f : g) {
            if (f.real) {
                std::memcpy(f.real, &record[k], 8);
            } else {
                *f.low = half(record + k, 0);
                // With no target for the high half, its value in the record is skipped.
                if (f.high) *f.high = half(record + k, 1);
            }
            ++k;
        }
    }
    return 0;
}

Layout dxfLayout()
{
    DxfImportOptions& o = *kv::dxf::api().bdImportOptions();
    return {20046,
            {{{&o.unitMode, &o.closedPolylineOutlines},
              {&o.explodeInserts, &o.pane6Choice},
              {&o.mergeFaces, &o.optimiseAttributes},
              {&o.wipeOutOwnLayer, &o.importInvisible},
              {&o.joinCurves, &o.groupByArea},
              {&o.colourRange, nullptr}},
             {{nullptr, nullptr, &o.offset[0]}, {nullptr, nullptr, &o.offset[1]}, {nullptr, nullptr, &o.offset[2]}},
             {{&o.further[0], &o.further[1]},
              {&o.further[2], &o.further[3]},
              {&o.further[4], &o.further[5]},
              {&o.further[6], &o.further[7]}}}};
}

Layout jwcLayout()
{
    int32_t* v = kv::jww::api().bjcOptions();
    return {20047, {{{&v[0], &v[1]}, {&v[2], &v[3]}}}};
}

Layout jwwLayout()
{
    int32_t* v = kv::jww::api().bjwOptions();
    return {20048, {{{&v[0], &v[1]}, {&v[2], &v[3]}, {&v[4], &v[5]}}, {{&v[6], &v[7]}, {&v[8], nullptr}}}};
}

Layout extraLayout()
{
    return {20050, {{{&gExtra.a, &gExtra.b}, {&gExtra.c, nullptr}}, {{nullptr, nullptr, &gExtra.d}}}};
}

}  // namespace

PovOutputSettings& povSettings() { return gPov; }

void resetPovSettings()
{
    gPov = PovOutputSettings{};
    std::memcpy(gPov.include, kDefaultInclude, sizeof kDefaultInclude);
}

ImportExtra& importExtra() { return gExtra; }
void resetImportExtra() { gExtra = ImportExtra{}; }

namespace {
// Fills in the default include text during static initialisation. It must stay below gPov, since
// objects in one source file are initialised in the order they are defined.
[[maybe_unused]] const bool gPovReady = (resetPovSettings(), true);
}  // namespace

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// Writes two records in a row: 7 words for 20040, then a header, a length word and n words of
// text. Unlike save, it reports the words needed even when room is too small, so a caller can
// learn the size.
int32_t cvSavePovSettings(int64_t* at, int32_t room, int32_t* written)
{
    const PovOutputSettings& p = gPov;
    const int32_t length = std::clamp(p.includeLength, 0, 1023);
    // Rounded up to whole words: 161 characters take 21, which makes 30 words in all.
    const int32_t n = (length + 7) / 8;
    *written = n + 9;
    if (room < n + 9) return kv::fail(1);
    at[0] = pack(20040, 6);
    at[1] = pack(p.outputWidth, p.outputHeight);
    at[2] = pack(p.quality, p.sizeMode);
    at[3] = pack(p.backgroundMode, 0);
    at[4] = pack(bitsOf(p.background1[0]), bitsOf(p.background1[1]));
    at[5] = pack(bitsOf(p.background1[2]), bitsOf(p.background2[0]));
    at[6] = pack(bitsOf(p.background2[1]), bitsOf(p.background2[2]));
    int64_t* text = at + 7;
    text[0] = pack(20041, n + 1);
    text[1] = pack(length, 0);
    // The last text word is cleared before the copy, so the bytes after the text are zero: 161
    // characters leave 7 of them in 168.
    if (n > 0) text[1 + n] = 0;
    std::memcpy(text + 2, p.include, static_cast<size_t>(length));
    return 0;
}

// Takes one record per call, so the two that cvSavePovSettings writes need a call each. Other tags
// and short records are ignored without an error, leaving the settings as they were.
void cvLoadPovSettings(const int64_t* record, int32_t units)
{
    if (!record || units < 1) return;
    PovOutputSettings& p = gPov;
    const int32_t tag = half(record, 0), count = half(record, 1);
    // A negative count makes have negative, which both tests below turn down.
    const int32_t have = std::min(count, units - 1);
    if (tag == 20040) {
        if (have < 6) return;
        p.outputWidth = half(record + 1, 0);
        p.outputHeight = half(record + 1, 1);
        p.quality = half(record + 2, 0);
        p.sizeMode = half(record + 2, 1);
        p.backgroundMode = half(record + 3, 0);
        p.background1[0] = floatOf(half(record + 4, 0));
        p.background1[1] = floatOf(half(record + 4, 1));
        p.background1[2] = floatOf(half(record + 5, 0));
        p.background2[0] = floatOf(half(record + 5, 1));
        p.background2[1] = floatOf(half(record + 6, 0));
        p.background2[2] = floatOf(half(record + 6, 1));
    } else if (tag == 20041) {
        if (have < 1) return;
        // One payload word is the length, the rest text: have = 22 leaves 168 bytes. The limit of
        // 1023 keeps a byte of the field for the terminator.
        const int32_t room = std::min(1023, 8 * (have - 1));
        // The stored length is not relied on: a negative one becomes 0 and one beyond the text
        // present is cut to room.
        int32_t length = std::max(half(record + 1, 0), 0);
        if (length > room) length = room;
        std::memcpy(p.include, record + 2, static_cast<size_t>(length));
        p.include[length] = '\0';
        p.includeLength = length;
    }
}

int32_t cvSaveDxfOptions(int64_t* at, int32_t room, int32_t* used) { return save(dxfLayout(), at, room, used); }
int32_t cvSaveJwcOptions(int64_t* at, int32_t room, int32_t* used) { return save(jwcLayout(), at, room, used); }
int32_t cvSaveJwwOptions(int64_t* at, int32_t room, int32_t* used) { return save(jwwLayout(), at, room, used); }
int32_t cvSaveImportExtra(int64_t* at, int32_t room, int32_t* used) { return save(extraLayout(), at, room, used); }

int32_t cvLoadDxfOptions(const int64_t* record, int32_t units) { return load(dxfLayout(), record, units); }
int32_t cvLoadJwcOptions(const int64_t* record, int32_t units) { return load(jwcLayout(), record, units); }
int32_t cvLoadJwwOptions(const int64_t* record, int32_t units) { return load(jwwLayout(), record, units); }
int32_t cvLoadImportExtra(const int64_t* record, int32_t units) { return load(extraLayout(), record, units); }

}  // extern "C"
