// Command 72: the distance from a picked point, line, plane or face to a
// given point, shown while the cursor moves and written with the text the
// user placed for it. The text placed is offered again for the next one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "curvegen.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/leader.h"
#include "figset/settings.h"
#include "figgen_internal.h"
#include "genframe.h"
#include "graphics/outlines.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "leaderpanel.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::intPair;
using kv::db::makeHeader;
using kv::figgen::hooks;

// Command 72 runs as a loop of three steps: Pick turns an element into a Target, Measure previews
// the foot line and the value for each snapped point, and Place runs the text dialogue and writes
// the record. Cancel goes back one step, and in Pick it ends the command. TextSettings is borrowed
// for both the preview and the offered text, and is restored from a saved copy after each use. The
// template lives outside the command, so a placed text survives until the next call or a reset.
constexpr int32_t kArray = 300000;
constexpr int32_t kTextWords = 1024;
constexpr int32_t kTemplateBytes = 1024;

// 【%.2f】 in the program's 8-bit text and as 16-bit characters.
constexpr char kFormat8[] = "\x81\x79%.2f\x81\x7a";
constexpr char16_t kFormat16[] = u"\u3010%.2f\u3011";

// The template kept from one distance text to the next.
struct Template {
    char bytes[kTemplateBytes + 2];
    // Counts bytes in both encodings: the first template is 8 long, two for each bracket and four
    // for the format between them.
    int32_t length;
    bool wide;
};
constexpr Template kFirstTemplate = {"\x81\x79%.2f\x81\x7a", int32_t(sizeof kFormat8 - 1), false};
Template gTemplate = kFirstTemplate;

bool wideText() { return (TextSettings.flags & 8) != 0; }

// The template in the encoding of the current text settings.
void templateToSettings()
{
    Template& t = gTemplate;
    // The conversion goes through a separate buffer, and the template changes only when it
    // succeeds with a count in range, so a failure can't leave it half converted.
    if (wideText() != t.wide) {
        char out[kTemplateBytes + 2] = {};
        int32_t count = 0;
        const int32_t st = wideText() ? m_aaConvSJIStoUTF16(t.bytes, t.length, out, kTemplateBytes, &count)
                                      : m_aaConvUTF16toSJIS(t.bytes, t.length, out, kTemplateBytes, &count);
        if (st == 0 && count >= 0 && count <= kTemplateBytes) {
            std::memcpy(t.bytes, out, size_t(count));
            t.length = count;
            t.wide = wideText();
        }
    }
    // The template and the settings buffer have their own sizes, so the copy is cut to the
    // smaller.
    const int32_t n = std::min<int32_t>(t.length, int32_t(sizeof TextSettings.textBuffer));
    std::memcpy(TextSettings.textBuffer, t.bytes, size_t(n));
    TextSettings.textLength = n;
}

// Room for "%.2f" of any double (309 digits, the point and two decimals)
// with the brackets.
constexpr size_t kValueText = 330;

// The value as the preview text: |d| in the fixed format.
void valueToSettings(double d)
{
    if (wideText()) {
        char narrow[kValueText];
        std::snprintf(narrow, sizeof narrow, "%.2f", std::fabs(d));
        std::u16string s(kFormat16, kFormat16 + 1);
        // The formatted number is plain ASCII, so widening each character gives valid 16-bit text.
        // The length is stored in bytes: 12.5 becomes seven characters with the brackets, hence
        // 14.
        for (const char* c = narrow; *c; ++c) s.push_back(char16_t(*c));
        // Index 5 is the closing bracket, after the opening one and the four characters of the
        // number format.
        s.push_back(kFormat16[5]);
        std::memcpy(TextSettings.textBuffer, s.data(), s.size() * 2);
        TextSettings.textLength = int32_t(s.size() * 2);
        return;
    }
    char text[kValueText];
    // snprintf returns the length it wanted to write, or a negative value on error; the clamp
    // turns either into a count that stays inside text. For 12.5 it is 9 bytes, brackets included.
    const int n = std::clamp(std::snprintf(text, sizeof text, kFormat8, std::fabs(d)), 0, int(sizeof text) - 1);
    std::memcpy(TextSettings.textBuffer, text, size_t(n));
    TextSettings.textLength = n;
}

// The current text and its flags, put back on the way out.
struct SavedText {
    SavedText() : flags(TextSettings.flags), length(TextSettings.textLength)
    {
        // The whole buffer is copied, not just textLength bytes, so restore() brings back every
        // byte whatever was written in between.
        std::memcpy(text, TextSettings.textBuffer, sizeof text);
    }
    void restore() const
    {
        TextSettings.flags = flags;
        TextSettings.textLength = length;
        std::memcpy(TextSettings.textBuffer, text, sizeof text);
    }
    int32_t flags, length;
    char text[sizeof TextSettings.textBuffer];
};

