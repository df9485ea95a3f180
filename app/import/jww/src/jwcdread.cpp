// The main pass of the JWC import: every record of a switched-on layer as
// a figure filed in its layer's cell, heights from the height texts in the
// model, and the guide figures of the raise pass listed.
//
// Invariants
//  - The sizes are checked against the file before a block is read.
//  - A record that cannot become a stored figure is skipped with the
//    skipped-figure flag; only reads and sizes end the pass.
//  - The expander's option 17 and the wall-face switch are given back after
//    every call that sets them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figurewrite.h"
#include "db/projection.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa4/fileio.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"
#include "jww/frame.h"
#include "jww/jwcconvert.h"
#include "jww/jwclayers.h"
#include "jww/raise.h"
#include "layers/model.h"
#include "window/modal.h"

namespace {

using kv::db::EC;

// The room, in doubles, of both scratch buffers and the longest stream that store() accepts.
constexpr int32_t kWords = 300000;
constexpr double kPi = 3.14159265358979323846;
// Indexed by raise list: 0 and 1 hold guide lines of pens 5 and 6, 2 and 3 hold points of pens 5
// and 6.
constexpr const char* kOverflow[4] = {"bjhjcur Overflow", "bjhj6cur Overflow", "bjp5cur Overflow", "bjp6cur Overflow"};
constexpr char kFont[] = "ＭＳ ゴシック";

double header(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }
double pair(int32_t a, int32_t b) { return kv::db::intPair(a, b); }
double floats(float low, float high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}

// The height texts of one layer as the height builders take them.
struct LayerTexts {
    // The first two vectors and from run in parallel, one element per text. from holds the text's
    // index in JwcHeightTexts, which differs from its place here once other layers' texts are left
    // out.
    std::vector<int32_t> keys, counts, from;
    // positions holds x and y per text; values holds the numbers of the texts one after another,
    // split up by counts.
    std::vector<double> positions, values;
    int32_t n() const { return int32_t(keys.size()); }
};

// One import pass over an open file. Each block is read whole, and each record of a visible layer
// is turned into content, given heights in the model and filed by store(). The header is copied,
// but flags, heights and lists are borrowed and must outlive run(). An object serves one run,
// since the per-layer texts are cached in it.
class Pass {
public:
    Pass(int32_t file, const JwcHeader* h, const JwcLayerFlags* flags, int32_t layerState,
         const JwcHeightTexts* heights, JwcRaiseLists* lists)
        : file_(file), h_(*h), flags_(flags), state_(layerState), heights_(heights), lists_(lists)
    {
    }
    int32_t run();

private:
    // Fills the buffer completely or fails: 1 when the read call fails, 2 when the file gives
    // fewer bytes than asked for.
    int32_t read(void* into, int64_t n);
    bool on(int32_t layer) const { return bjcLayerOn(flags_, state_, layer) != 0; }
    // Target 1 is the sheet; any other target is treated as the model.
    bool model() const { return bjImportTarget(kBjJwc) != 1; }
    bool with25d() const { return bjcOptionValues()->conversion25d == 1; }
    void skipped() { bjcSkippedSet(1); }
    const LayerTexts& textsOf(int32_t layer);
    // The figure's content (between the attributes and the pull) with
    // heights in the model; false when it failed. *matched the text used.
    bool heightsOf(int32_t layer, std::vector<double>& content, const ArcParams* arc, int32_t* matched);
    // push, attributes, content, pull: stored in the cell of (mode, layer).
    int32_t store(int32_t mode, int32_t layer, const double* attributes, int32_t attributeWords,
                  const std::vector<double>& content, int32_t* figure, int32_t* entry, bool flat = false);
    void list(int32_t which, int32_t entry);
    void oblique(int32_t matched, int32_t figure);
    int32_t virtualPoints(const unsigned char* block);
    int32_t lines();
    int32_t arcs();
    int32_t texts();
    int32_t points();

