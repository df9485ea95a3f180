// Boxes carried through coordinate systems and the box form of members.
#include "parts/api.h"
#include "view/boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "db/transform.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

double tolerance()
{
    double eps = 0.0;
    m_a6z7eg(&eps);
    return eps;
}

// The part's box: from the current window's base display set, else from
// its box record (relation 13, data words 7-18).
bool partBox(int32_t part, std::array<double, 6>& box)
{
    int32_t w = 0;
    awGetCurWin(&w);
    if (w > 0) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(w, -2, entry, &found);
        int32_t rec[11] = {};
        // The display entry counts only if it really belongs to this part and bit 0x2000 of its
        // word 7 is clear; otherwise the box record below is used.
        if (found && entry[4] != 0 && aoIdxGet(entry[4], part, rec) == 0 && rec[0] == part && (rec[7] & 0x2000) == 0) {
            float f[6];
            // The record is an array of 32-bit integers whose words 1 to 6 hold the bits of six
            // floats, so they are copied as bytes and not converted as numbers.
            std::memcpy(f, rec + 1, sizeof f);
            for (size_t i = 0; i < 6; ++i) box[i] = f[i];
            return true;
        }
    }
    if (part <= 0 || m_a4vc(part) == 0) return false;
    const int32_t boxRec = m_a4sf1(part, 13);
    // Reading 24 words from word 7 on ends at word 30, hence the least size of 30. Only the first
    // 12 of those words, 48 bytes or six doubles, make up the box.
    if (boxRec <= 0 || m_a4gdsz(boxRec) < 30) return false;
    int32_t raw[24] = {}, got = 0;
    m_a4gdn(boxRec, 7, 24, raw, &got);
    if (got < 24) return false;
    std::memcpy(box.data(), raw, 48);
    // A box with a minimum above its maximum, or with NaN in it, counts as no box. The array has
    // been overwritten by then, so its content means something only on true.
    return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5];
}

}  // namespace

KV_BEGIN_C

void aoBoxTransform(int32_t dim, int32_t mode, const double* cs, double d, const float* in, float* out)
{
    if (dim != 3) {
        // A 2D box is x0, y0, x1, y1 and gets z = 0 for the transformation. Mode and d have no
        // effect in this branch.
        const double corners[12] = {in[0], in[1], 0, in[0], in[3], 0, in[2], in[1], 0, in[2], in[3], 0};
        double t[12];
        m_a6tr3n(cs, corners, 4, t);
        float lo[2] = {float(t[0]), float(t[1])}, hi[2] = {lo[0], lo[1]};
        for (int i = 1; i < 4; ++i)
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], float(t[3 * i + k]));
                hi[k] = std::max(hi[k], float(t[3 * i + k]));
            }
        out[0] = lo[0], out[1] = lo[1], out[2] = hi[0], out[3] = hi[1];
        return;
    }
    double corners[24];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the minimum or maximum on each axis, so i runs through all eight
        // corners; i = 5 takes the maximum x, the minimum y and the maximum z.
        corners[3 * i] = (i & 1) ? in[3] : in[0];
        corners[3 * i + 1] = (i & 2) ? in[4] : in[1];
        corners[3 * i + 2] = (i & 4) ? in[5] : in[2];
    }
    double t[24];
    m_a6tr3n(cs, corners, 8, t);
    const double eps = tolerance();
    if (mode == 2)
        for (int i = 0; i < 8; ++i) {
            const double z = t[3 * i + 2];
            // Beyond the tolerance x and y are scaled by d over the size of z: with d = 10, both z
            // = 20 and z = -20 give 0.5. The z values are left alone, so the result keeps its
            // depth range.
            const double f = z > eps ? d / z : z < -eps ? -d / z : -d / eps;
            t[3 * i] *= f;
            t[3 * i + 1] *= f;
        }
    double lo[3] = {t[0], t[1], t[2]}, hi[3] = {t[0], t[1], t[2]};
    for (int i = 1; i < 8; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], t[3 * i + k]);
            hi[k] = std::max(hi[k], t[3 * i + k]);
        }
    for (int k = 0; k < 3; ++k) {
        out[k] = float(lo[k]);
        out[3 + k] = float(hi[k]);
    }
}

