// Connected parts of an imported mesh: faces that share a vertex belong to
// one part; a part is cut where it would pass the part limit.
//
// Invariants
//  - Between the calls of one mesh the tables below are the only state; they
//    are freed after the last part, on every failure, by a new mesh (state 0)
//    and by the library reset.
//  - A vertex's face list is a chain of 10-word cells in a pooled area: word
//    1 the next cell's word index (0 the last), words 2-10 face numbers.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/stream.h"
#include "hlwa4/area.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "importfig/meshparts.h"

namespace {

// Each call of A8PLS writes one part of a mesh as a vertex polyface record, and the caller repeats
// it with the returned state until that is 0 again. The first call builds a face list for each
// vertex; every call then starts at an unused face and spreads through the lists of the vertices
// it reaches. The state is the number of faces given out so far and must come back unchanged with
// the same mesh. The tables are one static object, so two meshes cannot be split in alternation.
constexpr int32_t kCell = 10, kPerCell = kCell - 1;

struct Tables {
    bool live = false;
    int32_t nv = 0, nf = 0;
    std::vector<char> done;
    std::vector<int32_t> first, count, number;
    std::vector<int32_t> cells;
    int32_t desc[8] = {};
    std::vector<int32_t> queue, vertices;
    int32_t facesDone = 0, seed = 0;
};

Tables& tables()
{
    static Tables t;
    return t;
}

void release()
{
    Tables& t = tables();
    // Assigning a fresh object gives the vectors' memory back, which clearing them would not.
    t = Tables{};
}

// A cell of the store, grown when the pool runs dry.
int32_t take(Tables& t)
{
    int32_t cell = 0;
    if (m_a0ga(t.desc, t.cells.data(), &cell) == 0) return cell;
    // Grows by half, at least 16 cells: 20 cells become 36, 100 become 150. The descriptor's first
    // two entries must rise with the vector.
    const int32_t more = std::max(16, t.desc[0] / 2);
    t.cells.resize(t.cells.size() + size_t(more) * kCell, 0);
    t.desc[0] += more;
    t.desc[1] += more;
    azerr = 0;
    m_a0ga(t.desc, t.cells.data(), &cell);
    return cell;
}

// Cell indices are 1-based, which leaves 0 free as the end mark: cell 1, word 1 is cells[0]. The
// reference dies when take grows the vector.
int32_t& word(Tables& t, int32_t cell, int32_t k) { return t.cells[size_t(cell) + size_t(k) - 2]; }

void build(Tables& t, const int32_t* faces, int32_t k)
{
    const int32_t cells = std::max(1, int32_t(1.5 * t.nv));
    t.cells.assign(size_t(cells) * kCell, 0);
    const int32_t desc[8] = {cells, cells, 0, kCell, 1, 1, 0, 1};
    std::memcpy(t.desc, desc, sizeof desc);
    for (int32_t f = 0; f < t.nf; ++f)
        for (int32_t s = 0; s < k; ++s) {
            const int32_t v = faces[size_t(f) * k + s];
            if (t.first[size_t(v)] == 0) {
                const int32_t c = take(t);
                t.first[size_t(v)] = c;
                t.count[size_t(v)] = 1;
                word(t, c, 1) = 0;
                word(t, c, 2) = f;
                continue;
            }
            // With nine faces to a cell, slot 12 lies one link along the chain, in word 5. A
            // vertex repeated within a face is listed twice.
            const int32_t slot = t.count[size_t(v)]++;
            int32_t c = t.first[size_t(v)];
            for (int32_t i = 0; i < slot / kPerCell; ++i) {
                if (word(t, c, 1) == 0) {
                    // The cell is taken before the link is written, because take may move the
                    // storage.
                    const int32_t fresh = take(t);
                    word(t, fresh, 1) = 0;
                    word(t, c, 1) = fresh;
                }
                c = word(t, c, 1);
            }
            word(t, c, 2 + slot % kPerCell) = f;
        }
}

int32_t fail(int32_t code, int32_t* state)
{
    release();
    *state = 0;
    return kv::fail(code);
}

}  // namespace

KV_LIBRARY_RESET(kvimportfig, 5, release)

