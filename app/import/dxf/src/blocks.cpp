// Block definitions read into the parts of the run: each entity moved to the
// block's base point, filed on its layer and linked to the part.
#include "dxf/blocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/transform.h"
#include "dxf/entities.h"
#include "edit/cells.h"
#include "dxf/groups.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "solid/measure.h"

namespace {

using kv::dxf::equalsText;
using kv::dxf::kValueSize;

constexpr int32_t kStreamWords = 300000;
constexpr int32_t kAttrUnits = 200;
constexpr int32_t kLongest = 255;
constexpr int32_t kSheet = 1;
constexpr int32_t kFigureOf = 5;       // 図形子
constexpr int32_t kContents = 8;       // 付属子: the part's side
constexpr int32_t kFilingFailed = -1;  // ends the block, the loss warned of
constexpr int32_t kEntrySet = 7;       // 付属親: the layer's entry set, the member's part
constexpr int32_t kAttrPush = 137;
constexpr int32_t kAttrPull = 138;
constexpr double kUp[3] = {0, 0, 1};
constexpr double kSheetFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// Puts the read frame back however the reader leaves.
class ReadFrameGuard {
public:
    ReadFrameGuard()
    {
        a7GetReadFrame(&target_, &attrs_);
        a7SetReadFrame(0, 0);
    }
    ~ReadFrameGuard() { a7SetReadFrame(target_, attrs_); }
    ReadFrameGuard(const ReadFrameGuard&) = delete;
    ReadFrameGuard& operator=(const ReadFrameGuard&) = delete;

private:
    int32_t target_ = 0;
    int32_t attrs_ = 0;
};

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

int32_t kindOfTarget() { return bdImportState()->targetKind == kSheet ? kSheet : 3; }

// The layer of the name, made register-only when it is new, under the
// rename rules of the target kind: 0 with *layer; 3 refused, 19 too long.
int32_t blockLayer(std::string name, int32_t* layer)
{
    const DxfImportState& st = *bdImportState();
    const int32_t kind = kindOfTarget();
    bool renamed = false;
    for (;;) {
        if (static_cast<int32_t>(name.size()) > kLongest) return 19;
        *layer = 0;
        const auto length = static_cast<int32_t>(name.size());
        int32_t set = 0;
        const int32_t saved = azerr;
        if (m_a5iqsi(name.data(), length, &set) == 0 && set > 0 && m_a4sf1(set, 7) != 0) {
            // A layer already: the filing goes on with it.
            azerr = saved;
            *layer = set;
            return 0;
        }
        azerr = saved;
        const int32_t r = b0NewLayer(kind, 1, name.data(), length, layer);
        if (r == 0 && *layer > 0) return 0;
        if (r == 10 && kind != kSheet && *layer > 0) return 0;
        // A name the rule leaves as it was would be refused again.
        if ((r != 10 && r != 11) || renamed) return 3;
        if (kind == kSheet) {
            if (r == 11 && startsWith(name, "ST")) return 3;
            name = std::string(st.layerPrefix) + "_" + name;
        } else {
            if (!startsWith(name, "ST")) return 3;
            name = std::string(st.runName) + "_" + name;
        }
        renamed = true;
    }
}

// Files a stored figure on the layer of its entity as a member of the
// layer's entry set, the member held by the part among its contents: a
// placement of the part shows each of them. 0; 3 or 19 the layer cannot be
// made, 20 it has no entry set or no member, kFilingFailed the filing's
// links cannot be made.
int32_t fileFigure(int32_t part, int32_t figure, int32_t dxfLayer, const char* drawingName)
{
    const DxfImportState& st = *bdImportState();
    std::string name = drawingName;
    if (st.wipeOutLayer > 0 && dxfLayer == st.wipeOutLayer && st.layers) name = st.layers[dxfLayer].drawingName;
    int32_t layer = 0;
    if (const int32_t r = blockLayer(name, &layer); r != 0) return r;
    const int32_t entries = m_a4sf1(layer, kEntrySet);
    if (entries <= 0) return 20;
    int32_t member = 0;
    if (m_a4ci(entries, &member) != 0 || member <= 0) return 20;
    // The member is in no group's cell: the links are its own.
    m_a4l(member, kFigureOf, figure, 0);
    if (b0lkzx(0, member, figure) != 0) return kFilingFailed;
    m_a4l(part, kContents, member, kEntrySet);
    return 0;
}

// The block's end after a filing that failed.
int32_t endFiling(int32_t result)
{
    if (result != kFilingFailed) return kv::fail(result);
    bdImportState()->warnings = 1;
    return 0;
}

// The entity wrapped between an attribute push and pull around its
// attribute words; false when the stream has no room.
bool wrapAttributes(double* stream, int32_t* length, const int32_t* attrs, int32_t attrCount)
{
    const int32_t words = (attrCount + 1) / 2;
    const int32_t add = 2 + words + 2;
    if (*length + add > kStreamWords) return false;
    std::memmove(stream + 2 + words, stream, sizeof(double) * static_cast<size_t>(*length));
    stream[0] = kv::db::makeHeader(kAttrPush, 1);
    stream[1] = kv::db::intPair(words, 0);
    std::memset(stream + 2, 0, sizeof(double) * static_cast<size_t>(words));
    std::memcpy(stream + 2, attrs, sizeof(int32_t) * static_cast<size_t>(attrCount));
    const int32_t end = 2 + words + *length;
    stream[end] = kv::db::makeHeader(kAttrPull, 1);
    stream[end + 1] = 0;
    *length += add;
    return true;
}

// The sheet's form of an entity: planar to the sheet, in its 2D form, its
// faces counter-clockwise. false: the entity is dropped.
bool toSheet(double* stream, int32_t* length, std::vector<double>& spare)
{
    int32_t across = 0;
    a8NormalCheck(0, kUp, stream, *length, &across);
    // Only an element whose plane stands across the sheet is refused.
    if ((across & 1) != 0) return false;
    const int32_t first = a7FirstElement(stream, *length);
    if (first > 0 && first <= kv::db::EC::Plane2D) {
        std::copy(stream, stream + *length, spare.begin());
        int32_t out = 0;
        if (a7StreamTo2D(kSheetFrame, spare.data(), *length, stream, kStreamWords, &out) != 0) return false;
        *length = out;
    }
    bhOrientFaces2d(stream, *length);
    return true;
}

bool isContainer(int32_t code)
{
    const int32_t base = code >= kv::db::EC::Plane2D ? code - kv::db::EC::Plane2D : code;
    return base == kv::db::EC::Set || base == kv::db::EC::Polyface || base == kv::db::EC::Polyhedron;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT void bhOrientFaces2d(double* stream, int32_t length)
{
    int32_t pos = 0;
    while (pos < length) {
        const int32_t code = kv::db::headerCode16(stream + pos);
        const int32_t count = kv::db::headerCount(stream + pos);
        if (count < 0 || pos + 1 + count > length) return;
        if (isContainer(code)) {
            ++pos;
            continue;
        }
        if (code == kv::db::to2DCode(kv::db::EC::FaceNoNormal)) {
            // Its loops, each a 2D closed polyline of x, y pairs.
            const int32_t end = pos + 1 + count;
            double area = 0;
            bool first = true;
            for (int32_t p = pos + 1; p < end;) {
                const int32_t values = kv::db::headerCount(stream + p);
                if (values < 0 || p + 1 + values > end) break;
                if (first && kv::db::headerCode16(stream + p) == kv::db::to2DCode(kv::db::EC::ClosedPolyline)) {
                    const double* v = stream + p + 1;
                    const int32_t n = values / 2;
                    for (int32_t i = 0; i < n; ++i) {
                        const int32_t j = (i + 1) % n;
                        area += v[2 * i] * v[2 * j + 1] - v[2 * j] * v[2 * i + 1];
                    }
                    first = false;
                }
                p += 1 + values;
            }
            if (!first && area <= 0) {
                for (int32_t p = pos + 1; p < end;) {
                    const int32_t values = kv::db::headerCount(stream + p);
                    if (values < 0 || p + 1 + values > end) break;
                    if (kv::db::headerCode16(stream + p) == kv::db::to2DCode(kv::db::EC::ClosedPolyline)) {
                        double* v = stream + p + 1;
                        const int32_t n = values / 2;
                        for (int32_t i = 0, k = n - 1; i < k; ++i, --k) {
                            std::swap(v[2 * i], v[2 * k]);
                            std::swap(v[2 * i + 1], v[2 * k + 1]);
                        }
                    }
                    p += 1 + values;
                }
            }
        }
        pos += 1 + count;
    }
}

KV_EXPORT int32_t bdiBL(FILE* file)
{
    ReadFrameGuard frame;
    DxfImportState& st = *bdImportState();
    std::vector<char> value(kValueSize);
    std::vector<char> name(kValueSize);
    double base[3] = {0, 0, 0};
    char drawingName[256] = {};
    // The header, up to the block's first group 0.
    for (;;) {
        const int32_t at = m_aiftel(file);
        int32_t code = 0;
        if (kv::dxf::nextGroup(file, &code, value.data(), kValueSize) != 0) return kv::fail(10);
        if (code == 0) {
            if (equalsText(value.data(), "ENDBLK")) {
                if (bdSkipEntity(file) != 0) return kv::fail(10);
                return 0;
            }
            m_aifsek(file, at, SEEK_SET);
            if (equalsText(value.data(), "ENDSEC") || equalsText(value.data(), "BLOCK")) return 0;
            break;
        }
        switch (code) {
        case 2: kv::dxf::copyCut(name.data(), value.data(), 255); break;
        case 8: {
            int32_t length = 0;
            bdDecodeUnicodeEscapes(value.data(), kValueSize, &length);
            kv::dxf::copyCut(st.entityLayer, value.data(), 255);
            if (bdEntityLayerName(st.entityLayer, drawingName, &length) != 0) return kv::fail(19);
            break;
        }
        case 10:
        case 20:
        case 30: base[code / 10 - 1] = std::strtod(value.data(), nullptr) * st.unitScale; break;
        default: break;
        }
    }
    int32_t length = 0;
    bdDecodeUnicodeEscapes(name.data(), kValueSize, &length);
    kv::dxf::copyCut(name.data(), name.data(), 255);
    st.dimensionBlock = std::strncmp(name.data(), "*D", 2) == 0 ? 1 : 0;
    int32_t part = 0;
    if (name[0] != '\0') {
        char field[256] = {};
        bdCopyName(name.data(), field, &length);
        kv::parts::api().abFindName(field, length, &part);
    }
    std::vector<double> stream, spare;
    try {
        stream.assign(kStreamWords, 0.0);
        spare.assign(kStreamWords, 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(14);
    }
    int32_t attrs[kAttrUnits] = {};
    const double shift[3] = {-base[0], -base[1], -base[2]};
    bool dropped = false;
    for (;;) {
        int32_t words = 0, attrCount = 0, layer = 0;
        const int32_t r =
            bdReadEntity(file, stream.data(), kStreamWords, &words, attrs, kAttrUnits, &attrCount, &layer);
        if (r == 11) continue;
        if (r == 29) {
            st.warnings = 1;
            continue;
        }
        if (r == -1) return 0;
        if (r == 4) return kv::fail(10);
        if (r != 0 && r != 100 && r != 999) return kv::fail(1);
        // The entity's own layer, or the last one named before it.
        if (bdEntityLayerName(st.entityLayer, drawingName, &length) != 0) return kv::fail(19);
        if (r == 999) {
            if (part == 0) {
                // Filed nowhere, the placement would be left behind.
                if (words > 0) b4DeleteTree(&words, 1);
                st.warnings = 1;
                continue;
            }
            if (words == 0) continue;
            if (const int32_t f = fileFigure(part, words, layer, drawingName); f != 0) return endFiling(f);
            continue;
        }
        if (words <= 1 || part == 0) {
            if (words > 1 && !dropped) {
                // Once for the block: nothing registered takes its entities.
                st.warnings = 1;
                dropped = true;
            }
            if (r == 100) return 0;
            continue;
        }
        if (attrCount > 0 && !wrapAttributes(stream.data(), &words, attrs, attrCount)) {
            st.warnings = 1;
            if (r == 100) return 0;
            continue;
        }
        a7Translate(shift, stream.data(), words, stream.data());
        if (st.targetKind == kSheet && !toSheet(stream.data(), &words, spare)) {
            st.warnings = 1;
            if (r == 100) return 0;
            continue;
        }
        if (words <= 1) return kv::fail(13);
        int32_t condition = 0, offset = 0;
        int32_t figure = 0, position = 0;
        if (a7StreamCheck(stream.data(), words, &condition, &offset) != 0 || condition != 0) {
            if (condition != 11) st.warnings = 1;
        } else if (a7WriteFigure(&figure, stream.data(), words, &position) != 0 || figure <= 0) {
            st.warnings = 1;
        } else if (const int32_t f = fileFigure(part, figure, layer, drawingName); f != 0) {
            return endFiling(f);
        }
        if (r == 100) return 0;
    }
}

KV_END_C