    int32_t file_;
    JwcHeader h_;
    const JwcLayerFlags* flags_;
    int32_t state_;
    const JwcHeightTexts* heights_;
    JwcRaiseLists* lists_;
    // Rows are pen, width, height and spacing; columns are the text styles 0 to 10. run() fills it
    // before texts() reads it.
    float styles_[4][11] = {};
    // Scratch buffers of kWords doubles, overwritten by every figure. Results must be copied out
    // before the next builder or transform call.
    std::vector<double> work_, out_;
    // Filled by textsOf() at the first use of a layer, with made_ marking the layers already
    // gathered.
    LayerTexts perLayer_[256];
    bool made_[256] = {};
    // The distance below which two line ends count as the same point.
    double eps_ = 0;
};

int32_t Pass::read(void* into, int64_t n)
{
    auto* p = static_cast<unsigned char*>(into);
    while (n > 0) {
        // Reads in parts of at most 1 MiB, so the count handed to the reader fits an int32 however
        // large the block is.
        const int32_t part = int32_t(std::min<int64_t>(n, 1 << 20));
        int32_t got = 0;
        if (m_aicrd(file_, p, part, &got) != 0) return 1;
        if (got != part) return 2;
        p += part;
        n -= part;
    }
    return 0;
}

const LayerTexts& Pass::textsOf(int32_t layer)
{
    LayerTexts& t = perLayer_[layer];
    // Without height texts the empty set is returned, and the builders then work from the layer
    // height alone.
    if (made_[layer] || !heights_) return t;
    made_[layer] = true;
    const int32_t n = std::clamp(heights_->count, 0, kJwcHeightTexts);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = heights_->fields[i], at = heights_->first[i];
        // Besides texts of other layers, this drops entries whose values would reach outside the
        // values array, as the copy below trusts first and fields.
        if (heights_->layer[i] != layer || c < 0 || c > kJwcHeightFields || at < 0 ||
            at + c > kJwcHeightTexts * kJwcHeightFields)
            continue;
        t.keys.push_back(layer);
        t.counts.push_back(c);
        t.from.push_back(i);
        t.positions.push_back(heights_->x[i]);
        t.positions.push_back(heights_->y[i]);
        t.values.insert(t.values.end(), heights_->values + at, heights_->values + at + c);
    }
    return t;
}

bool Pass::heightsOf(int32_t layer, std::vector<double>& content, const ArcParams* arc, int32_t* matched)
{
    *matched = -1;
    const LayerTexts& t = textsOf(layer);
    const double base = bjcLayerHeight(layer);
    int32_t written = 0, hit = -1;
    // The wall-face switch outlives this call, so its value is kept here and put back right after
    // the builder, before any return.
    const int32_t walls = a8j2WallFaces();
    a8j2SetWallFaces(bjcOptionValues()->face == 1 ? 1 : 0);
    const int32_t saved = azerr;
    const int32_t r =
        arc ? ArcHeights(layer, base, arc, t.keys.data(), t.positions.data(), t.values.data(), t.counts.data(), t.n(),
                         &hit, work_.data(), kWords, &written)
            : a8j2ah(layer, base, content.data(), int32_t(content.size()), t.keys.data(), t.positions.data(),
                     t.values.data(), t.counts.data(), t.n(), &hit, work_.data(), kWords, &written);
    a8j2SetWallFaces(walls);
    // A failed builder costs only this figure, so its error must not stay behind in azerr for the
    // rest of the import.
    azerr = saved;
    if (r != 0 || written < 0 || written > kWords) return false;
    // hit counts within this layer's texts, and from turns it into the index in heights_. If texts
    // 0 and 2 belong to the layer, hit 1 becomes 2.
    if (hit >= 0 && hit < t.n()) *matched = t.from[size_t(hit)];
    // Only a figure that took its height from a text, with faces switched off, goes through the
    // expander. Otherwise the builder's stream is used as it is.
    if (*matched >= 0 && bjcOptionValues()->face != 1) {
        int32_t old = 0, expanded = 0;
        agGetIntOption(17, &old);
        agSetIntOption(17, 1);
        const int32_t e = agExpand(work_.data(), written, out_.data(), kWords, &expanded);
        // Put back before the result is looked at, so a failed expansion also leaves option 17 as
        // it was.
        agSetIntOption(17, old);
        azerr = saved;
        if (e != 0 || expanded < 0 || expanded > kWords) return false;
        content.assign(out_.begin(), out_.begin() + expanded);
        return true;
    }
    content.assign(work_.begin(), work_.begin() + written);
    return true;
}

