// Solids, point members and vertex-list points.
//
// A solid element is expanded by its generator into faces in a work buffer
// and played; while the generator runs, DirectPlay lets it play parts of its
// output straight into the open list. A point member calls the display list
// of another figure under its own placement. A vertex list is drawn as a
// cloud of points, each in its own colour when the list carries colours.
//
// Invariants
//  - Expansion option 0, DirectPlay, texturing, lighting, the matrix and the
//    attribute stacks are given back on every exit.
//  - No record is read past its count: a member too short for its placement
//    draws nothing.
#include "hlwa6/matrix.h"
#include "hlwad/heap.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

constexpr int32_t kSolidRoom = 250000;  // words of one expansion

int32_t playSolid(const char* level, AgGen generator, const void* element, bool texturing)
{
    kv::WorkLevel scope(level);
    double* buffer = nullptr;
    if (m_adgwbd(kSolidRoom, &buffer) != 0) return kv::fail(10);
    int32_t length = 0, status = 0;
    OptionScope keep(0, 1);
    {
        // Patterned wire frames are expanded whole.
        const bool whole = intOption(17) != 0 && R().PatternLineSwitch == 1 && D().lineType != 1;
        WordScope<int32_t> direct(R().DirectPlay, whole ? 0 : 1);
        const bool textured = texturing && D().textureOn != 0;
        if (textured) ajTextureOn();
        status = generate(generator, element, buffer, kSolidRoom, &length);
        if (textured && status == 0) ajTextureOff();
    }
    if (status != 0) return kv::fail(status);
    if (length > 0) {
        int32_t flags = 0;
        ajdcrt(buffer, std::min(length, kSolidRoom), &flags);
    }
    return 0;
}

// The allocation of a vertex list's index array (a heap block).
AjIndexAllocator& indexAllocator() {
    static AjIndexAllocator allocate = m_adallocl;
    return allocate;
}

struct VertexList {
    int32_t stride;
    int32_t colourAt;  // doubles into a vertex, 0 none
};
bool vertexList(int32_t code, VertexList* v) {
    switch (code) {
    case 214: *v = {3, 0}; return true;
    case 215: *v = {6, 0}; return true;
    case 216: *v = {4, 3}; return true;
    case 217: *v = {7, 6}; return true;
    default: return false;
    }
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajdslv(const void* element) { return playSolid("ajdslv", Gen().agslvn, element, true); }
KV_EXPORT int32_t ajdsmv(const void* element) { return playSolid("ajdsmv", Gen().agsmv, element, false); }
KV_EXPORT int32_t ajdsmv1(const void* element) { return playSolid("ajdsmv1", Gen().agsmv1, element, false); }
KV_EXPORT int32_t ajdsmvjTwin(const void* element) { return playSolid("ajdsmvjTwin", Gen().agsmvj, element, false); }
KV_EXPORT int32_t ajdsph(const void* element) { return playSolid("ajdsph", Gen().agsphe, element, false); }
KV_EXPORT int32_t ajdsrv(const void* element) { return playSolid("ajdsrv", Gen().agsrv, element, false); }

KV_EXPORT void ajDrawPointMember(const void* element) {
    const Word head = word(element, 0);
    const bool twoD = head.lo() > 10000;
    const int32_t count = head.hi();
    if (count < (twoD ? 9 : 16)) return;
    auto value = [&](int32_t w) { return word(element, w).real(); };
    const int32_t list = word(element, 1).lo();
    double frame[12], scale[3];
    if (twoD) {
        const double f[12] = {value(2), value(3), ajwGetDrawDepth(), value(4), value(5), 0, value(6), value(7), 0,
                              0,        0,        1};
        std::memcpy(frame, f, sizeof frame);
        scale[0] = value(8), scale[1] = value(9), scale[2] = 1;
    } else {
        for (int k = 0; k < 12; ++k) frame[k] = value(2 + k);
        for (int k = 0; k < 3; ++k) scale[k] = value(14 + k);
    }
    double placement[16];
    m_a6ttm34(frame, placement);
    if (m_a6ti44(placement, placement) != 0) return;  // a singular placement puts the member nowhere
    double cross[3] = {frame[4] * frame[8] - frame[5] * frame[7], frame[5] * frame[6] - frame[3] * frame[8],
                       frame[3] * frame[7] - frame[4] * frame[6]};
    const bool mirrored = dot3(cross, frame + 9) < 0;
    glPushMatrix();
    glMultMatrixd(placement);
    if (mirrored) {
        glPushAttrib(GL_POLYGON_BIT);
        glFrontFace(GL_CW);
    }
    if (scale[0] != 1 || scale[1] != 1 || scale[2] != 1) {
        glScaled(scale[0], scale[1], scale[2]);
        glPushAttrib(GL_TRANSFORM_BIT);
        glEnable(GL_NORMALIZE);
        callList(list);
        glDisable(GL_NORMALIZE);
        glPopAttrib();
    } else {
        callList(list);
    }
    glPopMatrix();
    if (mirrored) {
        glFrontFace(GL_CCW);
        glPopAttrib();
    }
}

KV_EXPORT int32_t ajdVertexPoints(const void* stream, int32_t words, int32_t* out, int32_t* flags) {
    int32_t ignoredOut = 0, ignoredFlags = 0;
    if (!out) out = &ignoredOut;
    if (!flags) flags = &ignoredFlags;
    R().LastGlError = 0;
    int32_t pos = 0;
    while (stream && pos < words) {
        const void* at = wordAt(stream, pos);
        const int32_t code = word(at, 0).lo(), count = word(at, 0).hi();
        if (count < 0 || count >= words - pos) break;
        if (code == 35 || code == 38 || code == 39) {
            ++pos;
            continue;
        }
        VertexList v;
        if (!vertexList(code, &v)) break;
        if (v.colourAt) *flags |= 0x200000;
        const int32_t n = count / v.stride;
        if (n > 0) {
            int32_t* index = nullptr;
            if (indexAllocator()(n, &index) != 0 || !index) {
                *out = count + 1;
                dumpFailingFace(at, count + 1);
                return kv::fail(3);
            }
            for (int32_t i = 0; i < n; ++i) index[i] = i;
            const double* first = static_cast<const double*>(wordAt(at, 1));
            {
                ClientArrays arrays;
                arrays.vertex(true);
                glVertexPointer(3, GL_DOUBLE, v.stride * 8, first);
                UnlitScope unlit;
                const bool colours = v.colourAt != 0 && R().VertexColoursOn != 0;
                arrays.colour(colours);
                if (colours) glColorPointer(4, GL_UNSIGNED_BYTE, v.stride * 8, first + v.colourAt);
                glDrawElements(GL_POINTS, n, GL_UNSIGNED_INT, index);
            }
            m_adfree(index);
        }
        pos += count + 1;
    }
    *out = pos;
    return 0;
}

KV_EXPORT AjIndexAllocator ajSetIndexAllocator(AjIndexAllocator allocate) {
    AjIndexAllocator kept = indexAllocator();
    indexAllocator() = allocate ? allocate : m_adallocl;
    return kept;
}

}  // extern "C"
