// The material change of selected figures and the comparison of a stream
// with the attributes of an item.
//
// Invariants
//  - A figure that cannot be read or written fails the whole change (1):
//    the caller aborts its undoable step, so no figure stays half changed.
//  - Texture links are touched only when the stream has a texture record.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "db/attrchange.h"
#include "db/attrdrop.h"
#include "db/figureread.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "materials/attrsets.h"
#include "materials/matchange.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/texmap.h"
#include "view/redraw.h"

namespace kv::materials {
namespace {

// related() asks for kMaxLinks + 1 ids, so a record with more than 100 links shows itself by 101
// entries. kItemWords is the room, in 64-bit words, for the records read from an item.
constexpr int32_t kItem = 1, kUsed = 21, kUsers = 20, kMaxLinks = 100, kItemWords = 100;

void defaultRedisplay(const int32_t* figures, int32_t count, int32_t variant)
{
    if (variant == 1) aorddC(figures, count);
    else aordd(figures, count);
}
// Stays non-null, since setMaterialRedisplay() turns null into the default; BCZCHG calls it
// without a test.
MaterialRedisplay gRedisplay = defaultRedisplay;

// Reads the figure again from its start with a larger buffer until it fits: 4096 doubles, then
// 16384, 65536, 262144 and at last 300000. On success *out has exactly the n doubles read.
bool readFigure(int32_t figure, std::vector<double>* out)
{
    int32_t room = 4096;
    for (;;) {
        out->assign(static_cast<size_t>(room), 0.0);
        int32_t n = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, out->data(), room, &n, &cursor);
        if (r == 0 && cursor == 0 && n >= 0 && n <= room) {
            out->resize(static_cast<size_t>(n));
            return true;
        }
        // A larger buffer is tried for status 1 or a cursor left non-zero; other results are
        // final, and so is a figure that does not fit in 300000.
        if ((r != 1 && cursor == 0) || room >= 300000) return false;
        room = std::min(room * 4, 300000);
    }
}

std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> ids(kMaxLinks + 1);
    int32_t n = 0, cursor = 0;
    m_a4sf(record, relation, ids.data(), kMaxLinks + 1, &n, &cursor);
    // n is clamped to the room asked for, so the list cannot claim ids beyond the buffer; with n
    // left at 0 it is empty.
    ids.resize(static_cast<size_t>(std::clamp(n, 0, kMaxLinks + 1)));
    return ids;
}

// half counts int32 places from the start of the record, so the payload begins at 2. f64() counts
// 64-bit words instead: its word 1 is that same place.
float f32(const int32_t* r, int32_t half)
{
    float f = 0;
    std::memcpy(&f, r + half, 4);
    return f;
}
double f64(const int32_t* r, int32_t word)
{
    double d = 0;
    std::memcpy(&d, r + 2 * word, 8);
    return d;
}

// Record r (header first) agrees with q of the same kind.
bool agrees(const int32_t* r, const int32_t* q)
{
    const int32_t kind = r[0], c = r[1], cq = q[1];
    // A record switched off says nothing to compare.
    if (c < 0 || cq < 0) return false;
    // Guards the payload reads below: when either record has fewer 64-bit words than needed, the
    // two count as different.
    auto atLeast = [&](int32_t words) { return c >= words && cq >= words; };
    switch (kind) {
    case 71: return atLeast(1) && r[2] == q[2] && f32(r, 3) == f32(q, 3);
    // The second int matters for the values 2 and 3 of the first; for other values it is not
    // compared.
    case 72: return atLeast(1) && r[2] == q[2] && ((r[2] != 2 && r[2] != 3) || r[3] == q[3]);
    case 73: return atLeast(1) && r[2] == q[2];
    case 82: return c == cq && atLeast(1) && r[2] == q[2];
    case 74:
    case 77:
    case 78:
    case 79:
    case 80:
        // The payload's two words hold the form in r[2], then a colour number in r[3] for form 1,
        // or three floats in r[3] to r[5] otherwise.
        if (c != cq || !atLeast(2) || r[2] != q[2]) return false;
        if (r[2] == 1) return r[3] == q[3];
        return f32(r, 3) == f32(q, 3) && f32(r, 4) == f32(q, 4) && f32(r, 5) == f32(q, 5);
    case 75: return atLeast(1) && f64(r, 1) == f64(q, 1);
    case 76: return atLeast(1) && f32(r, 2) == f32(q, 2);
    case 81: return c == cq && atLeast(1) && f64(r, 1) == f64(q, 1);
    case 83: return c == cq && atLeast(1) && r[2] == q[2] && r[3] == q[3] && r[3] == 2;
    case 84: return c == cq && std::memcmp(r + 2, q + 2, static_cast<size_t>(c) * 8) == 0;
    case 86: return c == cq;
    case 87: return c == cq && atLeast(3) && std::memcmp(r + 2, q + 2, 6 * 4) == 0;
    default: return false;
    }
}