// Returns 0 when the figure is filed and 1 when it was skipped, with the flag already set. Callers
// go on to the next record in both cases. On success entry is the stored entry, while figure may
// still be 0.
int32_t Pass::store(int32_t mode, int32_t layer, const double* attributes, int32_t attributeWords,
                    const std::vector<double>& content, int32_t* figure, int32_t* entry, bool flat)
{
    *figure = *entry = 0;
    int32_t cell = 0;
    if (bjcLayerCell(mode, layer, &cell) != 0 || cell == 0) return skipped(), 1;
    std::vector<double> s;
    // The 4 extra words are the push and pull records, two words each. They enclose the attributes
    // so that these apply to this figure alone.
    s.reserve(content.size() + size_t(attributeWords) + 4);
    s.push_back(header(EC::AttrPush, 1));
    s.push_back(pair(attributeWords, 0));
    s.insert(s.end(), attributes, attributes + attributeWords);
    s.insert(s.end(), content.begin(), content.end());
    s.push_back(header(EC::AttrPull, 1));
    s.push_back(pair(0, 0));
    if (s.size() > size_t(kWords)) return skipped(), 1;
    const int32_t saved = azerr;
    // Lines, arcs and texts of a sheet take their 2D form; points are 2D.
    if (!model() && !flat) {
        double identity[12];
        // The identity matrix leaves the geometry in place; the transform is run for the 2D form
        // of its output. A caller that has already written 2D records passes flat to bypass it.
        m_a6tmi3(identity);
        int32_t words = 0;
        if (a7TransformStream(identity, s.data(), int32_t(s.size()), out_.data(), kWords, &words) != 0 || words < 1 ||
            words > kWords) {
            azerr = saved;
            return skipped(), 1;
        }
        s.assign(out_.begin(), out_.begin() + words);
    }
    int32_t condition = 0, offset = 0;
    // The check comes after the transform, so it sees exactly the words that are about to be
    // filed.
    if (a7StreamCheck(s.data(), int32_t(s.size()), &condition, &offset) != 0 || condition != 0) {
        azerr = saved;
        return skipped(), 1;
    }
    if (b0cokl(cell, s.data(), int32_t(s.size()), entry) != 0 || *entry == 0) {
        azerr = saved;
        return skipped(), 1;
    }
    // Looks up the figure behind the new entry. A failed lookup does not undo the filing: azerr is
    // restored and oblique() ignores a figure of 0.
    b4FirstRelated(*entry, 5, figure);
    azerr = saved;
    return 0;
}

void Pass::list(int32_t which, int32_t entry)
{
    // The lists are kept for the model only; a sheet import leaves them untouched.
    if (!lists_ || !model()) return;
    // A reference, so the increment below updates the caller's count directly.
    int32_t& n = lists_->counts[which];
    if (n < kJwcRaiseRoom) {
        lists_->ids[which][n++] = entry;
        return;
    }
    // Full: said once per list and import.
    if (lists_->overflowShown[which] == 0 && bjInteractive(kBjJwc) == 1) {
        int32_t answer = 0;
        myMessageBox(kOverflow[which], -1, 3, 1, 1, &answer);
    } else {
        // Also reached by later entries once the box has been shown. The figure itself is already
        // filed; only its place in the list is lost.
        m_azLogOut(kOverflow[which]);
    }
    lists_->overflowShown[which] = 1;
}

void Pass::oblique(int32_t matched, int32_t figure)
{
    if (!model() || matched < 0 || !heights_ || figure == 0) return;
    // matched is an index into heights_, as heightsOf() translated it. Only a figure whose text
    // has no vMark is registered.
    if (heights_->vMark[matched] == 0) bjObliqueAdd(figure);
}

