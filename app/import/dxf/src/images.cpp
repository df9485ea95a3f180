// The IMAGE and WIPEOUT converter: the clip of the entity in its pixel
// frame, a picture registered under a free texture name or a face.
#include "dxf/images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converters.h"
#include "db/stream.h"
#include "dxf/tables.h"
#include "forms/imageread.h"
#include "hlwa6/transform.h"
#include "hlwaz/numtext.h"
#include "hlwaz/textfield.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"

namespace {

using namespace kv::dxf::convert;
using kv::db::EC;

// The kind that gives a textured picture; another value gives a plain face of the clip.
constexpr int32_t kImage = 0;
// The clip type given by two opposite corners; another type is read as the vertices of a polygon.
constexpr int32_t kRectangle = 1;

// The run's part file opened again however the converter ends: the texture
// library's class is current while it works.
class TextureClass {
public:
    TextureClass() { kv::materials::api().bcSelectTexDb(); }
    // Runs on whichever return m_bicmen2 takes once the object is made, failures included.
    ~TextureClass() { kv::parts::api().abOpenPartFile(bdImportState()->runClass); }
    // A copy would open the part file a second time when it ended.
    TextureClass(const TextureClass&) = delete;
    TextureClass& operator=(const TextureClass&) = delete;
};

// What firstPass finds out. counted makes the first 91 hold, while a later 71 replaces an earlier
// one.
struct Clip {
    int32_t type = 0;
    int32_t count = 0;  // group 91
    bool counted = false;
};

// Groups 71 and 91, the file set back where it stood.
int32_t firstPass(FILE* file, Clip* clip)
{
    // The vertex storage is sized before the vertices are read, so these two groups are looked up
    // ahead. A failed read returns 10 without setting the file back.
    const int32_t at = m_aiftel(file);
    char value[kv::dxf::kValueSize];
    for (;;) {
        int32_t code = 0;
        if (kv::dxf::nextGroup(file, &code, value, sizeof value) != 0) return kv::fail(10);
        if (code == 0) break;
        if (code == 71) clip->type = std::atoi(value);
        else if (code == 91 && !clip->counted) {
            clip->count = std::atoi(value);
            clip->counted = true;
        }
    }
    // readGroups has to go through the same groups again from their start.
    m_aifsek(file, at, SEEK_SET);
    return 0;
}

// A texture name "DXF<n>" that no key of the current database carries.
std::string freeTextureName()
{
    // Searches the database that is current, so the TextureClass object must exist before the
    // call.
    const PartsApi& parts = kv::parts::api();
    for (int32_t n = 0;; ++n) {
        const std::string name = "DXF" + std::to_string(n);
        int32_t id = 0;
        if (parts.abFindKeyPrefix(name.c_str(), static_cast<int32_t>(name.size()), &id) != 0 || id <= 0) return name;
        // A prefix match of a longer name ("DXF10" for "DXF1") is not it.
        char found[256] = {};
        int32_t length = 0;
        if (parts.abGetItemName(id, found, 255, &length) == 0 && length >= 0 && length <= 255) {
            // The key may come back padded with blanks. "DXF1  " must still count as DXF1 being
            // taken, which sends the loop on to DXF2.
            std::string key(found, static_cast<size_t>(length));
            while (!key.empty() && key.back() == ' ') key.pop_back();
            if (key != name) return name;
        }
        if (n > 100000) return name;
    }
}

// The picture's name is the program's, a folder of either separator.
bool readable(const char* path)
{
    // Tests only that the file opens. The converter can then tell a picture that does not open,
    // 29, from one biImageInfo fails on, 21.
    FILE* f = nullptr;
    if (m_aifopn(&f, path, "rb") != 0 || !f) return false;
    m_aifcls(f);
    return true;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t m_bicmen2(FILE* file, int32_t kind, double* stream, int32_t capacity, int32_t* written,
                            int32_t* attrs, int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    // From here to the return the texture database is the selected one, as freeTextureName needs.
    TextureClass texture;
    DxfImportState& st = *bdImportState();
    const double unit = st.unitScale;
    Clip clip;
    if (const int32_t r = firstPass(file, &clip); r != 0) return r;
    // A rectangle of two corners has room for its four; a polygon's count
    // must be one the rest of the file can hold.
    int32_t room = 0;
    // A rectangle whose count is not 2 gets no room, so its corners are dropped as extra.
    if (clip.type == kRectangle) room = clip.count == 2 ? 4 : 0;
    else if (clip.count > 0) room = clip.count;
    // For a count the file cannot hold, room goes to 0 so that the memory is not asked for; the
    // failure itself comes after the groups are read, through beyond.
    const bool beyond = room > groupsLeft(file);
    if (beyond) room = 0;
    std::vector<double> vertices;
    try {
        vertices.assign(static_cast<size_t>(room) * 3, 0.0);
    } catch (...) {
        return kv::fail(11);
    }

    Entity e;
    double insert[3] = {}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    double size[2] = {};
    int32_t given = 0;
    bool extra = false;
    char handle[64] = {};
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     const double x = number(value);
                                     // code / 10 - 1 turns 10, 20, 30 into the index 0, 1, 2.
                                     // insert and size take the unit here, u and v do not.
                                     if (code == 10 || code == 20 || code == 30) insert[code / 10 - 1] = x * unit;
                                     else if (code == 11 || code == 21 || code == 31) u[code / 10 - 1] = x;
                                     else if (code == 12 || code == 22 || code == 32) v[code / 10 - 1] = x;
                                     else if (code == 13 || code == 23) size[code / 10 - 1] = std::atoi(value) * unit;
                                     else if (code == 14) {
                                         // The limit for a rectangle is 2 though room is 4, as the
                                         // four slots are later filled from two corners. given
                                         // goes on counting surplus vertices, so for a polygon the
                                         // 24 after a surplus 14 fails the test given <= room and
                                         // cannot overwrite a vertex.
                                         if (given < (clip.type == kRectangle ? std::min(room, 2) : room))
                                             vertices[static_cast<size_t>(3 * given++)] = x;
                                         else extra = true, ++given;
                                     } else if (code == 24 && given > 0 && given <= room) {
                                         vertices[static_cast<size_t>(3 * (given - 1) + 1)] = x;
                                     } else if (code == 340) {
                                         kv::dxf::copyCut(handle, value, 63);
                                     }
                                 });
    if (r != 0) return r;
    const int32_t wanted = clip.type == kRectangle ? std::min(room, 2) : room;
    if (beyond || given < wanted || (clip.type != kRectangle && clip.count < 0)) {
        bdSetWarning(1);
        return kv::fail(29);
    }
    if (extra) bdSetWarning(1);
    int32_t n = room;
    if (clip.type == kRectangle && room == 4) {
        double* c = vertices.data();
        // The corners are copied out first because the result goes over the same slots. (0,0) and
        // (10,5) become (0,0), (10,0), (10,5), (0,5).
        const double x0 = c[0], y0 = c[1], x1 = c[3], y1 = c[4];
        const double corners[12] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
        std::memcpy(c, corners, sizeof corners);
    }