// Used for kinds the item has no record of: a record that merely states the default adds nothing.
// Kinds 77 and 78 default to grey 150/255, 79 and 80 to black, 81 to 64. A colour given by number
// (form 1) is not resolved here and so does not count as default.
bool isDefault(const int32_t* r)
{
    const int32_t kind = r[0];
    if (kind >= 77 && kind <= 80) {
        if (r[1] < 2 || r[2] == 1) return false;
        const float d = kind <= 78 ? static_cast<float>(150.0 / 255.0) : 0.0f;
        return f32(r, 3) == d && f32(r, 4) == d && f32(r, 5) == d;
    }
    if (kind == 81) return r[1] >= 1 && f64(r, 1) == 64.0;
    return false;
}

// Each record of a stream: its start (int32 index) and its words.
template <typename F>
bool eachRecord(const int32_t* s, int32_t words, F f)
{
    for (int32_t at = 0; at < words;) {
        const int32_t c = s[2 * at + 1];
        // A record switched off has a negative count but keeps its payload, so the absolute value
        // gives the step. With words 5, counts -2 and 1 move at from 0 to 3 to 5. In 64 bits even
        // INT32_MIN has an absolute value.
        const int64_t step = 1 + std::llabs(int64_t{c});
        // A record running past the end stops the walk; f has by then seen the records before it.
        if (at + step > words) return false;
        f(s + 2 * at, static_cast<int32_t>(step));
        at += static_cast<int32_t>(step);
    }
    return true;
}

}  // namespace

