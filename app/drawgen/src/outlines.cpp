// The second stage of the hidden-surface removal: kept-3D faces drawn as
// their outlines without the seams between coplanar faces, and the openings
// of doors and windows cut out of the walls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "booleans/api.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/stream.h"
#include "drawgen/pass.h"
#include "drawgen/project2d.h"
#include "driver_internal.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "solid/contact.h"
#include "solid/hidden.h"
#include "solid/kinds.h"
#include "solid/occlusion.h"
#include "view/boxcache.h"

namespace {

using Words = std::vector<double>;
using kv::db::elementFits;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;

// Word count used three ways: readWhole's starting size, its growth step, and faceGeometry's limit
// on coordinates, so a face of more than 100000 vertices gives status 1.
constexpr int32_t kBuffer = 300000;
// Also the capacity bhmhh gets when it cuts a projected face in place, so the face with its
// openings cut out has to fit here too.
constexpr int32_t kFaceBuffer = 10000;
constexpr int32_t kSegments = 1000;
constexpr int32_t kFigureChild = 5;
constexpr int32_t kAttachmentParent = 7;
constexpr int32_t kAttachmentChild = 8;
constexpr int32_t kOpening = 14;
// Offset from a 3D element code to its 2D form: a face 25 becomes 10025, a set head 35 becomes
// 10035.
constexpr int32_t k2D = 10000;

// Shared by the whole library: marked through BzRowTable's methods, read by Stage::run to tell
// walls, and emptied by the library reset.
BzRowTable rowTable;
void resetState() { rowTable.clear(); }
const kv::LibraryResetRegistration kReset("kvdrawgen outlines", 6, &resetState);

bool isFace(int32_t c) { return c == 25 || c == 65 || c == 26; }
bool isSetHead(int32_t c) { return c == 35 || c == 38; }
// Level brackets count as attributes here, so outline copies pushes and pulls to its output along
// with the records between them.
bool isAttribute(int32_t c) { return kv::db::isAttributeCode(c) || kv::db::isBracketCode(c); }

// The header word plus the words it announces: a count of 4 gives 5. On a set head this spans the
// set's whole content, which is why walkers that enter a set advance by 1 instead.
int32_t words1(const double* h) { return headerCount(h) + 1; }

// Reads a figure whole, growing the buffer while the store asks for room.
int32_t readWhole(int32_t figure, Words& buf, int32_t* words)
{
    // The shared reader's -3 turns positive because callers here read a negative status as
    // "nothing changed" and build codes such as r * 1000 + 3, which gives 3003 for no memory.
    const int32_t r = kv::drawgen::readWhole(figure, buf, words, kBuffer, kBuffer);
    return r == -3 ? 3 : r;
}

std::vector<int32_t> partners(int32_t a, int32_t relation)
{
    // The partners are gathered into a copy before anyone acts on them, so unlinkAttachments can
    // delete the same links while it loops. An empty batch ends the reading even if the cursor is
    // still set.
    std::vector<int32_t> out;
    int32_t batch[100];
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, relation, batch, 100, &n, &cursor);
        out.insert(out.end(), batch, batch + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    return out;
}

// The elements of the box buffer, group by group, records checked to lie
// inside the buffer.
template <class F>
void forEachElement(F&& f)
{
    // The control words give the capacity, the 1-based start of the group list, and two lengths of
    // which the greater is used. A group takes 5 words, with its first record's 1-based position
    // in word 1 and its record words in word 4. A record takes 11 words: a figure id, then a box
    // of floats. When f returns false the whole walk stops, not just the group.
    if (aoBoxBuf == nullptr) return;
    const int32_t capacity = aoBoxCtl[0], start = aoBoxCtl[1];
    const int32_t listWords = std::max(aoBoxCtl[2], aoBoxCtl[3]);
    // The sum is made in 64 bits so that a large start and length cannot wrap round and pass the
    // test.
    if (start < 1 || listWords < 0 || start - 1 + int64_t{listWords} > capacity) return;
    for (int32_t g = 0; g + 5 <= listWords; g += 5) {
        const int32_t* group = aoBoxBuf + start - 1 + g;
        const int32_t first = group[1], words = group[4];
        // A group pointing outside the buffer is passed over and the walk goes on with the next
        // one.
        if (first < 1 || words < 0 || first - 1 + int64_t{words} > capacity) continue;
        // A trailing partial record is left out: 25 words give records at 0 and 11, since 22 + 11
        // exceeds 25.
        for (int32_t k = 0; k + 11 <= words; k += 11)
            if (!f(group, aoBoxBuf + first - 1 + k)) return;
    }
}

// Boxes hold the minimum x, y, z and then the maximum. Depth is ignored, and boxes that merely
// touch overlap.
bool overlapXY(const float* a, const float* b) { return a[0] <= b[3] && b[0] <= a[3] && a[1] <= b[4] && b[1] <= a[4]; }

// A face's vertices (packed x, y, z), box and plane. 0; 2 a damaged face;
// 1 more values than the scratch holds; 2000 + k the plane fit.
struct FaceGeometry {
    // In perspective these end up as the unprojected vertices, while box keeps the extent of the
    // coordinates as stored.
    std::vector<double> points;
    double box[6];
    // A point on the plane in the first three values, the normal in the last three.
    double plane[6];
};
// A face is a header followed by a nested point element, whose header is h[1] and whose values
// start at h[2]. With withPlane false the plane is left unset, which lets bhmh1 reject faces by
// their box before paying for the plane.
int32_t faceGeometry(const double* h, int32_t avail, FaceGeometry* g, bool withPlane)
{
    const int32_t count = headerCount(h);
    if (count < 1 || count >= avail) return 2;
    const int32_t kind = headerCode16(h + 1), values = headerCount(h + 1);
    if (values < 0 || values > count - 1) return 2;
    int32_t dim = 0, stride = 0;
    // The stride may exceed 3; the further values of a vertex are stepped over. With a stride of
    // 4, 12 values are 3 vertices.
    if (a8StrideOf(kind, &dim, &stride) != 0 || dim != 3 || stride < 3) return 2;
    const int32_t n = values / stride;
    if (n < 1) return 2;
    if (3 * int64_t{n} > kBuffer) return 1;
    g->points.resize(3 * static_cast<size_t>(n));
    for (int k = 0; k < 3; ++k) {
        g->box[k] = INFINITY;
        g->box[3 + k] = -INFINITY;
    }
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const double v = h[2 + i * stride + k];
            g->points[3 * i + k] = v;
            g->box[k] = std::min(g->box[k], v);
            g->box[3 + k] = std::max(g->box[3 + k], v);
        }
    if (!withPlane) return 0;
    const HiddenViewState view = a8GetHiddenViewState();
    if (view.mode == 1) {
        if (a8RecNormal(h, g->plane) != 0) return 2000;
        return 0;
    }
    // Perspective: the plane of the unprojected vertices.
    a8Unproject(view.distance, g->points.data(), n, g->points.data());
    // Scaled so that callers can tell a failed plane fit, 1000 and up, from the small codes for a
    // damaged or oversized face.
    if (const int32_t r = m_a6pnr3(g->points.data(), n, g->plane + 3)) return r * 1000;
    for (int k = 0; k < 3; ++k) g->plane[k] = g->points[k];
    return 0;
}

