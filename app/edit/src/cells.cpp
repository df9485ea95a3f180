// Cell dependency links and the display attributes of named records.
//
// Invariants
//  - Stored streams are outside input: every walk checks an element's count
//    against what is left and stops at a damaged element; the read buffer
//    grows only while the figure's stored words can still need it.
//  - Links made before a failure stay (unlinking with mode 1 takes them).
//  - The database current at a call is current again when it returns.
#include "edit/cells.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/fields.h"
#include "db/figurerefs.h"
#include "db/figureread.h"
#include "edit/services.h"
#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "layers/services.h"
#include "materials/api.h"

namespace {

// Derives a cell's relation links from a figure's content, and reads a record's display attributes
// with their colours put into the current colour mode. b0lkzx runs linkFigure, which collects
// member figures, textures and named targets and passes each id to link, where the mode decides
// between making and removing. Removal works the ids out again from the figure, so it must run
// while the figure still holds the content it was linked with. b0RecordAttrs tries the record's
// own attributes first, then those of a set found by name or class in another database, and lets
// b0AttrColorMode convert them.
constexpr int32_t kReadStep = 300000;
constexpr int32_t kFirstRead = 4096;

void link(int32_t mode, int32_t cell, int32_t cellSide, int32_t other, int32_t otherSide)
{
    if (other <= 0) return;
    if (mode == 0) m_a4l(cell, cellSide, other, otherSide);
    else m_a4d(cell, cellSide, other, otherSide);
}

// Elements whose content is itself walked as elements: b0TextureRefs steps over their head only.
// Codes from 10000 up count as their base code, so 10035 is treated as 35.
bool entered(int32_t code)
{
    const int32_t c = code >= 10000 ? code - 10000 : code;
    return c == 35 || c == 38 || c == 39 || c == 48;
}

// The targets a figure's texts or references name (a7arzg mode), batches
// of 100 ints: 0 or a7arzg's status.
int32_t targets(int32_t mode, int32_t figure, std::vector<int32_t>& out)
{
    out.clear();
    int32_t batch[100], count = 0, resume = 0;
    do {
        const int32_t saved = azerr;
        const int32_t r = a7arzg(mode, figure, batch, 100, &count, &resume);
        azerr = saved;
        // Status 10 means "nothing" only before the first batch; after ids were collected it goes
        // back to the caller as a failure.
        if (r == 10 && out.empty() && count == 0) return 0;  // nothing to name
        if (r != 0) return r;
        out.insert(out.end(), batch, batch + std::max(0, count));
        if (count <= 0) break;
    } while (resume != 0);
    return 0;
}

// The status is 100 times the inner one, plus 3 for the stream or 4 for the named targets: a
// damaged element (2) gives 203, a target without an owner 904.
int32_t linkFigure(int32_t mode, int32_t cell, int32_t figure)
{
    // Member figures.
    int32_t refs[100], count = 0, cursor = 0;
    do {
        a7MemberRefs(figure, refs, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) link(mode, cell, 21, refs[i], 20);
        if (count <= 0) break;
    } while (cursor != 0);

    // Textures of the stream, read in parts.
    {
        // Room for the stored figure in one read, the step when that was not
        // enough. The buffers stay with the process: the read writes the
        // words it reports, so nothing is cleared or allocated a figure.
        const int32_t stored = std::max(0, m_a4gdsz(figure)) / 2 + 10;
        // The size is counted in ints and the buffer in doubles, hence the halving: 100000 ints
        // give 50010 words, 1000 ints give 510, raised to 4096.
        int32_t capacity = std::clamp(stored, kFirstRead, kReadStep);
        static std::vector<double> buffer;
        int32_t position = 0;
        for (;;) {
            if (buffer.size() < static_cast<size_t>(capacity)) buffer.resize(static_cast<size_t>(capacity));
            int32_t length = 0;
            const int32_t saved = azerr;
            const int32_t r = a7ReadFigure(figure, buffer.data(), capacity, &length, &position);
            azerr = saved;
            // Status 1 is retried with more room only while the stored size can justify it. With
            // stored at 500010 the tries are 300000 and 600000 words; a further 1 then fails as
            // 103.
            if (r == 1 && (capacity < kReadStep || capacity < stored)) {
                capacity = capacity < kReadStep ? kReadStep : capacity + kReadStep;
                position = 0;
                continue;
            }
            if (r != 0) return 100 * r + 3;
            if (length <= 0) break;
            static std::vector<int32_t> ids;
            if (ids.size() < static_cast<size_t>(length)) ids.resize(static_cast<size_t>(length));
            int32_t n = 0;
            // A texture element takes two words, head and id, so one id slot per word read cannot
            // run out.
            if (const int32_t t = b0TextureRefs(buffer.data(), length, ids.data(), length, &n); t != 0)
                return 100 * t + 3;
            for (int32_t i = 0; i < n; ++i) link(mode, cell, 21, ids[static_cast<size_t>(i)], 20);
            if (position == 0) break;
        }
    }

    std::vector<int32_t> named;
    if (const int32_t r = targets(1, figure, named); r != 0) return 100 * r + 4;
    // Mode 1 yields pairs, of which only the first int leads to an owner; a last int without a
    // partner is passed over.
    for (size_t i = 0; i + 1 < named.size(); i += 2) {
        const int32_t owner = m_a4vc(named[i]) ? m_a4sf1(named[i], 0) : 0;
        if (owner <= 0) return 100 * 9 + 4;
        link(mode, cell, 37, owner, 36);
    }
    for (int32_t m : {2, 3}) {
        if (const int32_t r = targets(m, figure, named); r != 0) return 100 * r + 4;
        for (int32_t id : named) {
            const int32_t owner = id > 0 ? m_a4gokk(id) : 0;
            if (owner <= 0) return 100 * 9 + 4;
            link(mode, cell, 43, owner, 42);
        }
    }
    return 0;
}

// An entry's place in the result is its palette index, so reading stops at the first index that
// fails instead of skipping it. The result may be empty.
std::vector<std::array<int32_t, 3>> palette()
{
    std::vector<std::array<int32_t, 3>> colours;
    const int32_t status = azerr;  // the table's end is no error
    for (int32_t i = 0; i < 256; ++i) {
        std::array<int32_t, 3> rgb{};
        if (kv::materials::api().bcGetPaletteColors("NORIXCOL", i, 1, rgb.data()) != 0) {
            azerr = status;
            break;
        }
        colours.push_back(rgb);
    }
    return colours;
}

// One colour value (4 ints) to the mode.
void convertColour(int32_t mode, int32_t* v, std::vector<std::array<int32_t, 3>>& colours, bool& loaded)
{
    // v[0] tells the form: 0 for three floats from 0 to 1 kept in the int slots, 1 for a palette
    // index in v[1]. Other forms and values already in the wanted mode stay as they are.
    if (v[0] == mode || (mode != 0 && mode != 1) || (v[0] != 0 && v[0] != 1)) return;
    // The flag is separate from the table so that an empty palette is not fetched again for every
    // colour.
    if (!loaded) {
        colours = palette();
        loaded = true;
    }
    if (mode == 0) {
        const int32_t index = v[1];
        // An index outside the palette keeps its index form, so a reader may still meet form 1
        // after a conversion to mode 0.
        if (index < 0 || index >= static_cast<int32_t>(colours.size())) return;
        float rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = static_cast<float>(colours[static_cast<size_t>(index)][k] / 255.0);
        v[0] = 0;
        std::memcpy(&v[1], rgb, sizeof rgb);
        return;
    }
    if (colours.empty()) return;
    float rgb[3];
    std::memcpy(rgb, &v[1], sizeof rgb);
    int32_t best = 0;
    double bestDistance = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
        double d = 0;
        for (int k = 0; k < 3; ++k) {
            const double diff = rgb[k] * 255.0 - colours[i][k];
            d += diff * diff;
        }
        // Strict comparison lets the lowest index win a tie. Floats 1, 0.5, 0 scale to 255, 127.5,
        // 0 and lie 0.25 from an entry 255, 128, 0.
        if (i == 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int32_t>(i);
        }
    }
    v[0] = 1;
    v[1] = best;
    v[2] = v[3] = 0;
}

