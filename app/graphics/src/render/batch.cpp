// Batched small faces: a run of triangles and quadrilaterals collected into
// two pools of vertices (positions only; positions with vertex normals).
// Faces with vertex normals have exactly equal vertices merged and are drawn
// with indexed vertex arrays. Faces with one normal each are drawn in
// glBegin brackets with the normal inside them, one bracket per run of the
// same primitive: a normal set outside a bracket while a display list is
// compiled closes the list's vertex block, and one block per face made the
// list several times larger and its playback many times slower.
//
// Invariants
//  - Every array the batch needs is taken before anything is drawn: without
//    work memory nothing is drawn, nothing consumed, and the caller draws
//    the face at hand itself.
//  - A face of 5 or more vertices inside the run is drawn once, by ajdpln,
//    as it is met.
//  - Vertices of the normals pool merge only when all their doubles are
//    equal (position and normal).
//  - Faces are drawn in the order they were collected, whatever bracket
//    carries them.
#include <algorithm>
#include <cstring>

#include "hlwa4/sort.h"
#include "hlwa6/plane.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

bool batched(const Face& f) { return (f.code == 25 || f.code == 26) && (f.kind == 8 || f.kind == 9); }

// The words of the run of faces the batch takes from the start of the stream.
int32_t runWords(const void* stream, int32_t words) {
    int32_t pos = 0;
    while (pos < words) {
        Face f;
        if (readFace(wordAt(stream, pos), words - pos, {25, 26}, &f) != FaceRead::Ok || !batched(f)) break;
        pos += f.words();
    }
    return pos;
}

// One pool: vertex records of `width` doubles, one per face corner; the
// slot of each record (where its merged index goes in the face records);
// and the face records (positions pool: code, k, corner indices, the normal's
// offset for code 25; normals pool: corner count, corner indices).
struct Pool {
    int32_t width = 3;
    double* records = nullptr;
    int32_t* slots = nullptr;
    int32_t* faces = nullptr;
    int32_t recordRoom = 0, faceRoom = 0;
    int32_t used = 0, faceWords = 0;

    bool take(int32_t recordDoubles, int32_t slotRoom, int32_t faceInts) {
        recordRoom = std::min(recordDoubles / width, slotRoom);
        faceRoom = faceInts;
        return m_adgwbd(std::max(recordDoubles, 1), &records) == 0 && m_adgwbi(std::max(slotRoom, 1), &slots) == 0 &&
               m_adgwbi(std::max(faceInts, 1), &faces) == 0;
    }
    bool fits(int32_t corners, int32_t faceInts) const {
        return used + corners <= recordRoom && faceWords + faceInts <= faceRoom;
    }
    // Appends a corner's vertex record; its index goes to faces[faceWords].
    void corner(const double* vertex) {
        std::memcpy(records + int64_t{used} * width, vertex, sizeof(double) * width);
        slots[used++] = faceWords;
        faces[faceWords++] = 0;
    }
    // Sorts the records and writes each corner's merged vertex number.
    void merge(int32_t* stack, int32_t stackSize) {
        m_k0qsdn_0(records, width, slots, used, stack, stackSize);
        int32_t unique = 0;
        const size_t bytes = sizeof(double) * width;
        for (int32_t i = 0; i < used; ++i) {
            const double* r = records + int64_t{i} * width;
            double* last = records + int64_t{unique - 1} * width;
            if (unique == 0 || std::memcmp(r, last, bytes) != 0) {
                if (unique != i) std::memmove(records + int64_t{unique} * width, r, bytes);
                ++unique;
            }
            faces[slots[i]] = unique - 1;
        }
    }
};

class Batch {
public:
    Batch(const void* stream, int32_t words) : s_(stream), w_(runWords(stream, words)) {}
    int32_t run(int32_t* out);

private:
    bool takePools();
    // Collects the run; faces of 5 or more are drawn at once.
    int32_t collect();
    void add(const Face& f, int32_t offset, const int32_t* corners, int32_t n, int32_t stride);
    void drawPositions();
    void drawWithNormals();

    const void* s_;
    int32_t w_;
    Pool positions_, normals_;
    int32_t* stack_ = nullptr;
    int32_t stackSize_ = 0;
    int32_t* triangles_ = nullptr;
    int32_t* quads_ = nullptr;
    ClientArrays arrays_;
};

bool Batch::takePools() {
    positions_.width = 3;
    normals_.width = 6;
    const int32_t recordDoubles = 3 * w_ / 2, faceInts = 3 * w_ / 2;
    if (!positions_.take(recordDoubles, (w_ / 3) * 3 / 2, faceInts)) return false;
    if (!normals_.take(recordDoubles, (w_ / 6) * 3 / 2, faceInts)) return false;
    const int32_t most = std::max(positions_.recordRoom, normals_.recordRoom);
    stackSize_ = 2 * most + 64;
    return m_adgwbi(stackSize_, &stack_) == 0 && m_adgwbi(std::max(normals_.recordRoom, 1), &triangles_) == 0 &&
           m_adgwbi(std::max(normals_.recordRoom, 1), &quads_) == 0;
}

int32_t Batch::run(int32_t* out) {
    *out = 0;
    if (w_ == 0) return 0;
    kv::WorkLevel level("agpl2pl");
    if (!takePools()) return kv::fail(10);
    const int32_t consumed = collect();
    if (positions_.used > 0) drawPositions();
    if (normals_.used > 0) drawWithNormals();
    *out = consumed;
    return 0;
}