bool boxesMeet3(const double* a, const double* b)
{
    // Touching boxes meet. Coplanar neighbours often share just an edge, and a strict test would
    // drop the very pairs whose seam has to go.
    for (int k = 0; k < 3; ++k)
        if (a[k] > b[3 + k] || b[k] > a[3 + k]) return false;
    return true;
}

int32_t deleteRecord(int32_t id) { return b4DeleteTree(&id, 1); }

// Whether the first element past attributes of a stream is in the 2D form.
bool leads2D(const double* s, int32_t n)
{
    const int32_t c = a7FirstElement(s, n);
    return c > 0 && kv::db::is2DCode(c);
}

// An opening's figure in the form of the stream it is tested with and cut
// out of: a 3D opening body against the 2D figure the first stage left is
// projected onto the view plane, as that figure was. 0; else the
// projection's status.
int32_t openingLike(const double* stream, int32_t words, Words& opening, int32_t* ow)
{
    // Nothing to do for an empty opening, a stream that is not 2D, or an opening already flat; the
    // opening is then left as it was.
    if (*ow <= 0 || !leads2D(stream, words) || leads2D(opening.data(), *ow)) return 0;
    Words flat;
    try {
        flat.resize(static_cast<size_t>(2 * *ow + 64));
        for (;;) {
            int32_t pw = 0;
            const int32_t r = bhProject2D(opening.data(), *ow, flat.data(), static_cast<int32_t>(flat.size()), &pw);
            if (r == 0) {
                flat.resize(static_cast<size_t>(pw));
                break;
            }
            // Status 1 asks for more room and the buffer doubles. Beyond 2^26 words the loop gives
            // up and returns that 1.
            if (r != 1 || flat.size() > (1u << 26)) return r;
            flat.resize(2 * flat.size());
        }
    } catch (const std::bad_alloc&) {
        return 3;
    }
    // Swapped in after the projection succeeded, so a failure leaves the caller's opening and its
    // length untouched.
    opening.swap(flat);
    *ow = static_cast<int32_t>(opening.size());
    return 0;
}

