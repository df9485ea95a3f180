// Sheet scale conversion: paper-size sheet contents to full scale.
//
// Invariants
//  - Each part is converted once per run, at the scale met first; later
//    placements at another scale get the ratio applied to their sizes.
//  - A figure is read whole before anything is written back, so a
//    composite read in pieces is never cut short by its own rewrite.
//  - Records read from the drawing are tested before use; what cannot be
//    converted is passed over and listed on the diagnostic channel.
#include "db/sheetconv.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/sheetunits.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa4/namedset.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/diag.h"
#include "../figure/inplacewalk_internal.h"
#include "sheetwalk_internal.h"

namespace {

using namespace kv::db;

constexpr int32_t kBatch = 50000;
constexpr int32_t kViewItem = 49007;
constexpr int32_t kViewBytes = 40000;

kv::db::ConvertedPartsList gConverted;
int32_t gFailed = 0;

// The scale part p was converted at, false when it was not.
bool convertedScale(int32_t p, double* y)
{
    for (int32_t i = 0; i < gConverted.count; ++i) {
        if (gConverted.ids[size_t(i)] != p) continue;
        *y = gConverted.scales[size_t(i)];
        return true;
    }
    return false;
}

void noteConverted(int32_t p, double x)
{
    if (gConverted.count == gConverted.capacity) {
        gConverted.capacity += 100;
        gConverted.ids.resize(size_t(gConverted.capacity));
        gConverted.scales.resize(size_t(gConverted.capacity));
    }
    gConverted.ids[size_t(gConverted.count)] = p;
    gConverted.scales[size_t(gConverted.count)] = x;
    ++gConverted.count;
}

void clearConverted() { gConverted = kv::db::ConvertedPartsList{}; }

// The scale denominator of a sheet from its view record (relation 6, word
// 1); false when the sheet kind has no groups, the sheet has no view
// record or the scale is not positive.
bool sheetScale(int32_t sheet, double* s)
{
    const int32_t groups = sheetVariable(variableKey("SGROUP  "));
    if (!validRecord(groups) || m_a4gdsz(groups) == 0) return false;
    const int32_t view = firstRelated(sheet, 6);
    if (!validRecord(view) || m_a4gdsz(view) < 1) return false;
    const int32_t w = m_a4gdx(view, 1);
    if (w <= 0) {
        m_aziout1("B0SheetConv13 sheet scale not positive", sheet);
        return false;
    }
    *s = w;
    return true;
}

// A double kept in data words k and k + 1 of a record (0 when missing).
double dataDouble(int32_t record, int32_t k)
{
    int32_t raw[2] = {0, 0}, got = 0;
    if (validRecord(record) && m_a4gdsz(record) >= k + 1) m_a4gdn(record, k, 2, raw, &got);
    double v;
    std::memcpy(&v, raw, 8);
    return v;
}

void putDataDouble(int32_t record, int32_t k, double v)
{
    int32_t raw[2];
    std::memcpy(raw, &v, 8);
    m_a4pdn(record, k, 2, raw);
}

void scaleDataDoubles(int32_t record, std::initializer_list<int32_t> words, double by)
{
    if (!validRecord(record)) return;
    for (const int32_t k : words)
        if (m_a4gdsz(record) >= k + 1) putDataDouble(record, k, dataDouble(record, k) * by);
}

// Data word k of a record, 0 when missing.
int32_t dataWord(int32_t record, int32_t k)
{
    return validRecord(record) && m_a4gdsz(record) >= k ? m_a4gdx(record, k) : 0;
}

// The first data words of a record, at most n.
std::vector<int32_t> firstWords(int32_t record, int32_t n)
{
    std::vector<int32_t> w = recordWords(record);
    if (static_cast<int32_t>(w.size()) > n) w.resize(size_t(n));
    return w;
}

// Every element of a stream region, nested ones and attribute records
// included, through the kinds' layouts; a stream the walk cannot follow is
// visited as far as it can be.
template <class F>
void eachElement(double* words, int64_t end, F f)
{
    struct Visitor {
        F& f;
        int32_t visit(double* h, int64_t span, bool&)
        {
            f(h, span);
            return 0;
        }
    } visitor{f};
    constexpr VisitRules kRules{40, 1, 1, 0, true};
    visitInPlace(words, end, visitor, kRules);
}

// Point-member sizes and user-hatching pitches times factor.
void applyFactor(double* words, int32_t n, double factor)
{
    eachElement(words, n, [factor](double* e, int64_t span) {
        const int32_t code = headerCode32(e);
        const int32_t dim = dimOf(code);
        if (kindOf(code) == 100 && span >= dim * dim + 2 * dim + 2) {
            for (int32_t k = dim * dim + dim + 2; k <= dim * dim + 2 * dim + 1; ++k) e[k] *= factor;
        } else if (kindOf(code) == 134 && span >= 2) {
            e[span - 1] *= factor;
        }
    });
}

// The pattern pitch (a pair of floats) of pattern hatchings times x.
void scalePatternPitch(double* words, int32_t n, double x)
{
    eachElement(words, n, [x](double* e, int64_t span) {
        const int32_t code = headerCode32(e);
        if (kindOf(code) != 136 || span < 3 || highInt(e + 1) != 1) return;
        const int64_t o = int64_t{highInt(e + 2)} + 2 * dimOf(code) + 3;
        if (o < 1 || o >= span) return;
        setLowFloat(e + o, lowFloat(e + o) * static_cast<float>(x));
        setHighFloat(e + o, highFloat(e + o) * static_cast<float>(x));
    });
}

// The scaling keeps the stream's layout, so the text attributes of the
// scaled stream sit where they sat in the source: their height, width and
// spacing (payload words 1-2) go back to the paper sizes.
void keepTextAttributes(const double* source, double* scaled, int32_t n)
{
    eachElement(scaled, n, [&](double* e, int64_t span) {
        if (kindOf(headerCode32(e)) != 46 || span < 3) return;
        const double* from = source + (e - scaled);
        if (headerCode32(from) != headerCode32(e)) return;
        e[1] = from[1];
        e[2] = from[2];
    });
}

// Restores the reading target when it leaves scope.
class ReadFrameScope {
public:
    ReadFrameScope() { a7GetReadFrame(&target_, &attributes_); }
    ~ReadFrameScope()
    {
        if (changed_) a7SetReadFrame(target_, attributes_);
    }
    ReadFrameScope(const ReadFrameScope&) = delete;
    ReadFrameScope& operator=(const ReadFrameScope&) = delete;
    void use(int32_t cs)
    {
        if (cs == target_) return;
        a7SetReadFrame(cs, 0);
        changed_ = true;
    }

private:
    int32_t target_ = 0, attributes_ = 0;
    bool changed_ = false;
};

// The figure read whole in batches, each scaled as the step says; false
// when nothing could be read.
bool scaleFigure(int32_t f, double x, int32_t kind, double factor, std::vector<std::vector<double>>& batches)
{
    std::vector<double> in(kBatch), out(kBatch);
    int32_t cursor = 0;
    do {
        int32_t length = 0;
        if (a7ReadFigure(f, in.data(), kBatch, &length, &cursor) != 0 || length <= 0) break;
        const int32_t keep = a7GetMemberScaling();
        if (kind == 1 && headerCode32(in.data()) == 10100 && headerCount(in.data()) > 10) {
            setHeaderCount(in.data(), 9);
            length = 10;
        }
        a7SetMemberScaling(0);
        const double block[4] = {0, 0, 0, x};
        a7ScaleKeepText(block, in.data(), length, out.data());
        keepTextAttributes(in.data(), out.data(), length);
        if (factor != 0) {
            applyFactor(out.data(), length, factor);
            factor = 0;
        } else {
            scalePatternPitch(out.data(), length, x);
        }
        a7SetMemberScaling(keep);
        batches.emplace_back(out.begin(), out.begin() + length);
    } while (cursor != 0);
    return !batches.empty();
}

}  // namespace