int32_t Batch::collect() {
    int32_t pos = 0;
    while (pos < w_) {
        Face f;
        readFace(wordAt(s_, pos), w_ - pos, {25, 26}, &f);
        const int32_t stride = f.kind == 8 ? 3 : 6;
        const int32_t n = withoutTrailingCopies(f.points(), f.values / stride, stride, 3);
        if (n >= 5) {
            int32_t drawn = 0;
            ajdpln(f.at, f.words(), &drawn);
        } else if (n == 4) {
            const double* p = f.points();
            auto at = [&](int32_t i) { return p + int64_t{(i + 4) % 4} * stride; };
            double normal[3];
            if (f.code == 25) {
                std::memcpy(normal, f.storedNormal(), sizeof normal);
            } else {
                m_a6parx(p, 4, stride, normal);
            }
            // The first reflex vertex splits the quadrilateral along the
            // diagonal from it, which lies inside.
            int32_t reflex = -1;
            for (int32_t c = 1; c <= 4 && reflex < 0; ++c) {
                const double *a = at(c - 1), *b = at(c), *d = at(c + 1);
                const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const double e2[3] = {d[0] - b[0], d[1] - b[1], d[2] - b[2]};
                double cross[3];
                m_a6vep3(e1, e2, cross);
                if (dot3(cross, normal) < 0) reflex = c % 4;
            }
            if (reflex < 0) {
                const int32_t quad[4] = {0, 1, 2, 3};
                add(f, pos, quad, 4, stride);
            } else {
                const int32_t c = reflex;
                const int32_t first[3] = {c, (c + 1) % 4, (c + 2) % 4};
                const int32_t second[3] = {c, (c + 2) % 4, (c + 3) % 4};
                add(f, pos, first, 3, stride);
                add(f, pos, second, 3, stride);
            }
        } else if (n == 3) {
            const int32_t triangle[3] = {0, 1, 2};
            add(f, pos, triangle, 3, stride);
        }
        pos += f.words();
    }
    return pos;
}

void Batch::add(const Face& f, int32_t offset, const int32_t* corners, int32_t n, int32_t stride) {
    Pool& pool = stride == 3 ? positions_ : normals_;
    const bool withNormal = stride == 3 && f.code == 25;
    const int32_t faceInts = stride == 3 ? 2 + n + (withNormal ? 1 : 0) : 1 + n;
    if (!pool.fits(n, faceInts)) return;  // cannot happen with pools sized from the run
    if (stride == 3) {
        pool.faces[pool.faceWords++] = f.code;
        pool.faces[pool.faceWords++] = n + (withNormal ? 1 : 0);
    } else {
        pool.faces[pool.faceWords++] = n;
    }
    for (int32_t i = 0; i < n; ++i) pool.corner(f.points() + int64_t{corners[i]} * stride);
    if (withNormal) pool.faces[pool.faceWords++] = offset + 2 + f.values;
}

void Batch::drawPositions() {
    Pool& p = positions_;
    for (int32_t i = 0; i < p.used; ++i) p.faces[p.slots[i]] = i;
    glEnable(GL_NORMALIZE);
    auto vertex = [&](int32_t i) { return p.records + int64_t{i} * 3; };
    GLenum open = 0;
    for (int32_t at = 0; at < p.faceWords;) {
        const int32_t code = p.faces[at], k = p.faces[at + 1];
        const int32_t corners = code == 25 ? k - 1 : k;
        const int32_t* index = p.faces + at + 2;
        double normal[3];
        if (code == 25) {
            std::memcpy(normal, wordAt(s_, index[corners]), sizeof normal);
        } else if (corners == 3) {
            m_a6par3P3(vertex(index[0]), vertex(index[1]), vertex(index[2]), normal);
        } else {
            m_a6par3P4(vertex(index[0]), vertex(index[1]), vertex(index[2]), vertex(index[3]), normal);
        }
        const GLenum mode = corners == 3 ? GL_TRIANGLES : GL_QUADS;
        if (mode != open) {
            if (open) glEnd();
            glBegin(mode);
            open = mode;
        }
        glNormal3dv(normal);
        for (int32_t c = 0; c < corners; ++c) glVertex3dv(vertex(index[c]));
        at += 2 + k;
    }
    if (open) glEnd();
    glDisable(GL_NORMALIZE);
}

void Batch::drawWithNormals() {
    Pool& p = normals_;
    p.merge(stack_, stackSize_);
    int32_t nt = 0, nq = 0;
    for (int32_t at = 0; at < p.faceWords;) {
        const int32_t corners = p.faces[at];
        int32_t* list = corners == 3 ? triangles_ + nt : quads_ + nq;
        std::memcpy(list, p.faces + at + 1, sizeof(int32_t) * corners);
        (corners == 3 ? nt : nq) += corners;
        at += 1 + corners;
    }
    arrays_.vertex(true);
    arrays_.normal(true);
    glVertexPointer(3, GL_DOUBLE, 48, p.records);
    glNormalPointer(GL_DOUBLE, 48, p.records + 3);
    if (nt > 0) glDrawElements(GL_TRIANGLES, nt, GL_UNSIGNED_INT, triangles_);
    if (nq > 0) glDrawElements(GL_QUADS, nq, GL_UNSIGNED_INT, quads_);
    arrays_.normal(false);
}

}  // namespace

extern "C" KV_EXPORT int32_t agpl2pl(const void* stream, int32_t words, int32_t* out) {
    int32_t ignored = 0;
    return Batch(stream, stream ? words : 0).run(out ? out : &ignored);
}
