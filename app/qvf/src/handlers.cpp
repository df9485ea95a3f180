// The handlers that build the structure a stream describes: groups, layer
// names, cells, objects with their figures and opening figures. They keep
// the stream position of the import state.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/figurerefs.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "qvf/import.h"
#include "qvf/worklists.h"
#include "members.h"
#include "shell/shellhooks.h"

namespace kv::qvf {
namespace {

// Turns streams into kernel records: a group and a layer come first, then the cell where they
// meet, then objects filed there with figures written from the stream. The shared import state
// carries the current group, layer, cell and read frame between the handlers. Setting the cell
// also sets the frame ceidat writes under, so it has to come before the figures. Result 10 of the
// group, layer and cell calls still delivers an id, which is kept and reported with that code.
constexpr int32_t kSheet = 1;

// A kind outside 1 to 3, such as 0, falls back to the program's current kind.
int32_t kindNow()
{
    const int32_t k = importState().kind;
    return k >= 1 && k <= 3 ? k : b0CurKind();
}

using kv::db::highInt;
using kv::db::intPair;
using kv::db::lowInt;
using kv::db::setLowInt;

// Links with the schema mode words at (0, 2), as the filing of the layers
// does, and puts them back.
void linkPlain(int32_t a, int32_t ra, int32_t c, int32_t rc)
{
    // The mode belongs to the schema as a whole: without the restore, later links would run under
    // (0, 2) too.
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(a, ra, c, rc);
    m_a4smod(lookup, mode);
}

bool validRecord(int32_t id) { return id > 0 && m_a4vc(id) != 0; }

// The only coordinate-system record of the group, 0 when it has none or
// more than one.
int32_t onlySystem(int32_t group)
{
    if (!validRecord(group)) return 0;
    int32_t ids[2] = {}, n = 0, cursor = 0;
    m_a4sf(group, 10, ids, 2, &n, &cursor);
    return n == 1 ? ids[0] : 0;
}

// Reuses the first type 10 record on relation 6 whose m_a4gci1 is 0, looking at no more than 50,
// and otherwise makes and links one. Repeated calls so overwrite one record.
void storeGroupInts(int32_t group, const int32_t* ints, int32_t n)
{
    int32_t ids[50] = {}, got = 0, cursor = 0, record = 0;
    m_a4sf(group, 6, ids, 50, &got, &cursor);
    for (int32_t i = 0; i < std::min(got, 50) && record == 0; ++i)
        if (validRecord(ids[i]) && m_a4gcc(ids[i]) == 10 && m_a4gci1(ids[i]) == 0) record = ids[i];
    if (record == 0) {
        if (m_a4cd(&record) != 0 || record <= 0) return;
        m_a4l(group, 6, record, 0);
    }
    m_a4pdn(record, 1, n, ints);
}

// Meeting one of these codes makes ceidat clear the skip-check switch before writing.
bool checkedMember(int32_t code)
{
    return code == 100 || code == 115 || code == 159 || code == 132 || code == 134 || code == 133 || code == 131;
}

// Folds 10046 to 46; 10000 itself stays.
int32_t fold(int32_t code) { return code > 10000 ? code - 10000 : code; }

// Takes the magnitude of the entry in list 3: a reference 12 with the entry -40 becomes 40. A miss
// leaves the word untouched.
bool translatePart(double* word)
{
    int32_t value = 0;
    if (ceWorkListGet(3, lowInt(word), &value) != 0) return false;
    setLowInt(word, value < 0 ? -value : value);
    return true;
}

// Translates the member references of the stream in place; 0, 3 a part the
// read does not know, 4 a malformed set member, 1 an element that leaves the
// stream.
// *checked: whether a member kind was met.
int32_t translateMembers(double* s, int32_t n, bool* checked)
{
    // Words change as the walk goes, so a failure leaves earlier elements translated; the caller
    // passes a copy it can give up.
    return walkElements(s, n, [&](double* e, int32_t code, int32_t count) {
        if (checkedMember(code)) *checked = true;
        std::vector<double*> words;
        if (const int32_t r = memberWords(e, code, count, &words); r != 0) return r;
        for (double* w : words)
            if (!translatePart(w)) return 3;
        // The sign of this reference is kept: -12 with an entry of 40 or -40 becomes -40, and 12
        // becomes 40.
        if (code == 82 && count == 1) {
            const int32_t ref = lowInt(e + 1);
            int32_t value = 0;
            if (ceWorkListGet(3, ref < 0 ? -ref : ref, &value) != 0) return 3;
            const int32_t magnitude = value < 0 ? -value : value;
            setLowInt(e + 1, ref < 0 ? -magnitude : magnitude);
        }
        return 0;
    });
}

// A word holds two 4-byte floats, half 0 the first and half 1 the second; copying bytes avoids
// reading a double through a float pointer.
void divideFloat(double* word, int half, double by)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<char*>(word) + 4 * half, 4);
    f = static_cast<float>(f / by);
    std::memcpy(reinterpret_cast<char*>(word) + 4 * half, &f, 4);
}

