// The current hatch settings, the index over the pattern's lines, the line
// edits, and the rebuild of hatching elements to the settings.
//
// Invariants
//  - patternBuffer holds at least 1 + lineWords words; every edit and every
//    load resizes it first.
//  - An edit is built in a separate array and copied back whole, so a
//    refused edit leaves the pattern as it was.
#include "figset/hatchset.h"

#include <algorithm>
#include <cmath>

#include "figset/hatching.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "settings_internal.h"
#include "view/capture.h"
#include "words.h"

using kv::figset::putFloat;
using kv::figset::putInts;

// Holds one hatch pattern for editing and writes it into hatching records. A pattern enters
// patternBuffer through apHatchSettingsSetPattern, directly or from the table; aphtsettable then
// walks it to fill lineCount and the two indexes, and aphtbufedit changes a line and copies the
// result back. The record functions read the same buffer: a header number of 0 puts the pattern's
// lines into the hatching itself, another number puts in a reference made from patternIndex. An
// edit leaves lineCount and the indexes as they were, so aphtsettable has to run again before they
// are used.
KV_EXPORT HatchSettingsRecord HatchSettings;
KV_EXPORT HatchPanelStateRecord HatchPanelState;

namespace {

constexpr int32_t kLineType = 73;
// The edits' work array, at least (words).
constexpr int32_t kEditWords = 50000;

int32_t fail(int32_t status)
{
    azerr = status;
    return status;
}

// Grows the buffer with zero words and does not shrink it. Growing can move the storage, so a
// pointer taken from data() before the call may be stale; take it afterwards.
void ensureWords(size_t words)
{
    std::vector<double>& b = HatchSettings.patternBuffer;
    if (b.size() < words) b.resize(words, 0.0);
}

int32_t headerNumber() { return kv::db::lowInt(HatchSettings.patternBuffer.data()); }

// 130 is a hatching that carries its own lines, 136 one that refers to the pattern table. The 2D
// forms add 10000, just as apHatchRecordRebuild composes the code.
bool hatchCode(int32_t code) { return code == 130 || code == 136 || code == 10130 || code == 10136; }

// The figure mode's coordinates per point: 3, or 2 in the 2D forms.
int32_t modeD() { return bcGetFigMode() == 3 ? 3 : 2; }

// One line record of the pattern at word `at`: its word count (7 + k), or 0
// when it does not lie whole before `end`.
int32_t lineSpan(const double* b, int32_t at, int32_t end)
{
    if (at + 7 > end) return 0;
    const int32_t k = kv::db::headerCount(b + at + 6);
    if (k < 1 || k > end - at - 6) return 0;
    // With k at least 1 the span is 8 words or more, so a walk that adds it moves forward and
    // ends; 0 stays free to mean stop.
    return 7 + k;
}

}  // namespace

KV_EXPORT void apHatchSettingsReset(void)
{
    HatchSettings = HatchSettingsRecord{};
    HatchPanelState = HatchPanelStateRecord{};
}

// `lines` must not point into patternBuffer, because the resize can move it. Just the buffer and
// lineWords change here; unitMode and patternIndex of the settings are the caller's to set, as
// apHatchSettingsTakeTable does.
KV_EXPORT void apHatchSettingsSetPattern(int32_t number, int32_t unitMode, const double* lines, int32_t words)
{
    words = std::max(words, 0);
    ensureWords(static_cast<size_t>(words) + 1);
    double* b = HatchSettings.patternBuffer.data();
    putInts(b, number, unitMode);
    if (words > 0) std::copy(lines, lines + words, b + 1);
    HatchSettings.lineWords = words;
}

KV_EXPORT int32_t apHatchSettingsTakeTable(int32_t index)
{
    const HatchPatternTable* t = apHatchPatterns();
    if (!t || index < 0 || index >= static_cast<int32_t>(t->patterns.size())) return 2;
    const std::vector<double>& w = t->patterns[static_cast<size_t>(index)].words;
    if (w.empty()) return 2;
    // A high half other than 1, 0 included, counts as mode 2.
    const int32_t mode = kv::db::highInt(w.data()) == 1 ? 1 : 2;
    apHatchSettingsSetPattern(kv::db::lowInt(w.data()), mode, w.data() + 1, static_cast<int32_t>(w.size()) - 1);
    HatchSettings.unitMode = mode;
    HatchSettings.patternIndex = index;
    return 0;
}