// Mode 1 skips the division by depth, so the 0 passed for d is not used.
void aoBoxToWorld(int32_t dim, const double* cs, const float* in, float* out) { aoBoxTransform(dim, 1, cs, 0, in, out); }

// Rewrites a 2D member in the 3D layout. Origin, two axes and two scales take 8 words, their 3D
// counterparts 15, so the count grows by 7. The output needs room for count + 8 doubles, with a
// count below 9 taken as 9.
void aoMember2Dto3D(const double* m2d, double* m3d)
{
    const int32_t count = std::max(count32(m2d), 9);
    // The words behind the placement are saved first because they move from index 10 to 17; with
    // source and target in the same array the longer placement would overwrite them.
    std::vector<double> further(m2d + 10, m2d + 1 + count);
    kvview::setHeader(m3d, fold(code32(m2d)), count + 7);
    m3d[1] = m2d[1];
    const double o[2] = {m2d[2], m2d[3]}, x[2] = {m2d[4], m2d[5]}, y[2] = {m2d[6], m2d[7]};
    const double s[2] = {m2d[8], m2d[9]};
    const double words[15] = {o[0], o[1], 0, x[0], x[1], 0, y[0], y[1], 0, 0, 0, 1, s[0], s[1], 1};
    std::memcpy(m3d + 2, words, sizeof words);
    if (!further.empty()) std::memcpy(m3d + 17, further.data(), further.size() * 8);
}

// Builds a frame from the member's origin and its axes divided by their scales, then passes it
// through m_a6tim3. A 2D member is first widened into a local buffer, so the element itself is not
// changed.
int32_t aoMemberPlacement(const double* member, double* frame)
{
    std::vector<double> m3;
    const double* m = member;
    if (code32(member) >= 10000) {
        m3.resize(size_t(std::max(count32(member), 9)) + 8);
        aoMember2Dto3D(member, m3.data());
        m = m3.data();
    }
    double s[12];
    std::memcpy(s, m + 2, 3 * 8);
    for (int a = 0; a < 3; ++a) {
        const double scale = m[14 + a];
        // A zero scale is refused with status 1 before the division. Otherwise an axis of (1, 0,
        // 0) with scale 2 goes into the frame as (0.5, 0, 0).
        if (scale == 0.0) return kv::fail(1);
        for (int k = 0; k < 3; ++k) s[3 + 3 * a + k] = m[5 + 3 * a + k] / scale;
    }
    if (m_a6tim3(s, frame) != 0) return kv::fail(1);
    return 0;
}