// Character height, width and spacing of a text attribute (46) or an old
// text (42).
void divideTextSizes(double* e, int32_t count, double by)
{
    // The last word of an element is e + count, so reaching e + 2 needs a count of 2 and e + 12 a
    // count of 12.
    const int32_t code = fold(lowInt(e));
    if (code == 46 && count >= 2) {
        divideFloat(e + 1, 1, by);
        divideFloat(e + 2, 0, by);
        divideFloat(e + 2, 1, by);
    } else if (code == 42 && count >= 12) {
        divideFloat(e + 11, 1, by);
        divideFloat(e + 12, 0, by);
        divideFloat(e + 12, 1, by);
    }
}

// Streams of data versions below 5 gave text sizes in drawing units at
// the sheet's scale: they become paper sizes. The texts, the text
// attribute that opens a new or boxed text and a dimension's, inside sets,
// composites and leaders.
void convertOldTextSizes(double* s, int32_t n, double scale)
{
    // Without a known scale 200 is used, which turns a size of 500 into 2.5.
    const double by = scale != 0 ? scale : 200;
    for (int32_t pos = 0; pos < n;) {
        const int32_t code = fold(lowInt(s + pos)), count = highInt(s + pos);
        // After a bad count the next header cannot be found; sizes converted so far stay.
        if (count < 0 || count > n - pos - 1) return;
        divideTextSizes(s + pos, count, by);
        // Moving on by one word enters these elements, so their inner texts are met as headers of
        // their own.
        if (code == 35 || code == 48 || code == 139) {
            ++pos;
            continue;
        }
        // The text attribute these carry first, a dimension's through its
        // extension.
        double* e = s + pos;
        int32_t room = count;
        // With headers (149, 9), (44, 6), (46, 2) in a row, the first pass finds no 46 and moves e
        // to the 44 with room 6; the second finds the 46 and divides its sizes.
        for (int depth = 0; depth < 2 && room >= 1; ++depth) {
            const int32_t c = fold(lowInt(e)), inner = highInt(e + 1);
            const bool carrier = c == 44 || c == 47 || (c >= 140 && c <= 143) || c == 149;
            if (!carrier || inner < 0 || inner > room - 1) break;
            if (fold(lowInt(e + 1)) == 46) {
                divideTextSizes(e + 1, inner, by);
                break;
            }
            if (c != 149) break;
            e += 1;
            room = inner;
        }
        pos += count + 1;
    }
}

// The scale of the sheet view of the current group while sheets are read;
// 0 otherwise.
double oldTextScale()
{
    const ExchangeImportState& st = importState();
    if (kindNow() != kSheet || st.group <= 0) return 0;
    int32_t params[8] = {};
    // An unreadable view is no import error: azerr is put back and the scale is 0.
    const int32_t saved = azerr;
    const int32_t r = cwReadSheetView(st.group, params);
    azerr = saved;
    return r == 0 ? params[0] : 0;
}

