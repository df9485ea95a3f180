// Record lists, record boxes and the face record table of a figure.
//
// Each walker decides by its own table of one class per kind 0-65 (2D codes
// reduced by 10000); a source-text record (154) is passed over by its fixed
// head (7 words, 5 in 2D form) whatever its count says.
#include <array>

#include "common/solid_internal.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

enum RecordClass : int16_t {
    kPass = 100,      // passed over by its own length
    kEnter = 200,     // only the header passed over: members read next
    kTake = 300,      // the record itself
    kTakeInner = 400, // the record after its header (a face's vertex block)
};

struct ClassEntry {
    int32_t kind;
    RecordClass cls;
};

template <size_t N>
constexpr std::array<int16_t, 66> classTable(const ClassEntry (&entries)[N])
{
    std::array<int16_t, 66> t{};
    for (auto& c : t) c = kPass;
    for (const ClassEntry& e : entries) t[e.kind] = e.cls;
    return t;
}

constexpr ClassEntry kListEntries[] = {
    {2, kTake}, {5, kTake}, {6, kTake}, {7, kTake}, {8, kTake}, {9, kTake}, {11, kTake}, {13, kTake},
    {25, kTake}, {26, kTake}, {65, kTake}, {35, kEnter}, {38, kEnter}, {39, kEnter}, {48, kEnter},
    {36, kEnter}, {37, kEnter},
};
constexpr ClassEntry kBoxEntries[] = {
    {2, kTake}, {3, kTake}, {5, kTake}, {6, kTake}, {7, kTake}, {8, kTake}, {9, kTake}, {14, kTake},
    {15, kTake}, {25, kTakeInner}, {26, kTakeInner}, {65, kTakeInner}, {35, kEnter}, {38, kEnter},
    {39, kEnter}, {48, kEnter},
};
constexpr auto kListClasses = classTable(kListEntries);
constexpr auto kBoxClasses = classTable(kBoxEntries);

constexpr int32_t kSourceTextHead3D = 7;
constexpr int32_t kSourceTextHead2D = 5;

// The walk both record routines share: calls take(pos, class) for records
// of class 300 and 400. 0, 2 for a damaged stream, or take's status.
template <class Take>
int32_t walkClasses(const std::array<int16_t, 66>& classes, const double* stream, int64_t words, Take take)
{
    int64_t pos = 0;
    while (pos < words) {
        const double* h = stream + pos;
        const int32_t code = codeAt(h);
        const int32_t kind = kindOf(code);
        if (kind == EC::SourceText) {
            const int64_t head = is2D(code) ? kSourceTextHead2D : kSourceTextHead3D;
            if (pos + head > words) return kv::fail(2);
            pos += head;
            continue;
        }
        if (!fits(stream, words, pos)) return kv::fail(2);
        const int16_t cls = kind >= 1 && kind <= 65 ? classes[kind] : int16_t{kPass};
        if (cls == kEnter) {
            pos += 1;
            continue;
        }
        if (cls == kTake || cls == kTakeInner) {
            if (const int32_t status = take(pos, cls); status != 0) return status;
        }
        pos += recordWords(h);
    }
    return 0;
}

}  // namespace

// The box of one record into six doubles, started afresh.
int32_t boxOfRecord(const double* record, int64_t words, double* box)
{
    const double big = azdmax;
    const double fresh[6] = {big, big, big, -big, -big, -big};
    std::memcpy(box, fresh, sizeof fresh);
    const GraphicsApi& engine = kv::graphics::api();
    if (is2D(codeAt(record))) {
        const int32_t status = engine.agBoxElements2(record, static_cast<int32_t>(words), box, 0);
        box[2] = box[5] = 0;
        return status;
    }
    return engine.agBoxElements3(record, static_cast<int32_t>(words), box, 0);
}

}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8RecordList(const double* stream, int32_t words, int32_t* offsets, int32_t capacity,
                                          int32_t* count)
{
    int32_t found = 0;
    const int32_t status = walkClasses(kListClasses, stream, words, [&](int64_t pos, int16_t) {
        if (found >= capacity) return kv::fail(1);
        offsets[found++] = static_cast<int32_t>(pos);
        return 0;
    });
    if (count) *count = found;
    return status;
}

extern "C" KV_EXPORT int32_t a8RecordBoxes(const double* stream, int32_t words, double* boxes, int32_t capacity,
                                           int32_t* written)
{
    int32_t used = 0;
    const int32_t status = walkClasses(kBoxClasses, stream, words, [&](int64_t pos, int16_t cls) {
        if (used + 6 > capacity) return kv::fail(1);
        const double* record = stream + pos;
        int64_t recordLength = recordWords(record);
        if (cls == kTakeInner) {
            // The vertex block must lie inside its face.
            if (!fits(record + 1, recordLength - 1, 0)) return kv::fail(2);
            record += 1;
            recordLength = kv::solid::recordWords(record);
        }
        if (const int32_t s = boxOfRecord(record, recordLength, boxes + used); s != 0) return kv::fail(s);
        used += 6;
        return 0;
    });
    if (written) *written = used;
    return status;
}

extern "C" KV_EXPORT int32_t a8FaceTable(const double* stream, int32_t words, const double** table, int32_t capacity,
                                         int32_t* count)
{
    int32_t found = 0;
    int64_t pos = 0;
    while (pos < words) {
        const double* h = stream + pos;
        const int32_t code = codeAt(h);
        if (code == EC::Plane2D + EC::SourceText || code == EC::SourceText) {
            const int64_t head = code == EC::SourceText ? kSourceTextHead3D : kSourceTextHead2D;
            if (pos + head > words) return kv::fail(2);
            pos += head;
            continue;
        }
        if (!fits(stream, words, pos)) return kv::fail(2);
        const int32_t kind = code > 9999 ? code - EC::Plane2D : code;
        switch (kind) {
        case EC::Face: case EC::FaceNoNormal: case EC::ConvexFace:
            if (found >= capacity) return kv::fail(1);
            table[found++] = h;
            break;
        case EC::Set: case EC::Polyface: case EC::Polyhedron: case EC::Composite:
            pos += 1;
            continue;
        default:
            break;
        }
        pos += recordWords(h);
    }
    if (count) *count = found;
    return 0;
}