// Replaces a member by the outline of its part's box. The number of words is 9, 13 or 28 depending
// on dimension and depth; *written stays 0 on every failure, although out may be partly used only
// after the capacity test has passed.
int32_t aoMemberBoxForm(const double* m, int32_t nWords, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!m || nWords < 1) return kv::fail(2);
    const int32_t raw = code32(m), code = fold(raw), count = count32(m);
    const bool twoD = raw >= 10000;
    if ((code != 100 && code != 158) || count < 0 || count > nWords - 1) return kv::fail(2);
    // The member that places the part: the cut structure's nested one.
    const double* member = code == 100 ? m : m + 1;
    const int32_t memberWords = code == 100 ? count + 1 : count32(member) + 1;
    const int32_t need = twoD ? 10 : 17;
    if (memberWords < need || (code == 158 && memberWords > count)) return kv::fail(2);
    const int32_t part = kvview::ints(member + 1)[0];
    std::array<double, 6> box{};
    if (!partBox(part, box)) return kv::fail(3);
    double place[12];
    const bool placed = aoMemberPlacement(member, place) == 0;
    if (code == 158) {
        // The box cut by the cut structure's own words, in world coordinates.
        if (placed) {
            const float in[6] = {float(box[0]), float(box[1]), float(box[2]), float(box[3]), float(box[4]), float(box[5])};
            float w[6];
            aoBoxToWorld(3, place, in, w);
            for (size_t i = 0; i < 6; ++i) box[i] = w[i];
        }
        const int32_t rest = count - memberWords;
        std::vector<double> cut;
        cut.push_back(0);
        if (twoD) {
            // The header is written straight after its word is added, because the next insert may
            // move the vector's storage and the address would no longer hold.
            cut.push_back(0), kvview::setHeader(&cut.back(), 10005, 4);
            cut.insert(cut.end(), {box[0], box[1], box[3], box[4]});
        } else {
            cut.push_back(0), kvview::setHeader(&cut.back(), 5, 6);
            cut.insert(cut.end(), {box[0], box[1], box[2], box[3], box[4], box[5]});
        }
        // The words that follow the nested member are appended behind the box, and only then is
        // the length known for the outer header in the first word.
        cut.insert(cut.end(), m + 1 + memberWords, m + 1 + memberWords + rest);
        kvview::setHeader(cut.data(), twoD ? 10153 : 153, int32_t(cut.size()) - 1);
        double saved[6] = {}, record[7] = {};
        // aggboxInit works on the shared running box, so its value is put aside here and restored
        // after the call whether that succeeded or not.
        std::memcpy(saved, AgRunningBox, sizeof saved);
        // The cut result is taken only if its x range is not inverted. Otherwise the uncut box
        // from above remains the answer.
        if (aggboxInit(cut.data(), int32_t(cut.size()), record) == 0 && record[1] <= record[4])
            std::memcpy(box.data(), record + 1, 48);
        std::memcpy(AgRunningBox, saved, sizeof saved);
    }
    const double eps = tolerance();
    int32_t n = 0;
    if (twoD) {
        if (capacity < 9) return kv::fail(1);
        kvview::setHeader(out, 10008, 8);
        const double r[8] = {box[0], box[1], box[3], box[1], box[3], box[4], box[0], box[4]};
        std::memcpy(out + 1, r, sizeof r);
        n = 9;
    } else if (box[5] - box[2] > eps) {
        if (capacity < 28) return kv::fail(1);
        kvview::setHeader(out, 72, 2);
        kvview::setInts(out + 1, 0, 0);
        kvview::setInts(out + 2, 1, 0);
        kvview::setHeader(out + 3, 125, 24);
        kvview::setHeader(out + 4, 25, 16);
        kvview::setHeader(out + 5, 8, 12);
        const double z = box[2];
        const double r[12] = {box[0], box[1], z, box[3], box[1], z, box[3], box[4], z, box[0], box[4], z};
        std::memcpy(out + 6, r, sizeof r);
        out[18] = 0, out[19] = 0, out[20] = 1;
        kvview::setHeader(out + 21, 5, 6);
        const double s[6] = {box[0], box[1], box[2], box[0], box[1], box[5]};
        std::memcpy(out + 22, s, sizeof s);
        n = 28;
    } else {
        if (capacity < 13) return kv::fail(1);
        kvview::setHeader(out, 8, 12);
        const double z = box[2];
        const double r[12] = {box[0], box[1], z, box[3], box[1], z, box[3], box[4], z, box[0], box[4], z};
        std::memcpy(out + 1, r, sizeof r);
        n = 13;
    }
    // For code 100 the box is still in the part's own coordinates and is moved in place here. For
    // code 158 this was done before the cut, and doing it again would place the box twice.
    if (code == 100 && placed) a7TransformMatrix(place, out, n, out);
    *written = n;
    return 0;
}

KV_END_C

KV_BEGIN_C

