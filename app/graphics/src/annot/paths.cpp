// Glyph path pieces and text path shapes: a glyph as straight pieces and
// curve pieces with tangents, and a text as 3D path polylines for sweeps.
//
// Invariants
//  - Pieces are built in work areas as large as the caller's room and
//    written record by record, each checked before it is written.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "glyphs.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "kvui/font.h"

namespace kv::annot {
namespace {

// Bounds the pieces of one glyph, and the contours taken from a stroke glyph.
constexpr int32_t kPieces = 1000;

// A run of points in the builder's arrays, given by index rather than by double. Kind 1 is a curve
// with tangents, kind 0 a straight run.
struct Piece {
    int32_t start, count, kind;
};

// Collects one glyph from walkOutline as pieces. While a contour is open, the last stored point is
// the start of the next piece, so neighbouring pieces each hold their own copy of the shared
// point. After a failure status holds the code, which callers read once the walk is over.
struct PathBuilder : OutlineVisitor {
    std::vector<double> P, T;
    int32_t cap = 0;  // doubles
    std::vector<Piece> pieces;
    int32_t status = 0, np = 0, first = 0, pieceStart = 0;
    bool anyRecord = false;
    // T takes its size from P, so P must stay declared first. A negative room gives empty arrays
    // and a cap that makes the first roomFor fail.
    explicit PathBuilder(int32_t room) : P(static_cast<size_t>(room > 0 ? room : 0)), T(P.size()), cap(room) {}
    bool fail(int32_t s) {
        status = s;
        return false;
    }
    bool roomFor(int32_t points) const { return 2LL * (np + points) <= cap; }
    bool start(double x, double y) override {
        if (static_cast<int32_t>(pieces.size()) >= kPieces || !roomFor(1)) return fail(1);
        first = pieceStart = np;
        anyRecord = false;
        P[2 * np] = x, P[2 * np + 1] = y, T[2 * np] = T[2 * np + 1] = 0;
        ++np;
        return true;
    }
    bool record(uint16_t type, const double* p, int32_t n) override {
        if (static_cast<int32_t>(pieces.size()) >= kPieces) return fail(1);
        anyRecord = true;
        int32_t kind = 0;
        if (type == kvui::TT_PRIM_LINE) {
            if (!roomFor(n)) return fail(1);
            // Straight points get zero tangents to keep P and T in step; write leaves them out.
            for (int32_t i = 0; i < n; ++i) P[2 * np] = p[2 * i], P[2 * np + 1] = p[2 * i + 1], T[2 * np] = T[2 * np + 1] = 0, ++np;
        } else {
            kind = 1;
            // poly holds 50 points: the current one and at most 49 new ones. 48 is a multiple of
            // three, so cubic batches break only between whole segments: 60 points go as 48 and
            // 12.
            const int32_t per = type == kvui::TT_PRIM_CSPLINE ? 48 : 49;
            for (int32_t at = 0; at < n; at += per) {
                const int32_t m = n - at < per ? n - at : per;
                double poly[100];
                // Steps back onto the current point because the flattened curve is written from
                // there. This also joins successive batches without a doubled point.
                --np;
                poly[0] = P[2 * np], poly[1] = P[2 * np + 1];
                std::memcpy(poly + 2, p + 2 * at, sizeof(double) * 2 * m);
                int32_t w = 0;
                const int32_t s = type == kvui::TT_PRIM_CSPLINE
                                      ? cubicTan(poly, m + 1, &P[2 * np], &T[2 * np], cap - 2 * np, &w)
                                      : quadraticTan(poly, m + 1, &P[2 * np], &T[2 * np], cap - 2 * np, &w);
                if (s) return fail(s);
                np += w / 2;
            }
        }
        pieces.push_back({pieceStart, np - pieceStart, kind});
        if (!roomFor(1)) return fail(1);
        // Repeats the end point as the start of a possible next piece; end() takes the last repeat
        // away again.
        P[2 * np] = P[2 * np - 2], P[2 * np + 1] = P[2 * np - 1];
        T[2 * np] = T[2 * np + 1] = 0;
        pieceStart = np++;
        return true;
    }
    bool end() override {
        if (!anyRecord) {
            // A contour that never got a record is dropped together with its start point.
            np = first;
            return true;
        }
        --np;
        // Adds a closing segment unless the contour already returns exactly to its start. From (0,
        // 0) through (1, 0), (1, 1), (0, 1) the first piece has 4 points and the closing one runs
        // from (0, 1) to (0, 0).
        if (P[2 * np - 2] != P[2 * first] || P[2 * np - 1] != P[2 * first + 1]) {
            if (static_cast<int32_t>(pieces.size()) >= kPieces || !roomFor(2)) return fail(1);
            P[2 * np] = P[2 * np - 2], P[2 * np + 1] = P[2 * np - 1];
            P[2 * np + 2] = P[2 * first], P[2 * np + 3] = P[2 * first + 1];
            pieces.push_back({np, 2, 0});
            np += 2;
        }
        return true;
    }
    // Curve points take four words, x, y and the tangent, straight points two. The square above
    // needs 9 + 5 = 14 words, more than its 12 stored coordinates, so room is tested again here.
    // *written is set only when all pieces fit.
    int32_t write(double* out, int32_t room, int32_t* written) const {
        int32_t w = 0;
        for (const Piece& pc : pieces) {
            const int32_t stride = pc.kind ? 4 : 2;
            if (w + 1 + stride * pc.count > room) return 1;
            putHeader(out + w++, pc.kind ? 10007 : 10006, stride * pc.count);
            for (int32_t i = 0; i < pc.count; ++i) {
                const int32_t k = pc.start + i;
                out[w++] = P[2 * k], out[w++] = P[2 * k + 1];
                if (pc.kind) out[w++] = T[2 * k], out[w++] = T[2 * k + 1];
            }
        }
        *written = w;
        return 0;
    }
};

// Builds the pieces of one character in font units; pathFit brings them to size. ch is UTF-16 when
// wide is set.
int32_t glyphPath(bool wide, const char* ch, double* out, int32_t room, int32_t* written) {
    *written = 0;
    PathBuilder b(room);
    if (agTextFontState.fontKind == 2) {
        char sjis[4] = {};
        const char* key = ch;
        if (wide) {
            int32_t n = 0;
            // A character that cannot be converted counts as empty, not as an error.
            if (m_aaConvUTF16toSJIS(ch, 2, sjis, 2, &n) != 0 || n <= 0) return 0;
            key = sjis;
        }
        std::vector<int32_t> counts(kPieces);
        int32_t values = 0, contours = 0;
        // Stroke contours go straight into the builder's point array, so only the piece list has
        // to be made and no tangents are needed.
        if (const int32_t s = agStrokeGlyph(key, b.P.data(), room, &values, counts.data(), kPieces, &contours))
            return s;
        int32_t at = 0;
        for (int32_t c = 0; c < contours; ++c) {
            b.pieces.push_back({at, counts[c], 0});
            at += counts[c];
        }
        return b.write(out, room, written);
    }
    std::vector<unsigned char> outline;
    if (fetchOutline(wide, ch, outline, nullptr) != 0) return 1;
    walkOutline(outline, b);
    if (b.status) return b.status;
    return b.write(out, room, written);
}

}  // namespace

// The same conversion for an outline the caller already has, without fetching from the font.
int32_t outlinePieces(const std::vector<unsigned char>& outline, double* out, int32_t room, int32_t* written) {
    *written = 0;
    PathBuilder b(room);
    walkOutline(outline, b);
    if (b.status) return b.status;
    return b.write(out, room, written);
}

namespace {

bool isUpright(const char* ch, int32_t cls) { return turnsUpright(ch, cls); }

// Works in place on glyphPath's records, in a fixed order: scale, restore the sense of travel,
// turn upright characters, rotate. The record lengths never change, so words stays valid
// throughout.
void pathFit(const TextElem& t, const char* ch, int32_t cls, double* s, int32_t words) {
    const double h = t.height, w = t.width;
    const double U = agFontEmSize() != 0 ? agFontEmSize() : 63;
    const double sx = w / U, sy = h / U;
    // A negative size mirrors the glyph, and the offset puts it back into its positive cell. With
    // w = -10, U = 100 and a class other than 1, x = 30 becomes -3 + 10 = 7.
    const double ox = w < 0 ? (cls == 1 ? w / 2 : w) : 0, oy = h < 0 ? h : 0;
    for (int32_t at = 0; at < words;) {
        const int32_t code = kv::db::headerCode16(s + at), count = kv::db::headerCount(s + at);
        // A record that overruns the stream ends the whole fit. The later loops step by these same
        // counts without testing them again.
        if (count < 0 || at + 1 + count > words) return;
        const int32_t stride = code == 10006 ? 2 : 4;
        double* p = s + at + 1;
        for (int32_t i = 0; i + stride <= count; i += stride) {
            p[i] = p[i] * sx - ox, p[i + 1] = p[i + 1] * sy - oy;
            // Tangents are directions, so they are scaled but not shifted.
            if (stride == 4) p[i + 2] *= sx, p[i + 3] *= sy;
        }
        at += 1 + count;
    }
    // One negative size mirrors the contour and reverses its sense of travel, which this undoes.
    // Two negative sizes amount to a half turn and need no change.
    if ((h < 0) != (w < 0)) {
        // Records in reverse order, each reversed, tangents turned round.
        std::vector<double> copy(s, s + words);
        std::vector<int32_t> starts;
        for (int32_t at = 0; at < words; at += 1 + kv::db::headerCount(&copy[at])) starts.push_back(at);
        int32_t o = 0;
        for (size_t r = starts.size(); r-- > 0;) {
            const double* rec = &copy[starts[r]];
            const int32_t code = kv::db::headerCode16(rec), count = kv::db::headerCount(rec),
                          stride = code == 10006 ? 2 : 4;
            s[o++] = rec[0];
            for (int32_t i = count / stride; i-- > 0;) {
                s[o++] = rec[1 + stride * i], s[o++] = rec[2 + stride * i];
                if (stride == 4) s[o++] = -rec[3 + stride * i], s[o++] = -rec[4 + stride * i];
            }
        }
    }
    if (t.vertical() && isUpright(ch, cls)) {
        // A quarter turn about (cx, cy), counter-clockwise for direction 2 and clockwise
        // otherwise. With w = h = 10 and a class other than 1 the centre is (5, 3), and direction
        // 2 takes (5, 7) to (1, 3).
        const double sg = t.dir == 2 ? 1 : -1;
        const double cx = cls == 1 ? std::fabs(w) / 4 : std::fabs(w) / 2, cy = 0.3 * std::fabs(h);
        for (int32_t at = 0; at < words; at += 1 + kv::db::headerCount(s + at)) {
            const int32_t stride = kv::db::headerCode16(s + at) == 10006 ? 2 : 4, count = kv::db::headerCount(s + at);
            double* p = s + at + 1;
            for (int32_t i = 0; i + stride <= count; i += stride) {
                const double x = p[i], y = p[i + 1];
                p[i] = -sg * (y - cy) + cx, p[i + 1] = sg * (x - cx) + cy;
                if (stride == 4) {
                    const double tx = p[i + 2], ty = p[i + 3];
                    p[i + 2] = -sg * ty, p[i + 3] = sg * tx;
                }
            }
        }
    }
    if (t.rotation != 0) {
        const double a = static_cast<double>(t.rotation / 180.0f) * M_PI, c = std::cos(a), sn = std::sin(a);
        for (int32_t at = 0; at < words; at += 1 + kv::db::headerCount(s + at)) {
            double* p = s + at + 1;
            // Pairs suffice for both record kinds: the turn is about the local origin, so points
            // and tangents transform alike.
            for (int32_t i = 0; i + 2 <= kv::db::headerCount(s + at); i += 2) {
                const double x = p[i], y = p[i + 1];
                p[i] = c * x - sn * y, p[i + 1] = sn * x + c * y;
            }
        }
    }
}

// What prepare hands to the drawing loops: classes has one entry for each laid-out character, pos
// two.
struct Prepared {
    TextElem t;
    std::vector<int32_t> area, classes;
    std::vector<double> pos;
    const char* text = nullptr;
    int32_t length = 0, count = 0;
};

int32_t prepare(const double* element, Prepared& p) {
    if (textElement(element, p.t) != 0 || p.t.dim != 3) return 5;
    // An empty text is no error; count and length stay 0 and the callers' loops do not run.
    if (p.t.textLength <= 0) return 0;
    if (macroText(p.t, 300, 1200, p.area, &p.text, &p.length) != 0) return 1;
    // The font must be selected before layout measures the text and before glyphPath fetches
    // glyphs.
    selectElementFont(p.t);
    p.classes.resize(static_cast<size_t>(p.length) + 1);
    p.pos.resize(2 * static_cast<size_t>(p.length) + 2);
    layout(p.t, p.text, p.length, p.classes.data(), p.pos.data(), p.length + 1, &p.count, nullptr);
    return 0;
}

// Combines only the two axis vectors of the frame; no position is added because a tangent is a
// direction.
void worldVector(const double* f, double x, double y, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = x * f[3 + k] + y * f[6 + k];
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

extern "C" {

// The unit is one UTF-16 character; the twin below takes a character in the byte encoding.
KV_EXPORT int32_t agvect2v(const char* unit, double* out, int32_t room, int32_t* written) {
    const int32_t s = glyphPath(true, unit, out, room, written);
    return s ? kv::fail(s) : 0;
}
KV_EXPORT int32_t agvect2vTwin(const char* character, double* out, int32_t room, int32_t* written) {
    const int32_t s = glyphPath(false, character, out, room, written);
    return s ? kv::fail(s) : 0;
}

KV_EXPORT void agGlyphPathFit(const double* element, const char* character, int32_t cls, double* stream,
                              int32_t words) {
    // An element that cannot be read leaves the stream untouched.
    TextElem t;
    if (textElement(element, t) == 0) pathFit(t, character, cls, stream, words);
}

// Draws the text as 3D records: each glyph is built, fitted, moved to its layout position and
// taken through the text frame. *written stays 0 on failure, even if out already holds earlier
// glyphs.
KV_EXPORT int32_t agrdmoj(const double* element, double* out, int32_t room, int32_t* written) {
    *written = 0;
    Prepared p;
    if (const int32_t s = prepare(element, p)) return kv::fail(s);
    const TextElem& t = p.t;
    std::vector<double> g(static_cast<size_t>(room > 0 ? room : 0));
    int32_t o = 0;
    for (int32_t k = 0, i = 0; k < p.count && i < p.length; ++k) {
        const int32_t cls = p.classes[k];
        // k counts characters and i bytes. Both must advance even for the skipped class 0, or
        // later characters would take the wrong bytes or positions.
        const int32_t bytes = t.wide() || cls == 3 ? 2 : 1;
        const char* ch = p.text + i;
        i += bytes;
        if (cls == 0) continue;
        int32_t words = 0;
        if (const int32_t s = glyphPath(t.wide(), ch, g.data(), room, &words)) return kv::fail(s);
        if (words > 0) pathFit(t, ch, cls, g.data(), words);
        for (int32_t at = 0; at < words; at += 1 + kv::db::headerCount(&g[at])) {
            const bool curve = kv::db::headerCode16(&g[at]) == 10007;
            const int32_t n = kv::db::headerCount(&g[at]) / (curve ? 4 : 2);
            // Points grow from 2 to 3 words and curve points from 4 to 6, so the result needs its
            // own check: a 4-point line grows from 9 words to 13.
            if (o + 1 + (curve ? 6 : 3) * n > room) return kv::fail(1);
            putHeader(out + o++, curve ? 7 : 6, (curve ? 6 : 3) * n);
            for (int32_t j = 0; j < n; ++j) {
                const double* q = &g[at + 1 + (curve ? 4 : 2) * j];
                const double local[2] = {q[0] + p.pos[2 * k], q[1] + p.pos[2 * k + 1]};
                toWorld(t, t.frame, local, 1, out + o);
                o += 3;
                if (curve) worldVector(t.frame, q[2], q[3], out + o), o += 3;
            }
        }
    }
    *written = o;
    return 0;
}

// Gives the starting point and direction of the first usable piece of the text, and stops there.
// Either output may be null; when nothing is drawable the call succeeds and leaves both untouched.
KV_EXPORT int32_t agrdmojTwin(const double* element, double* start, double* direction) {
    Prepared p;
    if (const int32_t s = prepare(element, p)) return kv::fail(s);
    const TextElem& t = p.t;
    std::vector<double> g(10000);
    for (int32_t k = 0, i = 0; k < p.count && i < p.length; ++k) {
        const int32_t cls = p.classes[k];
        const int32_t bytes = t.wide() || cls == 3 ? 2 : 1;
        const char* ch = p.text + i;
        i += bytes;
        if (cls == 0) continue;
        int32_t words = 0;
        if (glyphPath(t.wide(), ch, g.data(), 10000, &words) != 0) return kv::fail(5);
        if (words > 0) pathFit(t, ch, cls, g.data(), words);
        for (int32_t at = 0; at < words; at += 1 + kv::db::headerCount(&g[at])) {
            const bool curve = kv::db::headerCode16(&g[at]) == 10007;
            const int32_t n = kv::db::headerCount(&g[at]) / (curve ? 4 : 2);
            const double* q = &g[at + 1];
            double v[2];
            if (curve && n >= 1) {
                // A curve supplies its stored tangent as it is; only the straight case below is
                // brought to unit length.
                v[0] = q[2], v[1] = q[3];
            } else if (!curve && n >= 2) {
                const double dx = q[2] - q[0], dy = q[3] - q[1], len = std::hypot(dx, dy);
                // From (1, 1) to (4, 5) the length is 5 and the direction (0.6, 0.8). Coinciding
                // points give a zero direction instead of a division by zero.
                v[0] = len > 0 ? dx / len : 0, v[1] = len > 0 ? dy / len : 0;
            } else {
                // A record with too few points to give a direction is passed over for the next
                // one.
                continue;
            }
            const double local[2] = {q[0] + p.pos[2 * k], q[1] + p.pos[2 * k + 1]};
            if (start) toWorld(t, t.frame, local, 1, start);
            if (direction) worldVector(t.frame, v[0], v[1], direction);
            return 0;
        }
    }
    return 0;
}

}  // extern "C"