// Words of the run of attribute records that opens the stream.
int32_t leadingAttributes(const double* s, int32_t n)
{
    int32_t pos = 0;
    // Headers (70, 1) and (75, 2) before a code 30 give 2 + 3 = 5 words. Codes are not folded
    // here, so 10070 ends the run.
    while (pos < n) {
        const int32_t code = lowInt(s + pos), count = highInt(s + pos);
        if (code < 70 || code > 99 || count < 0 || count > n - pos - 1) break;
        pos += count + 1;
    }
    return pos;
}

// The read frame and the structure-check switch as ceidat found them.
class FigureSettings {
public:
    // The destructor puts the settings back on the error return of ceidat as well.
    FigureSettings()
    {
        a7GetReadFrame(&target_, &attributes_);
        a7GetSkipCheck(&skip_);
    }
    ~FigureSettings()
    {
        a7SetReadFrame(target_, attributes_);
        a7SetSkipCheck(skip_);
    }
    FigureSettings(const FigureSettings&) = delete;
    FigureSettings& operator=(const FigureSettings&) = delete;
    int32_t attributes() const { return attributes_; }

private:
    int32_t target_ = 0, attributes_ = 0, skip_ = 0;
};

}  // namespace
}  // namespace kv::qvf

using kv::qvf::importState;