// The plain elements of a 2D stream, sets entered and levels left out: its
// faces, or its other drawable elements. False when an element runs past it.
bool plainPart(const double* s, int32_t n, bool faces, Words& part)
{
    part.clear();
    for (int64_t p = 0; p < n;) {
        const int32_t c = headerCode16(s + p);
        // Stepping over the head word alone brings the set's elements into the same walk.
        if (c == 10035) {
            ++p;
            continue;
        }
        if (kv::db::isBracketCode(c) || kv::db::isAttributeCode(c)) {
            if (!kv::db::stepElement(s, n, p, kv::db::StepRule::SkipBrackets)) return false;
            continue;
        }
        if (!elementFits(s, n, p)) return false;
        const int64_t words = kv::db::elementWords(s + p);
        const bool face = c == 10025 || c == 10026 || c == 10065;
        // One test serves both calls: faces true keeps the faces, faces false keeps what is not a
        // face.
        if (face == faces) part.insert(part.end(), s + p, s + p + words);
        p += words;
    }
    return true;
}

// The 2D difference of a figure minus an opening. The Boolean service takes
// faces and curves apart: a figure holding both (a wall's top face and its
// edges) is cut part by part by the opening's faces, the attributes of a
// level-free figure kept in front. Statuses as avBooleanOp's.
int32_t difference(const double* stream, int32_t words, const double* opening, int32_t ow, double* out,
                   int32_t capacity, int32_t* written)
{
    const auto boolean = kv::booleans::api().avBooleanOp;
    Words faces, curves, cutter, attrs;
    bool levels = false;
    // Collects the attribute records and looks for a level or set. Finding one ends the scan,
    // because attributes could then no longer be moved to the front without changing what they
    // apply to.
    for (int64_t p = 0; p < words && !levels;) {
        const int32_t c = headerCode16(stream + p);
        levels = kv::db::isBracketCode(c) || c == 10035;
        if (kv::db::isAttributeCode(c))
            attrs.insert(attrs.end(), stream + p, stream + p + kv::db::elementWords(stream + p));
        if (!kv::db::stepElement(stream, words, p)) break;
    }
    // The part-by-part route needs a level-free figure with both faces and curves, and an opening
    // with faces. Otherwise the two streams go to the Boolean service whole.
    if (levels || !plainPart(stream, words, true, faces) || !plainPart(stream, words, false, curves) ||
        !plainPart(opening, ow, true, cutter) || faces.empty() || curves.empty() || cutter.empty())
        return boolean(2, stream, words, opening, ow, out, capacity, written);
    *written = 0;
    if (static_cast<int64_t>(attrs.size()) > capacity) return kv::fail(1);
    std::copy(attrs.begin(), attrs.end(), out);
    int64_t at = static_cast<int64_t>(attrs.size());
    bool cut = false;
    // The results are laid one after another behind the attributes. With 5 attribute words, faces
    // cut to 30 and curves untouched at 15, at ends at 50. A part cut away entirely adds nothing
    // but still counts as cut.
    for (const Words* part : {&faces, &curves}) {
        int32_t got = 0;
        const int32_t r =
            boolean(2, part->data(), static_cast<int32_t>(part->size()), cutter.data(),
                    static_cast<int32_t>(cutter.size()), out + at, static_cast<int32_t>(capacity - at), &got);
        if (r > 0) return r;
        if (r == 0 && got >= 0 && got <= capacity - at) {
            at += got;
            cut = true;
            continue;
        }
        // Untouched: the part as it was.
        if (static_cast<int64_t>(part->size()) > capacity - at) return kv::fail(1);
        std::copy(part->begin(), part->end(), out + at);
        at += static_cast<int64_t>(part->size());
    }
    // Neither part met the opening. The negative status makes bhmhh keep its stream and go on to
    // the next opening.
    if (!cut) return -10;
    *written = static_cast<int32_t>(at);
    return 0;
}