int32_t Pass::virtualPoints(const unsigned char* b)
{
    for (int32_t k = 0; k < h_.virtualPoints; ++k) {
        // The block holds x values from byte 4, y values from byte 408 and one layer byte per
        // point from 809. Point 2 has its x at 12, its y at 416 and its layer at 811.
        const int32_t layer = b[809 + k];
        if (!on(layer)) continue;
        float x, y;
        std::memcpy(&x, b + 4 + 4 * k, 4);
        std::memcpy(&y, b + 408 + 4 * k, 4);
        double attributes[5] = {header(EC::Marker, 1), 0};
        const float size = 1.5f;
        const int32_t one = 1;
        // The second marker word packs an int32 1 in its low half and the float size 1.5 in its
        // high half.
        std::memcpy(&attributes[1], &one, 4);
        std::memcpy(reinterpret_cast<char*>(&attributes[1]) + 4, &size, 4);
        bjcPenColour(2, attributes + 2);
        const double px = double(x) * h_.lengthUnit, py = double(y) * h_.lengthUnit;
        // These points lie at height 0 in the model, unlike those of points(), which take the
        // layer height. The sheet form has no z and is two words long.
        const std::vector<double> content = model() ? std::vector<double>{header(EC::Point, 3), px, py, 0.0}
                                                    : std::vector<double>{header(EC::Point + 10000, 2), px, py};
        int32_t figure = 0, entry = 0;
        // The result is not needed: a point that cannot be filed has already set the skipped flag.
        store(kJwcVirtualPoints, layer, attributes, 5, content, &figure, &entry, true);
    }
    return 0;
}

int32_t Pass::lines()
{
    std::vector<unsigned char> bytes(size_t(kJwcLineSize) * size_t(h_.lines));
    // The whole block is read even if its layers are off, because the next step expects the file
    // to stand at the arcs.
    if (const int32_t r = read(bytes.data(), int64_t(bytes.size()))) return r;
    for (int32_t i = 0; i < h_.lines; ++i) {
        JwcLine l;
        bjcLineRecord(bytes.data() + size_t(kJwcLineSize) * size_t(i), &l);
        if (!on(l.layer)) continue;
        // With the 2.5D conversion on, lines of type 9 in pen 5 or 6 are guides for the raise pass
        // and go to the ordinary cell. Other lines of type 9 go to the auxiliary cell.
        const bool guide = l.lineType == 9 && with25d() && (l.pen == 5 || l.pen == 6);
        const int32_t mode = l.lineType == 9 && !guide ? kJwcAuxLines : 0;
        // The count of 6 fits a single segment and is written again once the chain is complete.
        std::vector<double> content = {header(EC::OpenPolyline, 6)};
        const double u = h_.lengthUnit;
        // A segment that starts where the polyline ends adds its second
        // point only: the repeated point would make the stream check
        // refuse the whole polyline.
        const auto add = [&](const JwcLine& s) {
            const double x1 = s.x1 * u, y1 = s.y1 * u;
            const size_t n = content.size();
            // content[0] is the header, so at least 4 words are needed before a last point exists.
            // Its x and y are then the third and second words from the end.
            const bool joined = n >= 4 && std::hypot(content[n - 3] - x1, content[n - 2] - y1) < eps_;
            if (!joined) content.insert(content.end(), {x1, y1, 0.0});
            content.insert(content.end(), {s.x2 * u, s.y2 * u, 0.0});
        };
        add(l);
        // Flag 0x40 without 0x80 opens a chain, and the record with 0x80 closes it. The inner loop
        // advances i itself, so the chained records are not filed a second time. A chain with no
        // closing record ends with the block.
        if ((l.flags & 0x40) != 0 && (l.flags & 0x80) == 0)
            while (i + 1 < h_.lines) {
                JwcLine next;
                bjcLineRecord(bytes.data() + size_t(kJwcLineSize) * size_t(++i), &next);
                add(next);
                if ((next.flags & 0x80) != 0) break;
            }
        // Two joined segments give 10 words, the header and three points, so the count becomes 9.
        content[0] = header(EC::OpenPolyline, int32_t(content.size()) - 1);
        int32_t matched = -1;
        // On a sheet heightsOf() is not called, matched stays -1 and the points keep z 0.
        if (model() && !heightsOf(l.layer, content, nullptr, &matched)) {
            skipped();
            continue;
        }
        double attributes[5];
        bjcLineType(l.lineType, attributes);
        // The line type takes two words and the colour three, which fills the five attribute
        // words.
        bjcPenColour(l.pen, attributes + 2);
        int32_t figure = 0, entry = 0;
        if (store(mode, l.layer, attributes, 5, content, &figure, &entry) != 0) continue;
        // Listed only after a successful store, since the list holds entry numbers.
        if (guide) list(l.pen == 5 ? 0 : 1, entry);
        oblique(matched, figure);
    }
    return 0;
}