    if (kind != kImage) {
        // The face of the clip in the pixel frame, pixel centres on the
        // integer coordinates.
        if (3 * n + 5 > capacity) return kv::fail(5);
        // The frame holds the origin, then the whole width along u and the whole height against v.
        // With a size of 1 by 1 and a unit of 1, the clip corner (-0.5, -0.5) becomes local (0,
        // -1) and lands on insert + v; (0.5, 0.5) becomes (1, 0) and lands on insert + u.
        double frame[12] = {insert[0], insert[1], insert[2]};
        for (int32_t k = 0; k < 3; ++k) {
            frame[3 + k] = u[k] * size[0];
            frame[6 + k] = -v[k] * size[1];
        }
        frame[11] = 1;
        double* points = stream + 2;
        for (int32_t i = 0; i < n; ++i) {
            const double local[3] = {vertices[static_cast<size_t>(3 * i)] + 0.5,
                                     vertices[static_cast<size_t>(3 * i + 1)] - 0.5, 0};
            m_a6tri3(frame, local, 1, points + 3 * i);
        }
        // Twice the signed area in the xy plane. Its sign alone is used, for a normal of +1 in z
        // when the outline runs counter-clockwise and -1 otherwise.
        double area = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double* a = points + 3 * i;
            const double* b = points + 3 * ((i + 1) % n);
            area += a[0] * b[1] - b[0] * a[1];
        }
        // The face counts the polyline's header, its coordinates and three normal words: 16 for
        // four corners, 17 words with its own header.
        stream[0] = kv::db::makeHeader(EC::Face, 3 * n + 4);
        stream[1] = kv::db::makeHeader(EC::ClosedPolyline, 3 * n);
        double* normal = points + 3 * n;
        normal[0] = normal[1] = 0;
        normal[2] = area > 0 ? 1 : -1;
        *written = hidden(e.visible) ? 0 : 3 * n + 5;
        return 0;
    }

    int32_t length = 0;
    m_aastrc(handle, static_cast<int32_t>(std::strlen(handle)), &length);
    int32_t id = -1;
    // Eight hex digits fill an int32. A handle that is empty, longer or not converted gives -1,
    // which the search below does not match, so it ends in the failure 20.
    if (length < 1 || length > 8 || m_aaxtoi(handle, length, &id) != 0) id = -1;
    const DxfImageDefTable& defs = *bdImageDefs();
    const DxfImageDef* def = nullptr;
    // The loop does not stop at a match: if two entries share a handle, the later one is used.
    for (int32_t i = 0; i < defs.count && i < 256; ++i)
        if (id >= 0 && defs.entries[i].handle == id) def = &defs.entries[i];
    if (!def) {
        bdSetWarning(1);
        return kv::fail(20);
    }
    // The unit is taken out again, as box is in pixels; w and h put it back.
    double box[2] = {size[0] / unit, size[1] / unit};
    if (n > 0) {
        double lo[2] = {vertices[0], vertices[1]}, hi[2] = {lo[0], lo[1]};
        for (int32_t i = 1; i < n; ++i)
            for (int32_t k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], vertices[static_cast<size_t>(3 * i + k)]);
                hi[k] = std::max(hi[k], vertices[static_cast<size_t>(3 * i + k)]);
            }
        // A clip from -0.5 to 639.5 gives a width of 640 pixels.
        box[0] = std::trunc(hi[0] - lo[0]);
        box[1] = std::trunc(hi[1] - lo[1]);
    }
    const std::string name = freeTextureName();
    int32_t width = 0, height = 0, bits = 0, rowBytes = 0, dibBytes = 0;
    if (!readable(def->path)) {
        bdSetWarning(1);
        return kv::fail(29);
    }
    if (biImageInfo(def->path, nullptr, &width, &height, &bits, &rowBytes, &dibBytes) != 0) {
        bdSetWarning(1);
        return kv::fail(21);
    }
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // u and v are divided by their lengths below, so a zero vector has to end here.
    if (lu == 0 || lv == 0) return kv::fail(29);
    // The length of u is the width of one pixel before the unit: 0.01 with 640 pixels and a unit
    // of 1 gives 6.4.
    const double w = lu * box[0] * unit, h = lv * box[1] * unit;
    double frame[12] = {insert[0], insert[1], insert[2]};
    for (int32_t k = 0; k < 3; ++k) {
        frame[3 + k] = u[k] / lu;
        frame[6 + k] = v[k] / lv;
    }
    // The third axis is the cross product of the first two.
    frame[9] = frame[4] * frame[8] - frame[5] * frame[7];
    frame[10] = frame[5] * frame[6] - frame[3] * frame[8];
    frame[11] = frame[3] * frame[7] - frame[4] * frame[6];
    int32_t ids[16] = {}, idCount = 0, out = 0;
    if (kv::output::api().biImageToTexture(st.targetKind, def->path, name.c_str(), frame, w, h, stream, capacity, &out,
                                           ids, 16, &idCount) != 0 ||
        out < 0 || out > capacity)
        return kv::fail(22);
    // Set only once the picture is made, and also for a hidden entity, which then reports 0 words.
    st.imageFlag = 1;
    *written = hidden(e.visible) ? 0 : out;
    return 0;
}

KV_END_C