// Hands out a pointer to the pattern's two scale values, first appending the table's values for
// patterns not held yet. Pairs already held keep their changes: with 4 floats held and 5 patterns,
// pairs 2 to 4 are added, and index 3 points at float 6. The pointer lasts until the vector grows
// or is reset.
KV_EXPORT float* apHatchPatternScale(int32_t index)
{
    const HatchPatternTable* t = apHatchPatterns();
    const int32_t count = t ? static_cast<int32_t>(t->patterns.size()) : 0;
    if (index < 0 || index >= count) return nullptr;
    std::vector<float>& s = HatchSettings.patternScale;
    for (auto i = static_cast<int32_t>(s.size() / 2); i < count; ++i) {
        s.push_back(t->patterns[static_cast<size_t>(i)].scale[0]);
        s.push_back(t->patterns[static_cast<size_t>(i)].scale[1]);
    }
    return s.data() + 2 * index;
}

KV_EXPORT int32_t aphtsettable(void)
{
    HatchSettingsRecord& s = HatchSettings;
    if (s.lineWords <= 0) {
        s.lineWords = 0;
        return 2;
    }
    s.lineCount = 0;
    if (s.lineWords == 1) {
        // The lines are still the table's: take them behind the header.
        int32_t need = 0;
        // Asked with no room, the call answers 1 and the size needed; the second call fetches the
        // lines. It numbers patterns from 1, patternIndex from 0. A nonzero status is passed on
        // with lineWords still 1, so a later call tries again.
        int32_t st = apHatchPatternLines(s.patternIndex + 1, nullptr, 0, &need);
        if (st == 1 && need > 0) {
            ensureWords(static_cast<size_t>(need) + 1);
            st = apHatchPatternLines(s.patternIndex + 1, s.patternBuffer.data() + 1, need, &need);
        }
        if (st != 0) return st;
        s.lineWords = need;
    }
    ensureWords(static_cast<size_t>(s.lineWords) + 1);
    s.lineIndex.clear();
    // dashIndex starts with a 0 entry that lineIndex lacks. For a first line with k = 1 and a
    // second behind it, lineIndex becomes 1, 9 and dashIndex 0, 7, 15.
    s.dashIndex.assign(1, 0);
    const double* b = s.patternBuffer.data();
    const int32_t end = 1 + s.lineWords;
    for (int32_t at = 1; at < end;) {
        const int32_t span = lineSpan(b, at, end);
        // A malformed record ends the walk without an error: the lines before it stay indexed and
        // the status is 0.
        if (span == 0) break;
        s.lineIndex.push_back(at);
        s.dashIndex.push_back(at + 6);
        at += span;
        ++s.lineCount;
    }
    return 0;
}

// The edited pattern as it is written: bounded by the work array's room,
// which the caller sizes for the largest growth of one edit.
class EditArea {
public:
    // The words are borrowed: they must outlive this object and number at least `room`.
    EditArea(double* words, size_t room) : w_(words), room_(room) {}
    size_t size() const { return used_; }
    double& operator[](size_t i) { return w_[i]; }
    double& back() { return w_[used_ - 1]; }
    // Copies all n words or none. used_ never exceeds room_, so the unsigned subtraction cannot
    // wrap.
    bool append(const double* from, size_t n)
    {
        if (n > room_ - used_) return false;
        std::copy(from, from + n, w_ + used_);
        used_ += n;
        return true;
    }
    // Shortens, or grows with zero words.
    bool resize(size_t n)
    {
        if (n > room_) return false;
        // The zero fill matters to the edits, which set just some of the halves in the words they
        // add and rely on the rest being 0.
        if (n > used_) std::fill(w_ + used_, w_ + n, 0.0);
        used_ = n;
        return true;
    }
    const double* data() const { return w_; }

private:
    double* w_;
    size_t room_;
    size_t used_ = 0;
};