namespace kv::db {

const ConvertedPartsList& convertedParts() { return gConverted; }

}  // namespace kv::db

extern "C" {

int32_t cwsexp(int32_t a, double x, int32_t kind, int32_t s)
{
    double tol = 0;
    m_a6z7eg(&tol);
    double factor = 0;
    eachRelated(a, 21, [&](int32_t p) {
        double y = 0;
        const bool converted = convertedScale(p, &y);
        const int32_t q = firstRelated(p, 15);
        if (q == 0) return true;
        if (recordName(q, 256) == "ハッチング") factor = x;
        else if (converted) {
            if ((y - x) * (y - x) > tol * tol) factor = x / y;
        } else {
            cwsexpPart(p, x);
        }
        return true;
    });
    const int32_t f = firstRelated(a, 5);
    if (f == 0) return 1;
    ReadFrameScope frame;
    if (s != 0) {
        const int32_t cs = groupCsFigure(s);
        if (cs == 0) return 1;
        frame.use(cs);
    }
    std::vector<std::vector<double>> batches;
    try {
        if (!scaleFigure(f, x, kind, factor, batches)) return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t id = f, position = 0;
    for (auto& b : batches) {
        if (a7WriteFigure(&id, b.data(), static_cast<int32_t>(b.size()), &position) != 0) {
            m_aziout1("cwsexp figure not written back", f);
            break;
        }
    }
    const std::vector<double>& last = batches.back();
    if (kind == 2 && last.size() >= 7) {
        const double rect[4] = {last[1], last[6], last[5], last[2]};
        cwsexpView(a, x, rect);
    }
    return 0;
}

int32_t cwsexpPart(int32_t p, double x)
{
    std::vector<int32_t> parts;
    int32_t batch[100], n = 0, cursor = 0;
    do {
        servicePlacedParts(p, batch, 100, &n, &cursor);
        parts.insert(parts.end(), batch, batch + std::clamp(n, 0, 100));
    } while (cursor != 0 && n > 0);
    for (const int32_t part : parts)
        if (cwsexp(part, x, 0, 0) != 0) gFailed = 1;
    if (cwsexp(p, x, 0, 0) != 0) gFailed = 1;
    noteConverted(p, x);
    return 0;
}

int32_t cwsexpView(int32_t a, double x, const double* rect)
{
    int32_t e = 0;
    if (serviceAttributeRecord(a, &e) != 0 || e == 0) return 1;
    std::vector<double> value(kViewBytes / 8);
    int32_t length = 0;
    if (serviceAttributeValue(e, kViewItem, 1, value.data(), kViewBytes, &length) != 0 || length <= 0) return 1;
    // The words changed below must lie inside the value.
    if (length < 88 * 8 || length > kViewBytes) {
        m_aziout1("cwsexpView view parameters too short", a);
        return 1;
    }
    const double p = servicePixelMillimetres();
    const int32_t pixels[4] = {0, static_cast<int32_t>((rect[3] - rect[1]) / p),
                               static_cast<int32_t>((rect[2] - rect[0]) / p), 0};
    std::memcpy(&value[8], pixels, sizeof pixels);
    value[35] /= x;
    for (int32_t i = 0; i < 4; ++i) value[size_t(83 + i)] = rect[i];
    value[87] = 1 / x;
    return serviceSetAttributeValue(e, kViewItem, 1, value.data(), length) == 0 ? 0 : 1;
}

int32_t cwsexpWindows(void)
{
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi(kSet, static_cast<int32_t>(sizeof kSet - 1), &set) != 0 || set == 0) {
        azerr = saved;
        return 1;
    }
    int32_t member = 0, n = 0, cursor = 0;
    m_a4sgf(set, &member, 1, &n, &cursor);
    if (n < 1) return 1;
    const int32_t w = firstRelated(firstRelated(firstRelated(member, 8), 4), 8);
    if (w == 0) return 1;
    const int32_t list = dataWord(w, 1);
    if (!validRecord(list)) return 1;
    std::vector<int32_t> entries = firstWords(list, 100);
    if (entries.size() < 100 && !entries.empty()) entries.pop_back();
    std::vector<int32_t> sheetList = firstWords(dataWord(w, 7), 100);
    sheetList.resize(100, 0);
    const int32_t r = dataWord(w, 6);
    if (!validRecord(r)) return 1;
    if (m_a4gdsz(r) > 12) scaleDataDoubles(dataWord(r, 12), {1, 3, 5, 7, 9}, 100.0);

    double lastScale = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t entry = entries[i];
        if (!validRecord(entry)) continue;
        const int32_t v = dataWord(entry, 8);
        if (!validRecord(v)) continue;
        const int32_t t = dataWord(v, 1), u = dataWord(v, 2);
        if (t == 0 && u == 0) continue;
        if (t != 0) {
            double s = 0;
            if (!sheetScale(t, &s)) continue;
            lastScale = s;
            const int32_t p = dataWord(entry, 5);
            if (!validRecord(p)) continue;
            scaleDataDoubles(p, {5, 7, 9, 11, 13, 15}, s);
            scaleDataDoubles(p, {81}, 1 / s);
            if (m_a4gdsz(p) >= 84) putDataDouble(p, 83, 1 / s);
            if (sheetList[i] != 0) scaleDataDoubles(sheetList[i], {26, 28, 30, 32, 34}, s);
        } else if (lastScale != 0) {
            scaleDataDoubles(v, {4, 6, 8, 10}, lastScale);
        } else {
            m_aziout1("cwsexpWindows window without sheet scale", entry);
        }
    }
    return 0;
}