extern "C" int32_t A8PLS(const float* positions, const float* normals, const uint32_t* colours, const void* unused,
                         int32_t nv, const int32_t* faces, int32_t nf, int32_t k, int32_t partLimit, double* out,
                         int32_t capacity, int32_t* written, int32_t* state)
{
    (void)unused;
    if (!state || !written) return kv::fail(3);
    kv::WorkLevel level("A8PLS");
    Tables& t = tables();
    if (*state == 0) release();
    if (!positions || !faces || !out || nv <= 0 || nf <= 0 || k < 3 || partLimit < 1 || capacity < 0)
        return fail(3, state);
    // A continuing call must match the live mesh and the exact face count; anything else drops the
    // tables, and the mesh has to start over.
    if (*state != 0 && (!t.live || t.nv != nv || t.nf != nf || *state != t.facesDone)) return fail(3, state);
    if (*state == 0) {
        // Indices are checked on the first call only; later calls rely on the same face array.
        for (int64_t i = 0; i < int64_t(nf) * k; ++i)
            if (faces[i] < 0 || faces[i] >= nv) return fail(3, state);
        try {
            t.nv = nv;
            t.nf = nf;
            t.done.assign(size_t(nf), 0);
            t.first.assign(size_t(nv), 0);
            t.count.assign(size_t(nv), 0);
            t.number.assign(size_t(nv), 0);
            build(t, faces, k);
        } catch (const std::bad_alloc&) {
            return fail(10, state);
        }
        // Set only once the lists are complete, so a failed build cannot be continued.
        t.live = true;
    }
    std::vector<int32_t> index;
    try {
        t.queue.clear();
        t.vertices.clear();
        index.reserve(size_t(k) * size_t(std::min(partLimit, nf)));
    } catch (const std::bad_alloc&) {
        return fail(10, state);
    }
    // Seed: the first face not yet given to a part.
    while (t.seed < nf && t.done[size_t(t.seed)]) ++t.seed;
    // An unused face exists here, since the tables are released once all faces are given out. The
    // seed is accepted whatever the limit, so every call makes progress.
    t.queue.push_back(t.seed++);
    size_t examined = 0;   // queue entries taken so far
    size_t grownFrom = 0;  // part vertices whose lists have been read
    int32_t partFaces = 0;
    for (;;) {
        int32_t accepted = 0;
        std::vector<int32_t> keep;
        for (; examined < t.queue.size(); ++examined) {
            const int32_t f = t.queue[examined];
            // A face sharing two vertices with the part is queued from both lists, and faces of
            // earlier parts turn up too; done drops them.
            if (t.done[size_t(f)]) continue;
            t.done[size_t(f)] = 1;
            keep.push_back(f);
            ++accepted;
            for (int32_t s = 0; s < k; ++s) {
                const int32_t v = faces[size_t(f) * k + s];
                // Numbers are 1-based so that 0 can mean not in this part; the stored index is one
                // less.
                if (t.number[size_t(v)] == 0) {
                    t.vertices.push_back(v);
                    t.number[size_t(v)] = int32_t(t.vertices.size());
                }
                index.push_back(t.number[size_t(v)] - 1);
            }
        }
        partFaces += accepted;
        t.facesDone += accepted;
        if (t.facesDone >= nf) break;
        while (grownFrom < t.vertices.size() && t.first[size_t(t.vertices[grownFrom])] == 0) ++grownFrom;
        if (grownFrom == t.vertices.size()) break;
        const int32_t v = t.vertices[grownFrom];
        // The count includes faces already used, so a part can stop early: with limit 10, 6 faces
        // and a list of 5, it ends even if one of the 5 is already in it. The unread list stays
        // for a later part.
        if (int64_t(partFaces) + t.count[size_t(v)] > partLimit) break;
        int32_t c = t.first[size_t(v)];
        for (int32_t i = 0; i < t.count[size_t(v)]; ++i) {
            if (i > 0 && i % kPerCell == 0) c = word(t, c, 1);
            t.queue.push_back(word(t, c, 2 + i % kPerCell));
        }
        // Marks the list as read for this and later parts; the loop above skips such vertices.
        t.first[size_t(v)] = 0;
    }
    const int32_t per = 3 + (normals ? 3 : 0) + (colours ? 1 : 0);
    const int64_t vWords = int64_t(t.vertices.size()) * per, iWords = (int64_t(partFaces) * k + 1) / 2;
    // Indices go two to a word, rounded up, plus three words for the header and two pairs. A lone
    // triangle without normals or colours needs 9 + 2 + 3 = 14.
    const int64_t need = vWords + iWords + 3;
    *written = int32_t(std::min<int64_t>(need, INT32_MAX));
    // The needed size is already in written, but the tables are freed, so a retry with more room
    // begins at state 0.
    if (need > capacity) return fail(1, state);
    const int32_t kind = normals ? (colours ? 217 : 215) : (colours ? 216 : 214);
    int64_t w = 0;
    out[w++] = kv::db::makeHeader(kv::db::EC::VertexPolyface, int32_t(need - 1));
    out[w++] = kv::db::intPair(kind, int32_t(vWords));
    for (const int32_t v : t.vertices) {
        for (int32_t j = 0; j < 3; ++j) out[w++] = positions[3 * size_t(v) + j];
        if (normals)
            for (int32_t j = 0; j < 3; ++j) out[w++] = normals[3 * size_t(v) + j];
        if (colours) out[w++] = kv::db::intPair(int32_t(colours[v]), 0);
        // A vertex on a cut belongs to several parts and must get a new number in each.
        t.number[size_t(v)] = 0;
    }
    out[w++] = kv::db::intPair(0, k);
    for (size_t i = 0; i < index.size(); i += 2)
        out[w++] = kv::db::intPair(index[i], i + 1 < index.size() ? index[i + 1] : 0);
    if (t.facesDone >= nf) {
        release();
        *state = 0;
    } else {
        *state = t.facesDone;
    }
    return 0;
}