// Takes off every attachment child of the owner, including links that stood before bhpchk added
// its own.
void unlinkAttachments(int32_t owner)
{
    for (int32_t c : partners(owner, kAttachmentChild)) m_a4d(owner, kAttachmentChild, c, kAttachmentParent);
}

// Draws in two passes over the box buffer. The first adds an outline figure beside each kept-3D
// original and cuts the openings out of the other walls; the second deletes the originals. The
// working buffers are members so that they are reused from element to element.
class Stage {
public:
    int32_t run()
    {
        m_a6z7eg(&eps_);
        kv::WorkLevel level("bhmh0");
        try {
            fig_.resize(kBuffer);
            out_.reserve(kBuffer);
            scratch_.resize(kBuffer);
            faceBuf_.resize(kFaceBuffer);
            segs_.resize(4 * static_cast<size_t>(kSegments));
        } catch (const std::bad_alloc&) {
            return 3;
        }
        int32_t failure = 0;
        forEachElement([&](const int32_t* group, int32_t* rec) {
            const bool keep3D = group[3] != 0;
            if (rec[0] == 0) return true;
            const int32_t owner = m_a4gokk(rec[0]);
            const bool wall = bzRowTable().wall(group[0]) || bzRowTable().wallElement(owner);
            // Left alone: elements that are neither kept 3D nor walls, and figures without an
            // owner.
            if ((!keep3D && !wall) || owner <= 0) return true;
            // Entered before outline runs, because outline takes the last entry off again when it
            // deletes the owner.
            if (keep3D) done_.push_back(owner);
            int32_t n = 0;
            int32_t r = 0;
            // A figure that cannot be read is passed over with r still 0; it does not fail the
            // stage.
            if (readWhole(rec[0], fig_, &n) == 0) r = keep3D ? outline(owner, rec, wall, n) : cutWall(owner, rec, n);
            // Runs on failure as well, so the links bhpchk made for this element do not outlive
            // its turn.
            unlinkAttachments(owner);
            if (r != 0) {
                failure = r;
                return false;
            }
            return true;
        });
        if (failure != 0) return rollback(failure);
        // Each kept-3D owner keeps only its outline drawing.
        int32_t r = 0;
        // A separate pass, because faceLoops reads the 3D figures of the other kept-3D elements.
        // Deleting an original earlier would take away the faces that later outlines are split
        // against.
        forEachElement([&](const int32_t* group, int32_t* rec) {
            if (group[3] == 0 || rec[0] == 0) return true;
            const int32_t owner = m_a4gokk(rec[0]);
            if (owner <= 0) return true;
            const std::vector<int32_t> kids = partners(owner, kFigureChild);
            // Two children mean the original followed by its outline. An owner with another
            // number, for instance one whose figure could not be read, keeps what it has.
            if (kids.size() != 2) return true;
            if (const int32_t d = deleteRecord(kids[0])) {
                r = d * 1000 + 5;
                return false;
            }
            // The box record now names the outline, since the figure it held is gone.
            rec[0] = kids[1];
            return true;
        });
        return r;
    }

private:
    // Takes back the outline drawings made so far; openings cut stay cut.
    int32_t rollback(int32_t failure)
    {
        for (int32_t owner : done_) {
            const std::vector<int32_t> kids = partners(owner, kFigureChild);
            // The owner whose outline failed has no second figure yet and is passed over.
            if (kids.size() != 2) continue;
            // A failed delete replaces the failure that started the rollback: a status of 2 is
            // returned as 2005.
            if (const int32_t d = deleteRecord(kids[1])) return d * 1000 + 5;
        }
        return failure;
    }