KV_EXPORT int32_t aphtbufedit(int32_t line, int32_t kind)
{
    HatchSettingsRecord& s = HatchSettings;
    // A lineWords of 1 means the lines are still the table's, so aphtsettable must have fetched
    // and counted them before an edit is accepted.
    if (line < 0 || kind < 1 || kind > 5 || (kind != 4 && line > s.lineCount) || s.lineWords <= 1) return 2;
    ensureWords(static_cast<size_t>(s.lineWords) + 1);
    const double* b = s.patternBuffer.data();
    const int32_t end = 1 + s.lineWords;
    // One edit grows the pattern by at most the 8 words of a new line.
    kv::WorkLevel level("aphtbufedit");
    // For a pattern of 60000 words, end is 60001 and the room 60009; smaller patterns get the
    // fixed minimum.
    const int32_t room = std::max(kEditWords, end + 8);
    double* area = nullptr;
    if (m_adgwbd(room, &area) != 0) return fail(10);
    EditArea out(area, static_cast<size_t>(room));
    // The header word goes over unchanged, so the pattern keeps its number and unit mode through
    // an edit.
    out.append(b, 1);
    int32_t number = 0;
    for (int32_t at = 1; at < end;) {
        const int32_t span = lineSpan(b, at, end);
        if (span == 0) break;
        ++number;
        const double* l = b + at;
        at += span;
        if (number != line || kind == 4) {
            out.append(l, static_cast<size_t>(span));
            continue;
        }
        if (kind == 5) continue;
        // Offsets into the edited record count from start: word 6 holds its type and k, word 7 the
        // line type and the number of dash values, and the values follow from word 8, two floats
        // to a word.
        const size_t start = out.size();
        const int32_t lineType = kv::db::lowInt(l + 7);
        if (kind == 1) {
            out.append(l, 6);
            // A type below 1 is a dashed line and becomes solid, 8 words with no values. Otherwise
            // the line becomes dashed with one dash of 1 and one gap of 1, 9 words. Either way the
            // first 6 words are kept and the former dash values are lost.
            if (lineType < 1) {
                out.resize(start + 8);
                putInts(&out[start + 6], kLineType, 1);
                putInts(&out[start + 7], 1, 0);
            } else {
                out.resize(start + 9);
                putInts(&out[start + 6], kLineType, 2);
                putInts(&out[start + 7], -1, 2);
                putFloat(&out[start + 8], 0, 1.0f);
                putFloat(&out[start + 8], 1, -1.0f);
            }
            continue;
        }
        int32_t k = span - 7;
        // k counts word 7 as well, so k - 1 words are left for values: with k = 3 a stored count
        // of 9 is cut to 4. This keeps value() inside the record.
        int32_t n = std::clamp(kv::db::highInt(l + 7), 0, 2 * (k - 1));
        out.append(l, static_cast<size_t>(span));
        auto value = [&](int32_t i) {
            return kv::db::halfOf<float>(&out[start + 8 + static_cast<size_t>(i / 2)], 4 * (i % 2));
        };
        if (kind == 2) {
            // True for an even n, when no half word is free. From the values 1, -1 (n = 2, k = 2)
            // the last is a gap, so 1, -1 is added, giving n = 4 and k = 3.
            if ((n + 1) % 2 == 1) {
                // A new word: a pair of opposite kinds after the last value.
                const bool gapBefore = n > 0 && value(n - 1) < 0.0f;
                ++k;
                n += 2;
                out.resize(start + 7 + static_cast<size_t>(k));
                putFloat(&out.back(), 0, gapBefore ? 1.0f : -1.0f);
                putFloat(&out.back(), 1, gapBefore ? -1.0f : 1.0f);
            } else {
                n += 1;
                putFloat(&out[start + 8 + static_cast<size_t>((n - 1) / 2)], 1, 1.0f);
            }
        } else {
            if (n == 0) continue;
            // An even n gives up its last pair with the word that holds it: n = 4, k = 3 becomes n
            // = 2, k = 2.
            if ((n - 1) % 2 == 1) {
                --k;
                n -= 2;
                out.resize(start + 7 + static_cast<size_t>(k));
            } else {
                n -= 1;
                putFloat(&out[start + 8 + static_cast<size_t>(n / 2)], 1, 0.0f);
            }
        }
        // The record's own counts must match its new length, or the next walk would misplace the
        // lines behind it. The line type in the low half of word 7 is not touched.
        putInts(&out[start + 6], kLineType, k);
        kv::figset::putInt(&out[start + 7], 1, n);
    }
    if (kind == 4) {
        const size_t start = out.size();
        out.resize(start + 8);
        // The resize left words 0 to 3 at zero. Words 6 and 7 get the same solid form that kind 1
        // produces.
        out[start + 4] = 1.0;
        putFloat(&out[start + 5], 0, 0.3f);
        kv::figset::putInt(&out[start + 5], 1, 0);
        putInts(&out[start + 6], kLineType, 1);
        putInts(&out[start + 7], 1, 0);
    }
    // Removing the last line leaves lineWords at 0; aphtsettable and further edits then return 2
    // until a pattern is set again.
    ensureWords(out.size());
    std::copy(out.data(), out.data() + out.size(), s.patternBuffer.begin());
    s.lineWords = static_cast<int32_t>(out.size()) - 1;
    return 0;
}