int32_t Pass::arcs()
{
    std::vector<unsigned char> bytes(size_t(kJwcArcSize) * size_t(h_.arcs));
    if (const int32_t r = read(bytes.data(), int64_t(bytes.size()))) return r;
    // Angles are stored in 1/65536 of a degree: 5898240 is 90 degrees and becomes pi / 2.
    const double u = h_.lengthUnit, radians = kPi / 180.0 / 65536.0;
    for (int32_t i = 0; i < h_.arcs; ++i) {
        JwcArc a;
        bjcArcRecord(bytes.data() + size_t(kJwcArcSize) * size_t(i), &a);
        if (!on(a.layer)) continue;
        ArcParams arc{};
        arc.cx = a.cx * u, arc.cy = a.cy * u, arc.cz = 0;
        arc.r = a.radius * u;
        // Flatness is in ten-thousandths, so 10000 is a full circle and 5000 an ellipse half as
        // high as it is wide.
        arc.ratio = a.flatness / 10000.0;
        arc.tilt = a.tilt * radians;
        arc.start = a.start * radians;
        arc.end = a.end * radians;
        std::vector<double> content;
        int32_t matched = -1;
        if (model()) {
            if (!heightsOf(a.layer, content, &arc, &matched)) {
                skipped();
                continue;
            }
        } else {
            int32_t written = 0;
            // A sheet needs no heights, so the arc record is built directly and store() then gives
            // it its 2D form.
            if (ArcRecord(&arc, work_.data(), kWords, &written) != 0 || written < 1) {
                skipped();
                continue;
            }
            content.assign(work_.begin(), work_.begin() + written);
        }
        double attributes[5];
        bjcLineType(a.lineType, attributes);
        bjcPenColour(a.pen, attributes + 2);
        int32_t figure = 0, entry = 0;
        if (store(0, a.layer, attributes, 5, content, &figure, &entry) == 0) oblique(matched, figure);
    }
    return 0;
}