    int32_t cutWall(int32_t owner, int32_t* rec, int32_t n)
    {
        // Must come before bhmhh: it links the openings that touch this wall, and bhmhh cuts by
        // those links.
        if (const int32_t r = bhpchk(owner, rec[0], fig_.data(), n, reinterpret_cast<const float*>(rec + 1))) return r;
        const int32_t r = bhmhh(owner, fig_.data(), static_cast<int32_t>(fig_.size()), &n);
        if (r > 0) return r;
        // Nothing was cut, so the stored figure needs no rewrite.
        if (r < 0) return 0;
        int32_t id = rec[0], position = 0;
        if (const int32_t w = a7WriteFigure(&id, fig_.data(), n, &position)) return w * 1000 + 3;
        return 0;
    }

    void put(double w) { out_.push_back(w); }

    // The 2D form of one element appended to the output.
    int32_t project(const double* h, int32_t words)
    {
        Words buf(static_cast<size_t>(2 * words + 64));
        for (;;) {
            int32_t pw = 0;
            const int32_t r = bhProject2D(h, words, buf.data(), static_cast<int32_t>(buf.size()), &pw);
            if (r == 0) {
                out_.insert(out_.end(), buf.begin(), buf.begin() + pw);
                return 0;
            }
            // The projection's status is scaled and tagged with 2, so running out of room at the
            // size limit gives 1002. Output is appended on success alone.
            if (r != 1 || buf.size() > (1u << 26)) return r * 1000 + 2;
            buf.resize(2 * buf.size());
        }
    }

    int32_t outline(int32_t owner, int32_t* rec, bool wall, int32_t n)
    {
        out_.clear();
        // The flat form of the whole wall serves just as the test body for bhpchk. Its openings
        // are cut later, face by face, in face().
        if (wall) {
            if (const int32_t r = project(fig_.data(), n)) return r;
            const std::vector<double> flat(out_);
            out_.clear();
            const float* box = reinterpret_cast<const float*>(rec + 1);
            if (const int32_t r = bhpchk(owner, rec[0], flat.data(), static_cast<int32_t>(flat.size()), box)) return r;
        }
        const double* s = fig_.data();
        // -1 while outside a set, else the position just past the set's content. setHead is an
        // index and not a pointer because out_ may move as it grows.
        int64_t setEnd = -1;
        size_t setHead = 0;
        for (int32_t p = 0; p < n;) {
            if (setEnd >= 0 && p >= setEnd) {
                // The head's count is known once the content is written: a head at index 10 with
                // out_ at 31 words gets 31 - 10 - 1 = 20.
                out_[setHead] = makeHeader(k2D + 35, static_cast<int32_t>(out_.size() - setHead - 1));
                setEnd = -1;
            }
            // Inside a set the limit is the set's end, so an element running past it gives 2002
            // even if the figure goes on.
            const int64_t end = setEnd >= 0 ? setEnd : n;
            if (!elementFits(s, end, p)) return 2002;
            const double* h = s + p;
            const int32_t c = headerCode16(h), w = words1(h);
            if (isSetHead(c)) {
                // Sets do not nest here; a second head inside an open set ends the outline with 7.
                if (setEnd >= 0) return 7;
                setHead = out_.size();
                put(makeHeader(k2D + 35, 0));
                setEnd = p + int64_t{w};
                p += 1;
                continue;
            }
            if (isFace(c)) {
                if (const int32_t r = face(owner, rec, h, w, n)) return r;
            } else if (isAttribute(c)) {
                out_.insert(out_.end(), h, h + w);
            } else if (const int32_t r = project(h, w)) {
                return r;
            }
            p += w;
        }
        // A set that reaches the end of the figure is not closed by the loop.
        if (setEnd >= 0) out_[setHead] = makeHeader(k2D + 35, static_cast<int32_t>(out_.size() - setHead - 1));
        if (out_.empty()) {
            // Nothing of it stays visible: the owner goes.
            const int32_t id = owner;
            // Cleared before the delete, so later walks of the box buffer pass this record over.
            rec[0] = 0;
            if (const int32_t d = deleteRecord(id)) return d * 1000 + 5;
            // run entered this owner just before the call, so it is the last one; left in,
            // rollback would look up a deleted record.
            done_.pop_back();
            return 0;
        }
        int32_t id = 0, position = 0;
        if (const int32_t r = a7WriteFigure(&id, out_.data(), static_cast<int32_t>(out_.size()), &position))
            return r * 1000 + 3;
        // Linked after the original, the order that run and rollback rely on when they take
        // kids[1] for the outline.
        m_a4l(owner, kFigureChild, id, 0);
        return 0;
    }