int32_t aoPartNameLabel(const double* member, const double* shape, int32_t shapeWords, double* out, int32_t room,
                        int32_t* words)
{
    *words = 0;
    const int32_t raw = code32(member), code = fold(raw), count = count32(member);
    if ((code != 100 && code != 158) || count < (code == 100 ? 1 : 2)) return kv::fail(2);
    const bool twoD = raw >= 10000;
    const int32_t figure = kvview::ints(member + (code == 100 ? 1 : 2))[0];
    char name[256] = {};
    int32_t nameLength = 0;
    // A name that cannot be read is treated as empty; the label is still built, with a name length
    // of 0.
    if (kv::parts::api().abGetItemName(figure, name, int32_t(sizeof name), &nameLength) != 0) nameLength = 0;
    nameLength = std::clamp(nameLength, 0, int32_t(sizeof name));
    static const char kFont[] = "ＭＳ ゴシック";
    const int32_t fontLength = int32_t(sizeof kFont) - 1;
    const int32_t m = (fontLength + 7) / 8;
    const int32_t nameWords = (nameLength + 7) / 8;
    const int32_t dims = twoD ? 2 : 3;
    // Must equal the number of words written below. In 3D with a font and a name of two words each
    // it is 1 + 7 + 3 + 9 + 2 + 1 + 2 = 25. The test against room comes before the first write to
    // out.
    const int32_t total = 1 + (5 + m) + dims + dims * dims + 2 + 1 + nameWords;
    if (total > room) return kv::fail(1);

    // The shape's x and y extent and the z of its first point.
    double lo[2] = {0, 0}, hi[2] = {0, 0}, z = 0;
    bool seen = false;
    for (int32_t p = 0; p < shapeWords;) {
        const int32_t c = fold(code32(shape + p)), k = count32(shape + p);
        if (k < 0 || k > shapeWords - p - 1) break;
        if (c == 35 || c == 137 || c == 138) {
            // These codes contain other elements, so only the header word is skipped and the scan
            // goes on with what is inside.
            ++p;
            continue;
        }
        if (c < 70 || c > 99) {
            double record[7] = {};
            if (aggboxc(shape + p, 1 + k, record) == 0 && record[1] <= record[4]) {
                if (!seen) {
                    lo[0] = record[1], lo[1] = record[2], hi[0] = record[4], hi[1] = record[5];
                    // The first measured element supplies z for the whole label, read from its
                    // third data word, and only if it has that many.
                    if (!twoD && k >= 3) z = shape[p + 3];
                    seen = true;
                } else {
                    lo[0] = std::min(lo[0], record[1]), lo[1] = std::min(lo[1], record[2]);
                    hi[0] = std::max(hi[0], record[4]), hi[1] = std::max(hi[1], record[5]);
                }
            }
        }
        p += 1 + k;
    }
    // The text takes a third of the shape's width: for a width of 30 and a name of 5 bytes the
    // height is 2 and the text width 10. The maximum with 1 prevents a division by zero for an
    // empty name.
    const float height = float((hi[0] - lo[0]) / 3.0 / std::max(nameLength, 1));
    double* o = out;
    kvview::setHeader(o, twoD ? 10044 : 44, total - 1);
    kvview::setHeader(o + 1, twoD ? 10046 : 46, 4 + m);
    const unsigned char style[4] = {6, 0, 5, 0};
    std::memcpy(o + 2, style, 4);
    std::memcpy(reinterpret_cast<char*>(o + 2) + 4, &height, 4);
    kvview::setFloats(o + 3, height, height / 10.0f);
    kvview::setFloats(o + 4, 90.0f, 0.0f);
    kvview::setInts(o + 5, 0, fontLength);
    std::memset(o + 6, ' ', size_t(m) * 8);
    std::memcpy(o + 6, kFont, size_t(fontLength));
    int32_t w = 6 + m;
    o[w++] = (lo[0] + hi[0]) / 2;
    o[w++] = (lo[1] + hi[1]) / 2;
    if (!twoD) o[w++] = z;
    if (twoD) {
        const double axes[4] = {1, 0, 0, 1};
        std::memcpy(o + w, axes, sizeof axes);
        w += 4;
    } else {
        const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(o + w, axes, sizeof axes);
        w += 9;
    }
    o[w++] = double(height) * nameLength;
    o[w++] = height;
    const unsigned char flags[4] = {0, 0, 1, 0};
    std::memcpy(o + w, flags, 4);
    // The length is kept in bytes because the name is padded with blanks to full words: 9 bytes
    // occupy two words, and the 7 blanks are not part of the name.
    kvview::setSecond(o + w, nameLength);
    ++w;
    std::memset(o + w, ' ', size_t(nameWords) * 8);
    std::memcpy(o + w, name, size_t(nameLength));
    w += nameWords;
    *words = w;
    return 0;
}

KV_END_C