int32_t B0SheetConv13(void)
{
    gFailed = 0;
    clearConverted();
    serviceWaitCursor(1);
    const int32_t slot = servicePartsDbSlot();
    serviceSetPartsDbSlot(4);
    const int32_t root = sheetVariable(variableKey("SHEET   "));
    const int32_t groups = sheetVariable(variableKey("SGROUP  "));
    const int32_t count = validRecord(groups) ? m_a4gdsz(groups) : 0;
    if (cwsexpWindows() != 0) gFailed = 1;
    if (root != 0 && count != 0) {
        eachRelated(root, 8, [](int32_t t) {
            double s = 0;
            if (!sheetScale(t, &s)) return true;
            eachRelated(t, 8, [&](int32_t c) {
                const std::string name = cellLayerName(c, 41);
                const int32_t kind = name.size() >= 40 ? 0 : name == "ST.図面枠" ? 1 : name == "ST.範囲枠" ? 2 : 0;
                int32_t m = 0, n = 0, cursor = 0;
                do {
                    m_a4sfh(c, 4, &m, 1, 1, &n, &cursor);
                    if (n < 1) break;
                    cwsexp(m, s, kind, t);
                } while (cursor != 0);
                return true;
            });
            return true;
        });
    }
    const int32_t library = sheetVariable(variableKey("BUHIN2D "));
    eachRelated(library, 16, [](int32_t cls) {
        eachRelated(cls, 16, [](int32_t p) {
            double y = 0;
            if (!convertedScale(p, &y)) cwsexpPart(p, 100.0);
            return true;
        });
        return true;
    });
    cwSetSheetUnits(1);
    clearConverted();
    serviceSetPartsDbSlot(slot);
    serviceWaitCursor(0);
    return gFailed;
}

void B0SheetConv13Ex(int32_t* result) { *result = B0SheetConv13(); }

}  // extern "C"