    int32_t face(int32_t owner, const int32_t* rec, const double* h, int32_t w, int32_t n)
    {
        FaceGeometry g;
        if (const int32_t r = faceGeometry(h, n - static_cast<int32_t>(h - fig_.data()), &g, true))
            return r >= 1000 ? 2 : r;
        int32_t fw = 0;
        if (const int32_t r = bhProject2D(h, w, faceBuf_.data(), kFaceBuffer, &fw)) return r * 1000 + 2;
        // A negative status means no opening cut the face, and the work goes on with the face as
        // projected.
        if (const int32_t r = bhmhh(owner, faceBuf_.data(), kFaceBuffer, &fw); r > 0) return r;
        const double* f = faceBuf_.data();
        for (int32_t p = 0; p < fw;) {
            if (!elementFits(f, fw, p)) break;
            const int32_t c = headerCode16(f + p), fwds = words1(f + p);
            if (c == k2D + 35 || c == k2D + 38) {
                p += 1;
                continue;
            }
            // Segments come from elements of code 10026 alone; others are stepped over, and set
            // heads are entered.
            if (c == k2D + 25 + 1) {
                if (const int32_t r = faceLoops(rec, h, f + p, fwds, g, n)) return r;
            }
            p += fwds;
        }
        return 0;
    }

    // The outline of one 2D face as segments, split against the coplanar
    // faces of its own element and of the other kept-3D elements.
    int32_t faceLoops(const int32_t* rec, const double* face3D, const double* f, int32_t fw, const FaceGeometry& g,
                      int32_t n)
    {
        const int32_t values = fw > 1 ? headerCount(f + 1) : 0;
        if (values < 2 || values + 1 > fw - 1) return 2002;
        const int32_t pts = values / 2;
        // The loop routine takes 64-bit integer words, so the doubles are copied bit for bit and
        // its result is read back as doubles.
        std::vector<uint64_t> in(static_cast<size_t>(1 + 2 * pts));
        Words line(static_cast<size_t>(1 + 2 * pts));
        line[0] = makeHeader(k2D + 8, 2 * pts);
        std::copy(f + 2, f + 2 + 2 * pts, line.begin() + 1);
        std::memcpy(in.data(), line.data(), line.size() * sizeof(double));
        std::vector<uint64_t> loops(static_cast<size_t>(4 * (2 * pts + 1) + 64));
        int32_t lw = 0;
        if (const int32_t r = m_a6gtl(in.data(), static_cast<int32_t>(in.size()), loops.data(),
                                      static_cast<int32_t>(loops.size()), &lw))
            return r * 1000 + 6;
        const double* L = reinterpret_cast<const double*>(loops.data());
        int32_t count = 0;
        // Four doubles make a segment. The spare 100 leave room for the pieces that bhmh1 adds
        // when it splits segments.
        if (lw + 100 > static_cast<int32_t>(segs_.size() / 4)) segs_.resize(4 * static_cast<size_t>(lw + 100));
        const int32_t cap = static_cast<int32_t>(segs_.size() / 4);
        for (int32_t p = 0; p < lw;) {
            if (!elementFits(L, lw, p)) break;
            const int32_t m = headerCount(L + p) / 2;
            const double* v = L + p + 1;
            for (int32_t i = 0; i + 1 < m && count < cap; ++i) addSeg(&count, v + 2 * i, v + 2 * i + 2);
            // Closes a loop whose ends lie apart. Four distinct corners give 3 segments plus this
            // one; five points with the last on the first give 4 and need none.
            if (m > 1 && count < cap && std::hypot(v[0] - v[2 * m - 2], v[1] - v[2 * m - 1]) > eps_)
                addSeg(&count, v + 2 * m - 2, v);
            p += words1(L + p);
        }
        // The element's own faces come first, with face3D skipped: it is coplanar with itself and
        // would be tested against its own outline.
        if (const int32_t r = bhmh1(segs_.data(), cap, &count, g.plane, g.box, fig_.data(), n, face3D)) return r;
        const float fbox[6] = {static_cast<float>(g.box[0]), static_cast<float>(g.box[1]), 0,
                               static_cast<float>(g.box[3]), static_cast<float>(g.box[4]), 0};
        int32_t failure = 0;
        forEachElement([&](const int32_t* group, int32_t* other) {
            if (group[3] == 0 || other == rec || other[0] == 0) return true;
            if (!overlapXY(reinterpret_cast<const float*>(other + 1), fbox)) return true;
            int32_t sw = 0;
            // Read into scratch_ because face3D and the caller's pointers still point into fig_. A
            // neighbour that cannot be read splits nothing.
            if (readWhole(other[0], scratch_, &sw) != 0) return true;
            failure = bhmh1(segs_.data(), cap, &count, g.plane, g.box, scratch_.data(), sw, nullptr);
            return failure == 0;
        });
        if (failure != 0) return failure;
        const size_t at = out_.size();
        // A segment is a header and four coordinates, 5 words. With no segments left nothing is
        // added, and an outline that stays empty makes outline delete the owner.
        out_.resize(at + 5 * static_cast<size_t>(count));
        int32_t written = 0;
        bhSegOut(segs_.data(), count, out_.data() + at, 5 * count, &written);
        return 0;
    }