int32_t Pass::texts()
{
    std::vector<unsigned char> bytes(size_t(kJwcTextSize) * size_t(h_.texts));
    // The size is computed in 64 bits, so the subtraction cannot overflow an int32. The text bytes
    // follow the fixed-size records in the file, hence the order of the two reads.
    std::vector<unsigned char> area(size_t(int64_t(h_.textEnd) - int64_t(h_.textStart)));
    if (const int32_t r = read(bytes.data(), int64_t(bytes.size()))) return r;
    if (const int32_t r = read(area.data(), int64_t(area.size()))) return r;
    for (int32_t i = 0; i < h_.texts; ++i) {
        JwcText t;
        bjcTextRecord(bytes.data() + size_t(kJwcTextSize) * size_t(i), &t);
        if (!on(t.layer)) continue;
        if (with25d() && t.hiddenIn25d) continue;
        int32_t at = 0, length = 0;
        // styles_ has 11 columns, so a style above 10 must be refused before it is used as an
        // index.
        if (t.style > 10 || bjcTextAt(&h_, t.address, area.data(), int32_t(area.size()), &at, &length) != 0) {
            skipped();
            continue;
        }
        if (length == 0) continue;
        std::vector<char> text(area.begin() + at, area.begin() + at + length);
        // The square metre sign is put in first, so that the dot count works on the final
        // characters. Both edits only shorten the text, and length follows them while the buffer
        // keeps its size.
        length = bjcSquareMetre(text.data(), length);
        int32_t before = 0, after = 0;
        length = bjcTrimDots(text.data(), length, &before, &after);
        // Nothing but dots is an empty text.
        if (length == 0) continue;
        const int32_t pen = int32_t(styles_[0][t.style]);
        const float width = styles_[1][t.style], height = styles_[2][t.style];
        float spacing = styles_[3][t.style];
        // The width lost with the trimmed dots is spread over the characters that remain. With 6
        // characters before, 4 after and height 3, the spacing grows by 2 * 3 / 4 = 1.5.
        if (after > 0 && before > after) spacing += float(before - after) * height / float(after);
        // The direction runs from (x, y) to (dx, dy). Both are in file units, and the scale does
        // not change the angle.
        double angle = std::atan2(double(t.dy) - t.y, double(t.dx) - t.x);
        if (angle < 0) angle += 2 * kPi;
        // A vertical text is turned a further quarter. The angle may then pass 2 pi, which does no
        // harm as only its sine and cosine are used.
        if (t.vertical) angle += kPi / 2;
        const double c = std::cos(angle), s = std::sin(angle), u = h_.lengthUnit;
        // Rounds up to whole 8-byte words: 13 bytes take 2 words.
        const int32_t textWords = (length + 7) / 8;
        // The 20 words besides the text are the attribute header and its 6 words, 12 words of
        // placement and the length word. Adding a word below means changing these counts too.
        std::vector<double> content = {header(EC::Text, textWords + 20), header(EC::TextAttribute, 6)};
        unsigned char bytes4[4] = {1, uint8_t(t.vertical ? 3 : 0), uint8_t(t.vertical ? 1 : 3), 0};
        double w = 0;
        std::memcpy(&w, bytes4, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &width, 4);
        content.push_back(w);
        content.push_back(floats(height, spacing));
        content.push_back(floats(90.0f, 0.0f));
        content.push_back(pair(0, int32_t(std::strlen(kFont))));
        char font[16];
        std::memset(font, ' ', 16);
        std::memcpy(font, kFont, std::strlen(kFont));
        double fw[2];
        std::memcpy(fw, font, 16);
        content.insert(content.end(), fw, fw + 2);
        // The origin at the layer height, then the text's x axis, its y axis a quarter turn to the
        // left, and the z axis.
        content.insert(content.end(),
                       {t.x * u, t.y * u, bjcLayerHeight(t.layer), c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0});
        // The real byte length is stored, so the blanks that fill the last word are not taken as
        // text.
        content.push_back(pair(0, length));
        std::vector<char> padded(size_t(textWords) * 8, ' ');
        std::memcpy(padded.data(), text.data(), size_t(length));
        for (int32_t k = 0; k < textWords; ++k) {
            double word;
            std::memcpy(&word, padded.data() + 8 * k, 8);
            content.push_back(word);
        }
        double attributes[3];
        bjcPenColour(pen, attributes);
        int32_t figure = 0, entry = 0;
        // A text has no line type, so only the three colour words are passed. Pen 7 of the style,
        // not of the record, sends it to the auxiliary cell.
        store(pen == 7 ? kJwcAuxTexts : 0, t.layer, attributes, 3, content, &figure, &entry);
    }
    return 0;
}