// The first relation-9 record's words from word 1: the count read.
int32_t readAttrRecord(int32_t record, int32_t* buffer, int32_t capacity)
{
    const int32_t attrs = m_a4vc(record) ? m_a4sf1(record, 9) : 0;
    if (attrs <= 0 || !m_a4vc(attrs)) return -1;
    const int32_t n = std::min(capacity, m_a4gdsz(attrs));
    int32_t got = 0;
    if (n > 0) m_a4gdn(attrs, 1, n, buffer, &got);
    return std::max(0, got);
}

}  // namespace

extern "C" {

int32_t b0TextureRefs(const double* stream, int32_t words, int32_t* ids, int32_t capacity, int32_t* n)
{
    *n = 0;
    for (int32_t at = 0; at < words;) {
        int32_t head[2];
        std::memcpy(head, &stream[at], sizeof head);
        const int32_t code = head[0], count = head[1];
        // The head fills one word and count gives the words after it: with 5 words in all and the
        // head at 2, a count of 3 exceeds the 2 left. Ids found before the damage stay in ids and
        // *n.
        if (count < 0 || count > words - at - 1) return 2;
        if (code == 82 && count == 1) {
            int32_t id = 0;
            std::memcpy(&id, &stream[at + 1], 4);
            if (id > 0 && std::find(ids, ids + *n, id) == ids + *n) {
                if (*n >= capacity) return 1;
                ids[(*n)++] = id;
            }
        }
        at += entered(code) ? 1 : 1 + count;
    }
    return 0;
}

int32_t b0lkzx(int32_t mode, int32_t cell, int32_t figure)
{
    if (cell <= 0 || figure <= 0) return kv::fail(2);
    kv::WorkLevel level("b0lkzx");
    const int32_t r = linkFigure(mode, cell, figure);
    return r == 0 ? 0 : kv::fail(r);
}

void b0AttrColorMode(int32_t mode, int32_t* stream, int32_t length)
{
    std::vector<std::array<int32_t, 3>> colours;
    bool loaded = false;
    for (int32_t at = 0; at + 2 <= length;) {
        const int32_t code = stream[at], count = stream[at + 1];
        // Here count is in 8-byte words but the stream is indexed in ints, so content takes 2 *
        // count. The 64-bit sum keeps a huge count, such as 1073741824, from wrapping past the
        // check.
        if (count < 0 || at + 2 + 2 * int64_t{count} > length) return;
        if ((code == 74 || (code >= 77 && code <= 80)) && count >= 2) convertColour(mode, &stream[at + 2], colours, loaded);
        // The two colours sit at content ints 6 to 9 and 10 to 13, so the element needs 14 ints,
        // which is 7 words.
        if (code == 84 && count >= 7) {
            convertColour(mode, &stream[at + 8], colours, loaded);
            convertColour(mode, &stream[at + 12], colours, loaded);
        }
        at += 2 + 2 * count;
    }
}

void b0RecordAttrs(int32_t record, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (record <= 0 || capacity <= 0) return;
    const int32_t mode = kv::materials::api().bcGetColorMode();
    auto finish = [&](int32_t n) {
        *count = n;
        // Mode 2 leaves the colours in the forms they were stored in.
        if (mode != 2) b0AttrColorMode(mode, buffer, n);
    };
    if (const int32_t n = readAttrRecord(record, buffer, capacity); n >= 0) {
        finish(n);
        return;
    }
    const int32_t config = bxWindowDatabase();
    if (config == 0) return;
    char name[41] = {};
    int32_t length = 0;
    // Failed lookups are expected from here on, so azerr is put back at the end and a missing name
    // shows only as a count of 0.
    const int32_t saved = azerr;
    m_a5inqs(record, name, 40, &length);
    while (length > 0 && name[length - 1] == ' ') --length;
    int32_t current = 0, previous = 0;
    m_a2qvcb(&current);
    // The name had to be read before this switch, since the record belongs to the database current
    // until now. No return may be added before the switch back.
    if (current != config) m_a5xvcb(config, &previous);
    int32_t set = 0;
    // The full name goes first, and the class name is tried only when no set bears it.
    if (length > 0 && (m_a5iqsi(name, length, &set) != 0 || set == 0)) {
        char base[41] = {};
        int32_t baseLength = 0;
        set = 0;
        if (b0ClassName(name, length, base, 41, &baseLength) == 0 && baseLength > 0) m_a5iqsi(base, baseLength, &set);
    }
    const int32_t n = set > 0 ? readAttrRecord(set, buffer, capacity) : -1;
    if (current != config) m_a5xvcb(current, &previous);
    azerr = saved;
    if (n >= 0) finish(n);
}

}  // extern "C"