    void addSeg(int32_t* count, const double* a, const double* b)
    {
        // The caller checks that count is below the capacity; nothing is tested here.
        double* s = segs_.data() + 4 * static_cast<size_t>(*count);
        s[0] = a[0];
        s[1] = a[1];
        s[2] = b[0];
        s[3] = b[1];
        ++*count;
    }

    double eps_ = 0.001;
    Words fig_, out_, scratch_, faceBuf_, segs_;
    // Owners of the kept-3D elements handled so far, in order, for rollback.
    std::vector<int32_t> done_;
};

}  // namespace

void BzRowTable::mark(int32_t row, bool wall)
{
    // The rows are kept sorted and without duplicates, as the binary search in wall() requires.
    // Marking a row twice, or unmarking one that is absent, changes nothing.
    const auto at = std::lower_bound(walls.begin(), walls.end(), row);
    const bool present = at != walls.end() && *at == row;
    if (wall && !present) walls.insert(at, row);
    if (!wall && present) walls.erase(at);
}
bool BzRowTable::wall(int32_t row) const { return std::binary_search(walls.begin(), walls.end(), row); }
void BzRowTable::markWallElement(int32_t record)
{
    const auto at = std::lower_bound(wallElements.begin(), wallElements.end(), record);
    if (at == wallElements.end() || *at != record) wallElements.insert(at, record);
}
bool BzRowTable::wallElement(int32_t record) const
{
    return std::binary_search(wallElements.begin(), wallElements.end(), record);
}
BzRowTable& bzRowTable() { return rowTable; }

KV_BEGIN_C

int32_t bhSegOut(const double* segments, int32_t n, double* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    // Checked before anything is written: 3 segments need 15 words. Zero segments succeed with no
    // output.
    if (n < 0 || capacity < 5 * int64_t{n}) return kv::fail(1);
    for (int32_t i = 0; i < n; ++i) {
        out[5 * i] = makeHeader(k2D + 5, 4);
        std::copy(segments + 4 * i, segments + 4 * i + 4, out + 5 * i + 1);
    }
    *outWords = 5 * n;
    return 0;
}

// Works on segments in place and updates count. A face takes part when its box meets the given one
// and its plane is the same within the tolerance; skip is matched by address, so it must point
// into stream.
int32_t bhmh1(double* segments, int32_t capacity, int32_t* count, const double* plane, const double* box,
              const double* stream, int32_t words, const double* skip)
{
    double eps = 0;
    m_a6z7eg(&eps);
    // Ends early once no segment is left to split.
    for (int32_t p = 0; p<words&& * count> 0;) {
        if (!elementFits(stream, words, p)) return 0;
        const double* h = stream + p;
        const int32_t c = headerCode16(h), w = words1(h);
        if (isSetHead(c)) {
            p += 1;
            continue;
        }
        // Advanced first so that each continue below moves on; p - w is then this face's own
        // position.
        p += w;
        if (!isFace(c) || h == skip) continue;
        FaceGeometry g;
        kv::WorkLevel level("bhmh1");
        if (faceGeometry(h, words - (p - w), &g, false) != 0 || !boxesMeet3(g.box, box)) continue;
        if (const int32_t r = faceGeometry(h, words - (p - w), &g, true)) return kv::fail(r >= 1000 ? r + 3 : 3000);
        const double* a = plane + 3;
        const double* b = g.plane + 3;
        const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2], cz = a[0] * b[1] - a[1] * b[0];
        // The squared sine of the angle between unit normals. At a tolerance of 0.001 it must be
        // below 1e-9, a sine of about 0.00003. Opposite normals pass too, as their cross product
        // is also zero.
        if ((cx * cx + cy * cy + cz * cz) * 1000 >= eps * eps) continue;
        const double d =
            (plane[0] - g.plane[0]) * b[0] + (plane[1] - g.plane[1]) * b[1] + (plane[2] - g.plane[2]) * b[2];
        // Parallel but offset planes: with a unit normal, d is the distance of the given plane's
        // point from this face's plane.
        if (d < -eps || d > eps) continue;
        if (const int32_t r = a8mh01(segments, count, 4 * capacity, h, g.box)) return kv::fail(r * 1000 + 2);
    }
    return 0;
}