// What the distance is measured to.
struct Target {
    enum Kind { Point, Line, Plane } kind = Point;
    double p[3] = {}, q[3] = {}, normal[3] = {};
};

// The distance (signed for planes) and the foot for P, over n coordinates.
double measure(const Target& t, const double* P, int32_t n, double* foot)
{
    // In 2D the z of P is dropped here, so it can't leak into the distance or the foot.
    double p[3] = {P[0], P[1], n == 3 ? P[2] : 0.0};
    if (t.kind == Target::Plane) {
        double v[3];
        sub3(p, t.p, v);
        // The normal must have unit length for this to be a distance. With a plane through the
        // origin, normal (0, 0, 1) and P = (1, 2, -3), d is -3 and the foot is (1, 2, 0); the
        // preview text shows 3.00, since the sign is removed there.
        const double d = dot3(v, t.normal);
        for (int i = 0; i < 3; ++i) foot[i] = p[i] - d * t.normal[i];
        return d;
    }
    if (t.kind == Target::Point) {
        copy3(t.p, foot);
        return std::sqrt(dist2(p, t.p, n));
    }
    double u[3], v[3];
    sub3(t.q, t.p, u);
    sub3(p, t.p, v);
    if (n == 2) u[2] = v[2] = 0;
    const double uu = dot3(u, u);
    // s places the foot along the line and is not limited to 0..1, so the foot may lie beyond the
    // ends. For a line from (0, 0) to (4, 0) and P = (6, 3), s = 24 / 16 = 1.5, the foot is (6, 0)
    // and the distance 3. A line without length gives s = 0, its first point.
    const double s = uu > 0 ? dot3(v, u) / uu : 0.0;
    for (int i = 0; i < 3; ++i) foot[i] = t.p[i] + s * u[i];
    if (n == 2) foot[2] = 0;
    return std::sqrt(dist2(p, foot, n));
}