KV_EXPORT int32_t apHatchRecordSize(const double* record, int32_t* size)
{
    *size = 0;
    if (!record || !hatchCode(kv::db::headerCode32(record)) || kv::db::headerCount(record) < 2) return 1;
    const int32_t r = kv::db::headerCount(record + 2);
    if (r < 0 || r > kv::db::headerCount(record) - 1) return 1;
    // The rebuilt size is three leading words, r boundary words, 2 x modeD() coordinates and one
    // scale word. With r = 10 that is 20 words in 3D and 18 in 2D; a pattern with its own 8 line
    // words adds 8.
    const int32_t d2 = 2 * modeD();
    *size = r + d2 + 4;
    if (headerNumber() == 0) *size += std::max(HatchSettings.lineWords, 0);
    return 0;
}

KV_EXPORT int32_t apHatchRecordRebuild(double* record, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (capacity <= 0 || !record || !hatchCode(kv::db::headerCode32(record)) || kv::db::headerCount(record) < 2)
        return fail(2);
    const HatchSettingsRecord& s = HatchSettings;
    const int32_t count = kv::db::headerCount(record);
    const int32_t r = kv::db::headerCount(record + 2);
    const int32_t d2 = 2 * modeD();
    if (r < 0 || r > count - 1) return fail(2);  // the boundary lies inside the record
    const bool table = headerNumber() != 0;
    const int32_t lines = table ? 0 : std::max(s.lineWords, 0);
    const int32_t total = r + d2 + 4 + lines;
    // Both lengths must fit, since the old record is copied whole before it is reshaped. If the
    // new one is shorter, old words remain in `out` behind total, and *words tells where the
    // result ends.
    if (count + 1 > capacity || total > capacity) return fail(1);
    // The copy is made into out and the code changed there; the caller's
    // record changes only once the rebuild has succeeded.
    const int32_t code = (table ? 136 : 130) + (modeD() == 2 ? 10000 : 0);
    std::copy(record, record + count + 1, out);
    if (total > count + 1) std::fill(out + count + 1, out + total, 0.0);
    // The header count leaves out the header word itself, hence total - 1.
    putInts(out, code, total - 1);
    // Table hatchings store the pattern number from 1, so 0 can mean that the lines follow in the
    // record.
    putInts(out + 1, table ? s.patternIndex + 1 : 0, s.unitMode);
    putFloat(out + r + d2 + 3, 0, s.scale[0]);
    putFloat(out + r + d2 + 3, 1, s.scale[1]);
    if (!table && lines > 0)
        std::copy(s.patternBuffer.begin() + 1, s.patternBuffer.begin() + 1 + lines, out + r + d2 + 4);
    kv::figset::putInt(record, 0, code);
    *words = total;
    return 0;
}

KV_EXPORT int32_t apHatchNewLength(const double* record, int32_t* size) { return apHatchRecordSize(record, size); }

KV_EXPORT int32_t apHatchRebuild(double* record, double* out, int32_t capacity, int32_t* words)
{
    return apHatchRecordRebuild(record, out, capacity, words);
}

// Gives the unit vector at right angles to `direction` that lies in the plane of `direction` and
// the work plane's normal. It is n less its part along v, scaled by v·v to avoid a division: v =
// (1,0,1) and n = (0,0,1) give u = (-1,0,1), then length 1.
KV_EXPORT int32_t apPlaneCross(int32_t window, const double* direction, double* out)
{
    double eps = 0.0;
    m_a6z7eg(&eps);
    double plane[12] = {};
    awGetWorkPlane(window, plane);
    const double* n = plane + 9;
    const double* v = direction;
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double vn = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
    double u[3];
    for (int i = 0; i < 3; ++i) u[i] = n[i] * vv - v[i] * vn;
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // u vanishes when the direction is zero or parallel to the normal, or when the plane stayed at
    // its zero start. The negated comparison also catches NaN, and the second test covers a
    // tolerance of 0. `out` is not written then.
    if (!(uu >= eps * eps) || uu == 0.0) return fail(2);
    const double len = std::sqrt(uu);
    for (int i = 0; i < 3; ++i) out[i] = u[i] / len;
    return 0;
}