// Cuts the owner's linked openings out of stream in place. Returns 0 when something was cut, -1
// when nothing was, and a positive status on failure. Openings are found through the attachment
// links, so these have to be in place before the call.
int32_t bhmhh(int32_t owner, double* stream, int32_t capacity, int32_t* words)
{
    kv::WorkLevel level("bhmhh");
    bool cut = false;
    Words opening, out;
    try {
        out.resize(static_cast<size_t>(std::max(capacity, 1)));
    } catch (const std::bad_alloc&) {
        return kv::fail(3003);
    }
    for (int32_t child : partners(owner, kAttachmentChild)) {
        const int32_t figure = m_a4sf1(child, kOpening);
        if (figure <= 0) continue;
        int32_t ow = 0;
        if (const int32_t r = readWhole(figure, opening, &ow)) return kv::fail(r * 1000 + 3);
        if (const int32_t r = openingLike(stream, *words, opening, &ow)) return kv::fail(r * 1000 + 3);
        if (ow == 0) continue;
        int32_t written = 0;
        const int32_t r = difference(stream, *words, opening.data(), ow, out.data(), capacity, &written);
        if (r > 0) return kv::fail(r * 1000 + 4);
        // An opening that misses the stream, or a result that does not fit, leaves the stream as
        // it stood.
        if (r < 0 || written < 0 || written > capacity) continue;
        // The result becomes the input for the next opening, so the cuts add up.
        std::copy(out.begin(), out.begin() + written, stream);
        *words = written;
        cut = true;
    }
    return cut ? 0 : -1;
}

// Links to owner each element whose opening touches stream, ready for bhmhh. The tests run from
// cheap to dear: the record, the opening's presence, the xy boxes, and last the reading and the
// contact test.
int32_t bhpchk(int32_t owner, int32_t figure, const double* stream, int32_t words, const float* box)
{
    kv::WorkLevel level("bhpchk");
    Words opening;
    int32_t failure = 0;
    forEachElement([&](const int32_t*, int32_t* rec) {
        if (rec[0] == 0 || rec[0] == figure) return true;
        const int32_t other = m_a4gokk(rec[0]);
        if (other <= 0 || other == owner) return true;
        const int32_t open = m_a4sf1(other, kOpening);
        if (open <= 0 || !overlapXY(reinterpret_cast<const float*>(rec + 1), box)) return true;
        int32_t ow = 0;
        if (const int32_t r = readWhole(open, opening, &ow)) {
            failure = r * 1000 + 6;
            return false;
        }
        if (const int32_t r = openingLike(stream, words, opening, &ow)) {
            failure = r * 1000 + 6;
            return false;
        }
        int32_t touch = 0;
        if (const int32_t r = a8ElemTouch(opening.data(), ow, stream, words, &touch)) {
            failure = r * 1000 + 7;
            return false;
        }
        if (touch == 0) return true;
        // Looked up afresh for each hit, so an element that was already linked is not attached
        // twice.
        const std::vector<int32_t> linked = partners(owner, kAttachmentChild);
        if (std::find(linked.begin(), linked.end(), other) == linked.end())
            m_a4l(owner, kAttachmentChild, other, kAttachmentParent);
        return true;
    });
    if (failure != 0) return kv::fail(failure);
    return 0;
}

int32_t bhmh0(void)
{
    Stage stage;
    const int32_t r = stage.run();
    // The status is left in azerr as well as returned.
    azerr = r;
    return r;
}

KV_END_C