// A face's plane: its first outline point, its stored or Newell normal, and
// the face expanded with the planarity check on. False when not measurable.
bool facePlane(const double* g, int32_t words, bool withNormal, double* points, Target& t)
{
    const int32_t count = headerCount(g);
    if (count < 1 || count + 1 > words) return false;
    // With a stored normal, the last three words are not outline. A count of 15 means outline in
    // words 1 to 12 and the normal in 13 to 15.
    const int32_t outlineWords = withNormal ? count - 3 : count;
    if (outlineWords < 1) return false;
    int32_t width = 0, got = 0;
    if (agstol0(g + 1, outlineWords, &width, points, kArray, &got) != 0 || width < 3 || got < width) return false;
    // Each expanded point takes width words, of which the first three are its coordinates; the
    // rest are skipped when xyz is filled.
    const int32_t np = got / width;
    std::vector<double> xyz(size_t(np) * 3);
    for (int32_t i = 0; i < np; ++i)
        for (int k = 0; k < 3; ++k) xyz[size_t(3 * i + k)] = points[i * width + k];
    copy3(xyz.data(), t.p);
    if (withNormal) {
        copy3(g + 1 + outlineWords, t.normal);
    } else {
        double nn[3] = {};
        // The sum runs over every edge, and the modulo closes the outline, so straight runs of
        // points do no harm. A unit square in the xy plane, taken counterclockwise, gives (0, 0,
        // 2), which unit3 turns into (0, 0, 1).
        for (int32_t i = 0; i < np; ++i) {
            const double* a = &xyz[size_t(3 * i)];
            const double* b = &xyz[size_t(3 * ((i + 1) % np))];
            nn[0] += (a[1] - b[1]) * (a[2] + b[2]);
            nn[1] += (a[2] - b[2]) * (a[0] + b[0]);
            nn[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        copy3(nn, t.normal);
    }
    // An outline without area, or a stored normal of zero length, defines no plane and is refused.
    if (!unit3(t.normal)) return false;
    // The planarity check: every outline point on the plane.
    double tol = 0;
    m_a6z7eg(&tol);
    // The floor keeps the check usable when the tolerance is zero or tiny: 0 gives a limit of
    // 1e-8, while 0.001 gives 0.01.
    const double limit = std::max(tol, 1e-9) * 10;
    for (int32_t i = 0; i < np; ++i) {
        double v[3];
        sub3(&xyz[size_t(3 * i)], t.p, v);
        if (std::fabs(dot3(v, t.normal)) > limit) return false;
    }
    t.kind = Target::Plane;
    return true;
}

// The picked element's geometry as a target; false when it cannot be
// measured (the user picks again).
bool targetOf(const double* g, int32_t words, int32_t n, const double* pick, double* points, Target& t)
{
    if (words < 1) return false;
    const int32_t count = headerCount(g);
    // The header's own count must fit the words received, since the cases below read by that
    // count.
    if (count < 0 || count + 1 > words) return false;
    int32_t code = headerCode32(g);
    // Elements of the 2D form carry codes 10000 higher, so 10005 is handled as 5 and one switch
    // serves both forms.
    if (FigDimMode == 2 && code > 10000) code -= 10000;
    switch (code) {
    case 25:
    case 26:
        return n == 3 && facePlane(g, words, code == 25, points, t);
    case 24:
        if (count < 6) return false;
        copy3(g + 1, t.p);
        copy3(g + 4, t.normal);
        t.kind = Target::Plane;
        return unit3(t.normal);
    case 4:
    case 5:
    case 6:
    case 7: {
        // Code 7 holds 2 * n words for each end, and the point comes first. In 3D the ends are
        // read at words 1 and 7, against 1 and 4 for the other line codes.
        const int32_t step = code == 7 ? 2 * n : n;
        if (count != 2 * step) return false;
        getPoint(g, 1, t.p, n);
        getPoint(g, 1 + step, t.q, n);
        t.kind = Target::Line;
        return dist2(t.p, t.q, n) > 0;
    }
    case 2:
    case 3:
        // The target is the picked position itself; the element's own words are not read.
        copy3(pick, t.p);
        t.kind = Target::Point;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Forgets the text placed last, so the next distance is offered the bracketed number format again.
void kv::figgen::distanceTemplateReset() { gTemplate = kFirstTemplate; }

int32_t apdist(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::WorkLevel level("apdist");
    std::vector<double> geometry, points;
    try {
        // The large arrays are claimed before anything is shown or changed, so running out of
        // memory returns with nothing to undo.
        geometry.resize(kArray);
        points.resize(kArray);
    } catch (...) {
        return m_azerr(2);
    }
    double t = 0;
    m_a6z7eg(&t);
    const double t2 = t * t;
    const int32_t overlayAtStart = hooks().overlayMode();
    SavedText saved;
    int32_t lineId = 0, textId = 0, kept = 0, picked = 0;
    const auto eraseSlots = [&] {
        if (lineId) hooks().overlayErase(lineId);
        if (textId) hooks().overlayErase(textId);
        lineId = textId = 0;
        apHighlightSlots[0].id = apHighlightSlots[1].id = 0;
    };
    const auto dropKept = [&] {
        if (kept) hooks().tempDown(kept);
        kept = 0;
    };
    // Declared after the ids and lambdas it uses, so it runs before they are destroyed, on every
    // return from here on. It leaves TextSettings alone: the steps that borrow the settings
    // restore them before they can return.
    struct Leave {
        std::function<void()> f;
        ~Leave() { f(); }
    } leave{[&] {
        hooks().selClear();
        eraseSlots();
        dropKept();
        hooks().heightMode(1, nullptr);
        hooks().setOverlayMode(overlayAtStart);
        hooks().guideClear();
    }};

    int32_t n = dimsNow();
    Target target;
    double pick[3] = {}, P[3] = {}, F[3] = {};
    double line[7] = {};
    std::vector<double> preview(kTextWords), text(kTextWords);
    enum { Pick, Measure, Place } step = Pick;
    for (;;) {
        if (step == Pick) {
            hooks().guideSet(5418);
            hooks().selClear();
            eraseSlots();
            hooks().heightMode(1, nullptr);
            hooks().setOverlayMode(0);
            int32_t keys[1] = {}, count = 0;
            if (hooks().pick(source, event, pick, keys, 1, &count) != 0) return m_azerr(3);
            hooks().escapeAsCancel(*source, event);
            // Ending or cancelling here is a normal result: status 0 with no words written.
            if (*event == 999 || *event == 3) return 0;
            if (*event != 1 || *source > 0 || count < 1 || keys[0] == 0) continue;
            // Coordinates below the square of the tolerance become exact zeros; with a tolerance
            // of 0.001 that means below 0.000001.
            for (double& c : pick)
                if (std::fabs(c) < t2) c = 0;
            const int32_t window = kv::figgen::inputWindow(*source);
            const int32_t kind = hooks().windowKind(window);
            // The picked window decides the form: kinds 1 and 2 measure in 2D, 3 and 4 in 3D, and
            // others follow the figure mode. From here n sets the codes and lengths of both the
            // preview and the final record.
            n = kind == 1 || kind == 2 ? 2 : kind == 3 || kind == 4 ? 3 : dimsNow();
            int32_t got = 0, state = 0;
            if (kv::figgen::elemGeomShown(keys[0], window, geometry.data(), kArray, &got, &state) != 0) return 0;
            if (got <= 0) continue;
            // A fresh Target is filled first, because targetOf may have written part of it before
            // refusing the element.
            Target tg;
            if (!targetOf(geometry.data(), got, n, pick, points.data(), tg)) continue;
            target = tg;
            picked = keys[0];
            hooks().selAdd(picked);
            dropKept();
            step = Measure;
            continue;
        }
        if (step == Measure) {
            hooks().guideSet(5419);
            hooks().heightMode(1, pick);
            if (hooks().aqPointSnap(source, event, P) != 0) return m_azerr(3);
            hooks().escapeAsCancel(*source, event);
            if (*event == 999) return 0;
            if (*event == 3) {
                step = Pick;
                continue;
            }
            if (*event == 17 || *event == -1) continue;
            const double d = measure(target, P, n, F);
            eraseSlots();
            // The line from P to its foot takes 1 + 2 * n words: 7 in 3D and 5 in 2D.
            line[0] = makeHeader(codeFor(5, n), 2 * n);
            putPoint(line, 1, P, n);
            putPoint(line, 1 + n, F, n);
            valueToSettings(d);
            const double frame[12] = {P[0], P[1], P[2], 1, 0, 0, 0, 1, 0, 0, 0, 1};
            int32_t w = 0;
            // A preview text that can't be built is no failure of the command: azerr is put back
            // and the line is shown alone.
            const int32_t keepErr = azerr;
            if (hooks().textBuild(frame, preview.data(), kTextWords, &w) != 0 || w < 0 || w > kTextWords) w = 0;
            azerr = keepErr;
            saved.restore();
            hooks().setOverlayMode(1);
            int32_t id = 0;
            if (hooks().overlayAdd(line, 1 + 2 * n, &id) == 0) lineId = apHighlightSlots[0].id = id;
            if (w > 0 && hooks().overlayAdd(preview.data(), w, &id) == 0) textId = apHighlightSlots[1].id = id;
            if (overlayAtStart == 0) hooks().setOverlayMode(0);
            // Only event 1 from a window goes on to the placement; other events just leave the
            // refreshed preview standing.
            if (*event != 1 || *source > 0) continue;
            eraseSlots();
            // The overlay line is replaced by a temporary one that stays visible while the text is
            // placed. On failure kept is zeroed, so the guard doesn't take down something that was
            // never shown.
            if (hooks().tempShow(line, 1 + 2 * n, &kept) != 0) {
                kept = 0;
                return m_azerr(4);
            }
            hooks().heightMode(2, P);
            step = Place;
            continue;
        }
        // The text: the template offered, whatever was placed kept.
        hooks().guideSet(5420);
        templateToSettings();
        int32_t w = 0;
        // Switch 2 keeps the placement from freeing the height fixed at P.
        const int32_t heightSwitch = TextSettings.panelMode;
        TextSettings.panelMode = 2;
        const int32_t st = apmojbs(source, event, text.data(), kTextWords, &w);
        TextSettings.panelMode = heightSwitch;
        if (st != 0) {
            saved.restore();
            return st;
        }
        const int32_t length = TextSettings.textLength;
        // The text is remembered even when the placement was cancelled. This must happen before
        // restore(), which overwrites the settings. The limit leaves room for two zero bytes,
        // enough to end a 16-bit text; an empty or overlong text keeps the former template.
        if (length > 0 && length <= kTemplateBytes - 2) {
            std::memcpy(gTemplate.bytes, TextSettings.textBuffer, size_t(length));
            gTemplate.bytes[length] = gTemplate.bytes[length + 1] = 0;
            gTemplate.length = length;
            gTemplate.wide = wideText();
        }
        saved.restore();
        if (hooks().textPanelShown()) hooks().textPanelClose();
        if (*event == 999) return 0;
        if (*event == 3) {
            dropKept();
            step = Measure;
            continue;
        }
        // Without a text, the placement is offered again and the temporary line stays.
        if (*event == 17 || w <= 0) continue;
        hooks().selClear();
        dropKept();
        hooks().setOverlayMode(0);
        if (capacity < n + w + 2) return m_azerr(1);
        // The header counts the words after itself: the picked key's pair, n coordinates and the
        // text's w words. With n = 3 and w = 20 it says 24, and the record takes 25.
        buffer[0] = makeHeader(codeFor(148, n), 1 + n + w);
        buffer[1] = intPair(picked, 0);
        putPoint(buffer, 2, P, n);
        std::memcpy(buffer + 2 + n, text.data(), sizeof(double) * size_t(w));
        *words = 2 + n + w;
        return 0;
    }
}