// Returns the function replaced, so a caller can put it back later; null restores the default.
MaterialRedisplay setMaterialRedisplay(MaterialRedisplay redisplay)
{
    return std::exchange(gRedisplay, redisplay ? redisplay : defaultRedisplay);
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcUnchangedAttrs(const int32_t* stream, int32_t words, const int32_t* reference, int32_t referenceWords,
                         int32_t* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    std::vector<const int32_t*> ref;
    eachRecord(reference, referenceWords, [&](const int32_t* r, int32_t) { ref.push_back(r); });
    size_t next = 0;
    int32_t used = 0;
    eachRecord(stream, words, [&](const int32_t* r, int32_t w) {
        bool copy = r[1] == 0;
        if (!copy) {
            const int32_t* q = nullptr;
            // Streams in the same order pair record by record. If the next reference is of another
            // kind, the first one of the right kind is taken and next stays put: against 74, 77 a
            // lone 77 finds the second entry.
            if (next < ref.size() && ref[next][0] == r[0]) q = ref[next++];
            else
                for (const int32_t* c : ref)
                    if (c[0] == r[0]) {
                        q = c;
                        break;
                    }
            copy = q ? agrees(r, q) : isDefault(r);
        }
        // A record too long for the room left is skipped, and a shorter one after it may still be
        // copied.
        if (!copy || used + w > capacity) return;
        std::memcpy(out + 2 * used, r, static_cast<size_t>(w) * 8);
        used += w;
    });
    *count = used;
    return used;
}

int32_t BCZCHG(const int32_t* figures, int32_t count, const int32_t* stream, int32_t words)
{
    if (count <= 0 || words <= 0) return 0;
    kv::WorkLevel level("BCZCHG");
    // What the stream asks of the links: 0 leave them, 1 remove all, 2 link one.
    int32_t links = 0, texture = 0;
    bool recompute = false, coloursOnly = true;
    // This first walk also checks the stream's structure, so a broken stream is refused before a
    // figure is touched.
    if (!eachRecord(stream, words, [&](const int32_t* r, int32_t) {
            if (r[0] != 74 && (r[0] < 77 || r[0] > 80)) coloursOnly = false;
            // The first record 82 decides. {82, 1, 57, 0} links texture 57; a count of 0 or below,
            // or the id 0, removes the texture links.
            if (r[0] == 82 && links == 0) {
                links = r[1] == 0 ? 1 : 2;
                texture = r[1] > 0 ? r[2] : 0;
                if (texture == 0) links = 1;
            }
            if (r[0] == 83 && r[1] > 0 && r[2] != 2) recompute = true;
        }))
        return kv::fail(1);
    bool failed = false;
    int32_t lastItem = -1;
    // The records kept here are a selection of the stream's own, so the stream's length is room
    // enough.
    std::vector<int32_t> unchanged(2 * static_cast<size_t>(kItemWords + words));
    int32_t unchangedWords = 0;
    std::vector<double> figure;
    for (int32_t i = 0; i < count && !failed; ++i) {
        const int32_t f = figures[i];
        const int32_t element = m_a4gokk(f);
        if (!readFigure(f, &figure) || figure.empty()) {
            m_aziout1("BCZCHG: a figure of the selection cannot be read", f);
            failed = true;
            break;
        }
        int32_t code = 0;
        std::memcpy(&code, figure.data(), 4);
        // Codes from 10000 up are judged by the rest: 10132 is passed over just as 132 is. Passing
        // over is no failure.
        if (code >= 10000) code -= 10000;
        if (code == 132 || code == 100 || code == 115) continue;
        // The records the item supplies as they stand need not stay on the figure.
        const std::vector<int32_t> item = element > 0 ? related(element, kItem) : std::vector<int32_t>{};
        // Without this reset the kinds worked out for the previous figure's item would be dropped
        // from this figure too.
        if (item.empty()) {
            unchangedWords = 0;
            lastItem = -1;
        } else if (item[0] != lastItem) {
            lastItem = item[0];
            std::vector<int64_t> data(kItemWords);
            int32_t got = 0;
            bcGetRecordAttrs(item[0], data.data(), kItemWords, &got);
            bcUnchangedAttrs(stream, words, reinterpret_cast<const int32_t*>(data.data()), got, unchanged.data(),
                             static_cast<int32_t>(unchanged.size() / 2), &unchangedWords);
        }
        // A fresh copy for this figure, because the coordinates are computed into it from the
        // figure's own data and must not reach the next one.
        std::vector<int32_t> copy(stream, stream + 2 * static_cast<size_t>(words));
        if (recompute) {
            const int32_t saved = azerr;
            bcTexMapCoords(copy.data(), words, figure.data(), static_cast<int32_t>(figure.size()));
            azerr = saved;
        }
        // The full stream goes on first and the kinds the item supplies come off afterwards; the
        // other way round the change would put them back.
        if (a7zchg(f, copy.data(), 2 * words) != 0) {
            m_aziout1("BCZCHG: a figure of the selection cannot be changed", f);
            failed = true;
            break;
        }
        if (unchangedWords > 0) {
            std::vector<int32_t> kinds;
            eachRecord(unchanged.data(), unchangedWords, [&](const int32_t* r, int32_t) { kinds.push_back(r[0]); });
            if (b4DropAttrCodes(f, kinds.data(), static_cast<int32_t>(kinds.size())) != 0) {
                failed = true;
                break;
            }
        }
        if (links != 0 && element > 0 && element != f) {
            const std::vector<int32_t> linked = related(element, kUsed);
            if (static_cast<int32_t>(linked.size()) > kMaxLinks) {
                failed = true;
                break;
            }
            int32_t toLink = texture;
            // With 12 and 57 linked and 57 wanted, 12 is unlinked and 57 stays; toLink becomes 0,
            // so it is not linked twice. A second link to 57 would then go too. Links to records
            // that are not textures are left alone.
            for (auto it = linked.rbegin(); it != linked.rend(); ++it) {
                if (bcIsTexRecord(*it) == 0) continue;
                if (*it == toLink) toLink = 0;
                else m_a4d(element, kUsed, *it, kUsers);
            }
            if (links == 2 && toLink > 0 && bcIsTexRecord(toLink)) m_a4l(element, kUsed, toLink, kUsers);
        }
    }
    int32_t* fit = bcTexFitMode();
    // Undoes the lowering by 100 that the page's fit cell made: -99 becomes 1 again, -100 becomes
    // 0. This happens for a failed change as well.
    if (fit && *fit < 0) *fit += 100;
    if (failed) {
        gRedisplay(figures, count, 2);
        return kv::fail(1);
    }
    gRedisplay(figures, count, coloursOnly ? 1 : 2);
    return 0;
}

}  // extern "C"
