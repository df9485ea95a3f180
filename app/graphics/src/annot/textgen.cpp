// Text generation: a text element (44, 47, 10044, 10047) into strokes of the
// stroke font or filled outline faces inside one text group (154), on an
// optional background, or drawn at once with OpenGL by the renderer.
//
// Invariants
//  - Nothing is written past the room given; every record is checked first.
//  - The renderer state changed for direct drawing is restored on every exit.
#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "background.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/render.h"
#include "graphics/text.h"
#include "hlwaz/status.h"
#include "window/glstate.h"

namespace kv::annot {
namespace {

// What direct drawing changes of the renderer, put back when it ends.
class DirectScope {
public:
    // The old values are read before anything changes, because the destructor puts them back. The
    // depth is saved and restored even when on is false; everything else is touched only for
    // direct drawing.
    DirectScope(bool on, bool lines, int32_t dim, bool depthRaised, double depthStep)
        : on_(on), depthRaised_(depthRaised), depthStep_(depthStep) {
        AjRenderer& r = *ajState();
        savedDepth_ = r.aj2dDepth;
        if (depthRaised_) r.aj2dDepth += depthStep_;
        if (!on_) return;
        GlAttrState& g = ajDrawState();
        savedType_ = g.lineType;
        savedWidth_ = g.lineWidth;
        savedEdge_ = r.FaceEdgeMode;
        savedMark_ = r.TextFaceMode;
        stipple_ = glIsEnabled(GL_LINE_STIPPLE);
        glGetFloatv(GL_LINE_WIDTH, &glWidth_);
        r.TextFaceMode = 1;
        glDisable(GL_LINE_STIPPLE);
        // Filled faces get a solid line type and width 1; stroke text keeps the line type and
        // width in force.
        if (!lines) {
            g.lineType = 1;
            glLineWidth(1.0f);
            if (intOpt(17) == 0) r.FaceEdgeMode = 1;
        }
        (void)dim;
    }
    ~DirectScope() {
        AjRenderer& r = *ajState();
        r.aj2dDepth = savedDepth_;
        if (!on_) return;
        GlAttrState& g = ajDrawState();
        // The stroke branch of expand enables the vertex array for each contour and leaves it on,
        // so it is switched off once here.
        glDisableClientState(GL_VERTEX_ARRAY);
        r.FaceEdgeMode = savedEdge_;
        r.TextFaceMode = savedMark_;
        g.lineType = savedType_;
        g.lineWidth = savedWidth_;
        glLineWidth(glWidth_);
        if (stipple_) glEnable(GL_LINE_STIPPLE);
    }
    // A copy would restore the state a second time when it is destroyed.
    DirectScope(const DirectScope&) = delete;
    DirectScope& operator=(const DirectScope&) = delete;

private:
    bool on_, depthRaised_;
    double depthStep_, savedDepth_ = 0;
    int32_t savedType_ = 1, savedEdge_ = 0, savedMark_ = 0;
    float savedWidth_ = 0, glWidth_ = 1;
    GLboolean stipple_ = GL_FALSE;
};

// Takes points already in world coordinates; 2D points enter the shared box with z = 0.
void widenText(const TextElem& t, const double* world, int32_t n) {
    TextBox& b = textBox();
    for (int32_t i = 0; i < n; ++i)
        b.add(world[t.dim * i], world[t.dim * i + 1], t.dim == 3 ? world[t.dim * i + 2] : 0);
}

// The first keep words of out already hold a background and stay in front of the copy. memmove
// allows the element to overlap out.
int32_t copyElement(const TextElem& t, double* out, int32_t room, int32_t keep, int32_t* written) {
    if (keep + t.words > room) return kv::fail(1);
    std::memmove(out + keep, t.e, sizeof(double) * static_cast<size_t>(t.words));
    *written = keep + t.words;
    return 0;
}

// Each character is fetched as contours around its own origin, fitted, moved to its layout
// position and then measured, drawn or written as records. The group header and the background
// come last, since both need the final word count.
int32_t expand(const TextElem& t, double* out, int32_t room, int32_t* written) {
    TextBox& tb = textBox();
    tb.clear();
    const int32_t d = t.dim;
    const int32_t opt12 = intOpt(12), opt17 = intOpt(17), opt34 = intOpt(34);
    const AjRenderer& rs = *ajState();
    const bool direct = rs.DirectPlay != 0;
    // Room for the group head: one header word and two axis vectors, 1 + 2 * 3 = 7 words in 3D and
    // 1 + 2 * 2 = 5 in 2D.
    const int32_t head = d == 3 ? 7 : 5;
    if (head > room) return kv::fail(1);
    const double h = std::fabs(t.height), w = std::fabs(t.width);
    const bool circle = (t.flags & 16) != 0, background4 = (t.flags & 4) != 0;
    double frame[12];
    std::memcpy(frame, t.frame, sizeof(double) * (d == 3 ? 12 : 6));
    // Only the local copy of the frame is moved along the normal. The background is later placed
    // with the element's own frame, so the text lies off its plane by option 107.
    const bool raise3d = direct && background4 && d == 3 && rs.DirectPlay == 1;
    if (raise3d)
        for (int k = 0; k < 3; ++k) frame[k] += realOpt(107) * frame[9 + k];
    const bool lines = (t.flags & 2) != 0 || opt17 == 1;
    // Matters for filled faces and the background shape. Testing t.frame is enough, as raising the
    // copy moves only its origin.
    const bool mirror = !(t.flags & 2) && opt17 != 1 && mirrored(t, t.frame);
    const bool fitsBox = !t.boxed || t.fit == 1;
    std::vector<int32_t> area;
    const char* text = nullptr;
    int32_t length = 0;
    if (macroText(t, 100, 400, area, &text, &length) != 0) return kv::fail(1);
    selectElementFont(t);
    std::vector<int32_t> classes(static_cast<size_t>(length) + 1);
    std::vector<double> pos(2 * static_cast<size_t>(length) + 2);
    int32_t count = 0;
    if (const int32_t s = layout(t, text, length, classes.data(), pos.data(), length + 1, &count, nullptr))
        return kv::fail(s);
    // The first layout position counts by itself, so a text whose characters are all skipped still
    // has a box.
    if (count > 0 && opt12 > 0 && !circle) {
        double world[3];
        toWorld(t, frame, pos.data(), 1, world);
        widenText(t, world, 1);
    }
    const double normal[3] = {d == 3 ? frame[9] : 0, d == 3 ? frame[10] : 0, d == 3 ? frame[11] : 1};
    // Declared before any drawing so that each later return, failures included, restores the
    // renderer.
    DirectScope scope(direct, lines, d, direct && background4 && d == 2, realOpt(108));
    const int32_t cap = 500 * agCurveSteps;
    std::vector<double> glyph(static_cast<size_t>(cap)), world;
    std::vector<double> circlePts, faces;
    int32_t counts[100];
    LocalBox box;
    // Option 34 above 0 asks for the background shape alone; at 0 the shape goes with the text if
    // the renderer and flag 4 want it.
    const bool frameWanted = opt34 > 0 || (opt34 == 0 && rs.TextBoxOutput == 1 && background4);
    int32_t o = direct ? 0 : head;
    int64_t total = 0;
    for (int32_t k = 0, i = 0; k < count && i < length; ++k) {
        const int32_t cls = classes[k];
        // A character takes two bytes in wide text or in class 3. Classes 1, 3, 1 in narrow text
        // start at bytes 0, 1 and 3. The offset moves on before any skip, so a skipped character
        // still uses up its bytes.
        const int32_t bytes = t.wide() || cls == 3 ? 2 : 1;
        const char* ch = text + i;
        i += bytes;
        if (cls == 0) continue;
        int32_t values = 0, contours = 0;
        if (fetchGlyph(t.wide(), ch, glyph.data(), cap, &values, counts, 100, &contours) != 0) return kv::fail(1);
        if (values <= 0) continue;
        glyphFit(t, ch, cls, glyph.data(), counts, contours, values);
        total += values;
        const int32_t n = values / 2;
        for (int32_t p = 0; p < n; ++p) glyph[2 * p] += pos[2 * k], glyph[2 * p + 1] += pos[2 * k + 1];
        if (circle) circlePts.insert(circlePts.end(), glyph.begin(), glyph.begin() + 2 * n);
        if (frameWanted && !circle && fitsBox)
            for (int32_t p = 0; p < n; ++p) box.add(glyph[2 * p], glyph[2 * p + 1]);
        // Measuring only: the points widen the shared box and nothing is drawn or written.
        if (opt12 == 2) {
            if (circle) continue;
            if (d == 3 && values > 2000) return kv::fail(1);
            world.resize(static_cast<size_t>(d) * n);
            toWorld(t, frame, glyph.data(), n, world.data());
            widenText(t, world.data(), n);
            continue;
        }
        // From here on glyphs become output, which the shape alone does not need; their extent has
        // been gathered above.
        if (opt34 > 0) continue;
        if (lines) {
            const int32_t code = ((t.flags & 2) ? 6 : 8) + (d == 2 ? 10000 : 0);
            const double* p = glyph.data();
            for (int32_t c = 0; c < contours; ++c) {
                const int32_t m = counts[c];
                if (m <= 0) continue;
                // When drawing directly, out is only scratch for one contour, so room has to hold
                // the largest contour and not the whole text.
                if (direct) {
                    if (m * d > room) return kv::fail(1);
                    toWorld(t, frame, p, m, out);
                    if (opt12 > 0 && !circle) widenText(t, out, m);
                    const GLenum mode = (t.flags & 1) ? GL_LINE_LOOP : GL_LINE_STRIP;
                    // A vertex array of two components carries no depth, so raised 2D strokes are
                    // sent point by point.
                    if (d == 2 && rs.aj2dDepth != 0) {
                        glBegin(mode);
                        for (int32_t q = 0; q < m; ++q) glVertex3d(out[2 * q], out[2 * q + 1], rs.aj2dDepth);
                        glEnd();
                    } else {
                        glEnableClientState(GL_VERTEX_ARRAY);
                        glVertexPointer(d, GL_DOUBLE, 0, out);
                        glDrawArrays(mode, 0, m);
                    }
                } else {
                    // A contour takes one header word and its coordinates: 5 points in 3D need 1 +
                    // 15 = 16 words.
                    if (o + 1 + m * d > room) return kv::fail(1);
                    putHeader(out + o, code, m * d);
                    toWorld(t, frame, p, m, out + o + 1);
                    if (opt12 > 0 && !circle) widenText(t, out + o + 1, m);
                    o += 1 + m * d;
                }
                p += 2 * m;
            }
            continue;
        }
        if (faces.empty()) faces.resize(static_cast<size_t>(room));
        if (direct) {
            world.resize(static_cast<size_t>(3) * n);
            if (d == 3) {
                toWorld(t, frame, glyph.data(), n, world.data());
                if (ajTextContours(normal, world.data(), counts, contours) != 0) return kv::fail(1);
            } else {
                toWorld(t, frame, glyph.data(), n, world.data());
                if (ajdplvmojTwin(world.data(), counts, contours) != 0) return kv::fail(1);
            }
            if (opt12 > 0 && !circle) widenText(t, world.data(), n);
            continue;
        }
        int32_t fw = 0;
        if (agsmoj(glyph.data(), counts, contours, faces.data(), room, &fw) != 0) return kv::fail(1);
        // Each face in the buffer is two header words and then 2 * fn local coordinates, the
        // second header giving their count; hence the step of 2 + 2 * fn.
        for (int32_t f = 0; f < fw;) {
            const int32_t fn = kv::db::headerCount(faces.data() + f + 1) / 2;
            double* fp = faces.data() + f + 2;
            // A mirroring frame turns the point order round, so it is reversed beforehand to keep
            // the faces' orientation.
            if (mirror) reversePointsOf(fp, fn);
            // Two headers and the points, plus the normal in 3D: 4 points need 10 words in 2D and
            // 17 in 3D. The outer header counts all but itself, 9 or 16.
            const int32_t need = d == 2 ? 2 * fn + 2 : 3 * fn + 5;
            if (o + need > room) return kv::fail(1);
            putHeader(out + o, d == 2 ? 10026 : 25, d == 2 ? 2 * fn + 1 : 3 * fn + 4);
            putHeader(out + o + 1, d == 2 ? 10008 : 8, d * fn);
            toWorld(t, frame, fp, fn, out + o + 2);
            if (opt12 > 0 && !circle) widenText(t, out + o + 2, fn);
            if (d == 3) std::memcpy(out + o + 2 + 3 * fn, normal, sizeof normal);
            o += need;
            f += 2 + 2 * fn;
        }
    }
    if (opt12 > 0 && opt34 == 0 && tb.has) agBoxAddPoints3(tb.box, 2);
    // The caller has set *written to 0, and agTextBox takes the result from the shared box.
    if (opt12 == 2) return 0;
    int32_t words = direct ? 0 : o;
    if (opt34 == 0 && !direct) {
        // Nothing was added after the reserved head, so no empty group is written and *written
        // stays 0.
        if (words <= head) return 0;
        putHeader(out, d == 3 ? 154 : 10154, words - 1);
        // The y axis goes first and the x axis second, the reverse of their order in the frame.
        std::memcpy(out + 1, frame + (d == 3 ? 6 : 4), sizeof(double) * d);
        std::memcpy(out + 1 + d, frame + (d == 3 ? 3 : 2), sizeof(double) * d);
    }
    if (frameWanted) {
        // With fit 0 the background follows the element's own box, placed by its reference point,
        // whatever the glyphs cover.
        if (t.boxed && t.fit == 0) {
            box = LocalBox{};
            double x0, y0;
            refOffset(t.ref, t.boxW, t.boxH, &x0, &y0);
            box.add(x0, y0);
            box.add(x0 + t.boxW, y0 + t.boxH);
        } else if (background4 && box.has) {
            // The margins scale with the character size: width 2 and option 109 at 0.5 add 1 on
            // the left and 1 on the right.
            box.x0 -= realOpt(109) * w, box.x1 += realOpt(109) * w;
            box.y0 -= realOpt(110) * h, box.y1 += realOpt(110) * h;
        }
        std::vector<double> shape;
        frameShape(circle, t.boxed && t.fit == 0, box, circlePts, mirror, shape);
        if (!shape.empty()) {
            const int32_t m = shapeWords(static_cast<int32_t>(shape.size() / 2), d, opt17 == 1);
            const double* shapeFrame = raise3d ? t.frame : frame;
            if (opt34 == 0) {
                if (words + m + 2 > room) return kv::fail(1);
                // The background goes in front, so the finished text group moves up by the header,
                // the pair word and the m shape words. With 50 text words and m = 13 the total is
                // 65 and the header counts 64. After direct drawing words is 0 and only the
                // background is written.
                std::memmove(out + m + 2, out, sizeof(double) * static_cast<size_t>(words));
                putHeader(out, d == 2 ? 10068 : 68, words + m + 1);
                putPair(out + 1, t.code, t.flags);
                writeShape(t, shapeFrame, shape, opt17 == 1, out + 2);
                words += m + 2;
            } else {
                if (m > room) return kv::fail(1);
                writeShape(t, shapeFrame, shape, opt17 == 1, out);
                words = m;
            }
        } else if (opt34 > 0) {
            // Without a shape, words could still count the reserved group head, which holds no
            // data in this mode.
            words = 0;
        }
    } else if (opt34 > 0) {
        words = 0;
    }
    *written = words;
    return 0;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;

extern "C" {

// Option 16 keeps the element as it is, option 28 hands it to other routines, and the rest is
// expanded here. *written is cleared first because the measuring paths return without setting it.
KV_EXPORT int32_t agmojn(const double* element, double* out, int32_t room, int32_t* written) {
    *written = 0;
    TextElem t;
    if (textElement(element, t) != 0) return kv::fail(5);
    const int32_t opt12 = intOpt(12);
    AjRenderer& r = *ajState();
    if (intOpt(16) > 0) {
        int32_t keep = 0;
        if (r.TextBoxOutput == 0 && opt12 > 0) {
            double b[6];
            // agTextBox calls back into agmojn, but with option 16 at 0, so this branch is not
            // entered again.
            if (agTextBox(element, b) == 0) agBoxAddPoints3(b, 2);
        }
        if (r.TextBoxOutput != 0 && ((t.flags & 4) || opt12 > 0)) {
            int32_t w = 0;
            if (const int32_t s = agmojnH(element, out, room, &w)) return kv::fail(s);
            // Without flag 4 the call serves only the box, and the element copy then overwrites
            // its output from word 0.
            if (t.flags & 4) keep = w;
        }
        if (opt12 == 2) return 0;
        return copyElement(t, out, room, keep, written);
    }
    if (intOpt(28) != 0) {
        return t.dim == 3 ? agmojnTwin(element, t.words, out, room, written)
                          : agfmjn(element, t.words, out, room, written);
    }
    if (t.boxed && t.textLength < 0) return copyElement(t, out, room, 0, written);
    const int32_t s = expand(t, out, room, written);
    if (s) {
        *written = 0;
        return kv::fail(s);
    }
    return 0;
}

// Runs agmojn in measuring mode and throws its output away. Options 12 and 16 are global, so both
// are put back on success and failure alike.
KV_EXPORT int32_t agTextBox(const double* element, double* box) {
    const int32_t keep12 = intOpt(12), keep16 = intOpt(16);
    setIntOpt(12, 2);
    setIntOpt(16, 0);
    std::vector<double> local(1000);
    int32_t words = 0, status = 0;
    if (intOpt(28) != 0) {
        double saved[6];
        std::memcpy(saved, AgRunningBox, sizeof saved);
        // The running box starts inside out, lows at the largest double and highs at its negative,
        // so the first point added sets both ends. The caller's box is saved around the run.
        for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1.79769313486231570e308, AgRunningBox[3 + k] = -1.79769313486231570e308;
        status = agmojn(element, local.data(), 1000, &words);
        if (status == 0) std::memcpy(box, AgRunningBox, sizeof saved);
        std::memcpy(AgRunningBox, saved, sizeof saved);
    } else {
        status = agmojn(element, local.data(), 1000, &words);
        if (status == 0) {
            if (textBox().has)
                std::memcpy(box, textBox().box, 6 * sizeof(double));
            else
                status = kv::fail(2);
        }
    }
    setIntOpt(12, keep12);
    setIntOpt(16, keep16);
    return status;
}

KV_EXPORT int32_t agTextExtent(const double* element, double* box) { return agTextBox(element, box); }

}  // extern "C"