int32_t Pass::points()
{
    std::vector<unsigned char> bytes(size_t(kJwcPointSize) * size_t(h_.points));
    if (const int32_t r = read(bytes.data(), int64_t(bytes.size()))) return r;
    for (int32_t i = 0; i < h_.points; ++i) {
        JwcPoint p;
        bjcPointRecord(bytes.data() + size_t(kJwcPointSize) * size_t(i), &p);
        if (!on(p.layer)) continue;
        double attributes[5] = {header(EC::Marker, 1), 0};
        const float size = 1.5f;
        const int32_t one = 1;
        std::memcpy(&attributes[1], &one, 4);
        std::memcpy(reinterpret_cast<char*>(&attributes[1]) + 4, &size, 4);
        bjcPenColour(p.pen, attributes + 2);
        const double u = h_.lengthUnit;
        // The record already has the form its target needs, so flat is passed below. Points take
        // the layer height and are not matched with height texts.
        const std::vector<double> content =
            model() ? std::vector<double>{header(EC::Point, 3), p.x * u, p.y * u, bjcLayerHeight(p.layer)}
                    : std::vector<double>{header(EC::Point + 10000, 2), p.x * u, p.y * u};
        int32_t figure = 0, entry = 0;
        if (store(p.pen == 7 ? kJwcAuxPoints : 0, p.layer, attributes, 5, content, &figure, &entry, true) != 0)
            continue;
        // Only filed points reach this line. Pens 5 and 6 go to lists 2 and 3, beside the guide
        // lines in 0 and 1.
        if (with25d() && (p.pen == 5 || p.pen == 6)) list(p.pen == 5 ? 2 : 3, entry);
    }
    return 0;
}

// Returns 0 on success, 1 or 2 for failed or short reads, 14 when the scratch buffers cannot be
// allocated, or the result of the size check. Figures filed before an error stay in their cells.
int32_t Pass::run()
{
    // Must come first: the steps below size their buffers from the header's counts.
    if (const int32_t r = bjcSizesFit(file_, &h_)) return r;
    m_a6z7eg(&eps_);
    try {
        work_.resize(kWords);
        out_.resize(kWords);
    } catch (const std::bad_alloc&) {
        return 14;
    }
    if (m_aiclsk(file_, kJwcTextHeader, 0) != 0) return 1;
    unsigned char block[kJwcVirtualBlock];
    if (const int32_t r = read(block, kJwcVirtualBlock)) return r;
    unsigned char table[kJwcStyleTable];
    if (const int32_t r = read(table, kJwcStyleTable)) return r;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t s = 0; s <= 10; ++s) {
            // Little-endian signed 16-bit values, 11 styles of 2 bytes in each 22-byte row.
            const int32_t v = int16_t(uint16_t(table[22 * row + 2 * s] | table[22 * row + 2 * s + 1] << 8));
            // Row 0 is a pen number and stays unscaled. The others are tenths of a unit: 25
            // becomes 2.5 times lengthUnit.
            styles_[row][s] = row == 0 ? float(v) : float(v) / 10.0f * h_.lengthUnit;
        }
    // Read only to move past it: 624 bytes with fLayout set, 592 without.
    std::vector<unsigned char> skip(size_t((h_.fLayout ? 64 : 32) + 560));
    if (const int32_t r = read(skip.data(), int64_t(skip.size()))) return r;
    // Works on the block read earlier and does not touch the file position.
    virtualPoints(block);
    // The order is that of the blocks in the file. Each step leaves the file at the start of the
    // next, so they cannot be swapped or left out.
    for (const auto step : {&Pass::lines, &Pass::arcs, &Pass::texts, &Pass::points})
        if (const int32_t r = (this->*step)()) return r;
    std::vector<unsigned char> names(2304);
    if (const int32_t r = read(names.data(), int64_t(names.size()))) return r;
    int32_t size = 0;
    m_aicGetFileSize(file_, &size);
    // The pass must end exactly at the end of the file; bytes left over give 2, like a short read.
    return m_aicqcur(file_) == size ? 0 : 2;
}

}  // namespace

extern "C" int32_t bjdred(int32_t file, const JwcHeader* header, const JwcLayerFlags* flags, int32_t layerState,
                          const JwcHeightTexts* heights, JwcRaiseLists* lists)
{
    // Held on the heap, as the object carries 256 LayerTexts of five vectors each.
    auto pass = std::make_unique<Pass>(file, header, flags, layerState, heights, lists);
    return pass->run();
}