extern "C" {

// For kinds other than sheets system must hold 12 doubles, as 24 ints are copied from it; a sheet
// uses neither it nor value.
int32_t ceigrc(const char* name, int32_t length, double value, const double* system, const int32_t* ints,
               int32_t intCount, int32_t* group)
{
    using namespace kv::qvf;
    *group = 0;
    ExchangeImportState& st = importState();
    const int32_t kind = kindNow();
    int32_t made = 0;
    if (kind == kSheet) {
        const int32_t r = cwSheetKernel_Create(name, length, ints, intCount, &made);
        // With 10 the group becomes current, but the created flags are not touched and its data is
        // not written.
        if (r == 10) {
            *group = st.group = made;
            return kv::fail(10);
        }
        if (r != 0) return kv::fail(r);
        st.sheetCreated = 1;
        kv::shell::shellFileMenuHooks().updateSheetEntries(1, 0, made, 0);
    } else {
        const double values[2] = {value, system[2]};
        const int32_t r = b0NewGroup(kind, 0, name, length, values, &made);
        if (r == 10) {
            *group = st.group = made;
            return kv::fail(10);
        }
        if (r != 0) return kv::fail(r);
        // The system record is on relation 10 and its figure on relation 5; a group lacking either
        // goes without these values.
        const int32_t entry = m_a4sf1(made, 10);
        const int32_t figure = entry > 0 ? m_a4sf1(entry, 5) : 0;
        if (figure > 0) {
            int32_t words[24];
            std::memcpy(words, system, sizeof words);
            m_a4pdn(figure, 7, 24, words);
        }
        if (intCount > 0) storeGroupInts(made, ints, intCount);
    }
    st.groupCreated = 1;
    *group = st.group = made;
    return 0;
}

int32_t ceigrs(const char* name, int32_t length)
{
    int32_t group = 0;
    b0ggni(kv::qvf::kindNow(), name, length, &group);
    if (group == 0) return kv::fail(1);
    importState().group = group;
    return 0;
}

int32_t ceiskc(const char* name, int32_t length, int32_t* layer)
{
    *layer = 0;
    int32_t id = 0;
    const int32_t r = b0NewLayer(kv::qvf::kindNow(), 0, name, length, &id);
    if (r != 0 && r != 10) return kv::fail(r);
    *layer = importState().layer = id;
    return r == 0 ? 0 : kv::fail(10);
}

int32_t ceisks(const char* name, int32_t length)
{
    int32_t id = 0;
    b0FindLayerByName(kv::qvf::kindNow(), name, length, &id);
    if (id == 0) return kv::fail(1);
    importState().layer = id;
    return 0;
}

int32_t ceilyc(const int32_t* words, int32_t count, int32_t* cell)
{
    using namespace kv::qvf;
    *cell = 0;
    ExchangeImportState& st = importState();
    const int32_t kind = kindNow();
    // Gaps are filled in the state itself, so later handlers work with the same layer and group.
    if (st.layer == 0) b0GetCurLayerId(kind, &st.layer);
    if (st.group == 0) b0GetCurGroupId(kind, &st.group);
    if (st.layer <= 0 || st.group <= 0) return kv::fail(2);
    int32_t found = 0;
    b0FindCell(kind, st.layer, st.group, &found);
    if (found != 0) {
        *cell = found;
        return 0;
    }
    const int32_t r = b0FindOrNewCell(kind, 0, st.layer, st.group, &found);
    if (r != 0 && r != 10) return kv::fail(r);
    *cell = found;
    if (r == 0 && count > 0) b0PutFigExtras(found, words, count);
    if (const int32_t c = ceSetImportCell(found); c != 0) return c;
    return r == 0 ? 0 : kv::fail(10);
}

int32_t ceSetImportCell(int32_t cell)
{
    using namespace kv::qvf;
    ExchangeImportState& st = importState();
    if (cell == st.cell) return 0;
    st.cell = cell;
    // A negative cell is kept in the state: ceImportObject then makes objects in the set on the
    // layer's relation 7.
    if (cell < 1) {
        st.frame = 0;
        return 0;
    }
    int32_t group = st.group;
    if (group <= 0) group = m_a4sf1(cell, 7);
    const int32_t system = onlySystem(group);
    if (system == 0) return kv::fail(3);
    st.frame = m_a4sf1(system, 5);
    return 0;
}

// The figure is built before the object, so a bad stream makes no object. A nonzero *object is
// reused, and a count of 0 gives an object without a figure.
int32_t ceImportObject(const double* words, int32_t count, int32_t* object, int32_t* figure)
{
    using namespace kv::qvf;
    *figure = 0;
    ExchangeImportState& st = importState();
    int32_t cell = st.cell;
    if (cell == 0) {
        const int32_t kind = kindNow();
        int32_t layer = 0, group = 0;
        b0GetCurLayerId(kind, &layer);
        b0GetCurGroupId(kind, &group);
        if (layer > 0 && group > 0) {
            int32_t made = 0;
            const int32_t r = b0FindOrNewCell(kind, 0, layer, group, &made);
            if ((r == 0 || r == 10) && made > 0) {
                if (st.layer == 0) st.layer = layer;
                if (st.group == 0) st.group = group;
                ceSetImportCell(made);
                cell = made;
            }
        }
    }
    if (cell == 0) return kv::fail(2);
    int32_t fig = 0;
    if (count > 0)
        if (const int32_t r = ceidat(words, count, &fig); r != 0) return r;
    int32_t made = *object;
    if (made == 0) {
        if (cell > 0) {
            b0NewCellEntry(cell, &made);
        } else {
            const int32_t entrySet = st.layer > 0 ? m_a4sf1(st.layer, 7) : 0;
            if (entrySet > 0 && m_a4ci(entrySet, &made) != 0) made = 0;
        }
    }
    if (made <= 0) {
        // Nothing holds the figure yet; left alone it would stay behind without an owner.
        if (fig > 0) b4DeleteTree(&fig, 1);
        return kv::fail(2);
    }
    *object = made;
    if (fig > 0) {
        if (st.version >= 3) {
            linkPlain(made, 5, fig, 0);
        } else if (const int32_t r = b0FileInCell(made, fig); r != 0) {
            return kv::fail(r);
        }
        char name[8] = {};
        int32_t length = 0;
        // The prefix test needs 4 bytes of name; such a layer's figure is also linked on 14, the
        // relation ceikai replaces.
        if (st.layer > 0 && m_a5gnam(st.layer, name, sizeof name, &length) == 0 && length >= 4 &&
            std::memcmp(name, "開口", 4) == 0)
            linkPlain(made, 14, fig, 0);
    }
    *figure = fig;
    return 0;
}

int32_t ceidat(const double* words, int32_t count, int32_t* figure)
{
    using namespace kv::qvf;
    *figure = 0;
    if (!words || count < 2) return kv::fail(1);
    // The stream comes from outside: it is checked whole before any element
    // count is trusted.
    int32_t condition = 0, offset = 0;
    const int32_t saved = azerr;
    const int32_t check = a7StreamCheck(words, count, &condition, &offset);
    // Condition 3 comes out as 30001, so the cause can be read back by dividing by 10000.
    if (check != 0 || condition != 0) return kv::fail((check != 0 ? check : condition) * 10000 + 1);
    azerr = saved;

    kv::WorkLevel level("ceidat");
    const int32_t lead = leadingAttributes(words, count);
    // A leading attribute run is wrapped in four extra words. With count 10 and lead 3, total is
    // 14: s[0] and s[1] open, the body fills s[2] to s[11], s[12] and s[13] close.
    const int32_t total = count + (lead > 0 ? 4 : 0);
    double* s = nullptr;
    if (m_adgwbd(total, &s) != 0 || !s) return kv::fail(10000 + 1);
    double* body = s + (lead > 0 ? 2 : 0);
    std::memcpy(body, words, sizeof(double) * count);
    bool checked = false;
    if (const int32_t r = translateMembers(body, count, &checked); r != 0) return kv::fail(r == 1 ? 10001 : r);
    // Versions 1 to 4 are converted; 0, like 5 and up, is left as it is.
    if (const int32_t v = importState().version; v >= 1 && v < 5) convertOldTextSizes(body, count, oldTextScale());
    if (lead > 0) {
        s[0] = intPair(137, 1);
        s[1] = intPair(lead, 0);
        s[total - 2] = intPair(138, 1);
        s[total - 1] = intPair(0, 0);
    }

    FigureSettings settings;
    if (checked) a7SetSkipCheck(0);
    a7SetReadFrame(importState().frame, settings.attributes());
    int32_t made = 0, position = 0;
    const int32_t r = a7WriteFigure(&made, s, total, &position);
    // Result 0 without a figure counts as 1 and gives 10001.
    if (r != 0 || made <= 0) return kv::fail((r != 0 ? r : 1) * 10000 + 1);
    a7arzr(1, made);
    azerr = saved;
    *figure = made;
    return 0;
}

int32_t ceikai(int32_t object, const double* element, int32_t count)
{
    using namespace kv::qvf;
    // The header's count has to leave room for the header: with count 5 it may be 1 to 4.
    if (!element || count < 2 || highInt(element) < 1 || highInt(element) > count - 1) return kv::fail(10001);
    double* s = nullptr;
    kv::WorkLevel level("ceikai");
    if (m_adgwbd(count, &s) != 0 || !s) return kv::fail(10001);
    std::memcpy(s, element, sizeof(double) * count);
    int32_t made = 0, position = 0;
    const int32_t r = a7WriteFigure(&made, s, count, &position);
    if (r != 0 || made <= 0) return kv::fail((r != 0 ? r : 1) * 10000 + 1);
    // The new figure is written by now, so a failed write has kept the old one. The old one is
    // unlinked before m_a4gcop is asked, and goes when that gives 0.
    if (const int32_t old = m_a4sf1(object, 14); old > 0) {
        m_a4d(object, 14, old, 0);
        if (m_a4gcop(old) == 0) b4DeleteTree(&old, 1);
    }
    linkPlain(object, 14, made, 0);
    return 0;
}

}  // extern "C"
