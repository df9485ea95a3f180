// What attribute values show: the texts of stored values, the link pictures
// of the window database and the measured values of computed items.
#include "attributes/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "db/altsets.h"
#include "db/readsettings.h"
#include "edit/refmaint.h"
#include "forms/figurehooks.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "db/figureread.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/date.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "solid/measure.h"
#include "state.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

using namespace kv::attributes;

// These room sizes count 8-byte words, as the streams are arrays of double.
constexpr int32_t kPictureWords = 10000;
constexpr int32_t kFigureWords = 300000;
constexpr int32_t kGeometryWords = 3000000;
constexpr int32_t kField = 20;
constexpr int32_t kDateBytes = 14;

// The attribute record an argument stands for: itself when it is one, else
// the attribute record of the element it names.
int32_t attributeRecordFor(int32_t record)
{
    // The direct test comes first, so a record that already holds attributes is not looked up
    // again through its element.
    if (recordType(record) == 10 && m_a4gci1(record) == 3) return record;
    if (const int32_t own = arAttrRecordOf(record); own != 0) return own;
    // A figure picked in a view stands for its element: the text links
    // keep the figure the pick gave.
    const int32_t key = valid(record) ? m_a4gokk(record) : 0;
    // The key is tried only when it differs from the record, since the same lookup has just failed
    // for the record itself.
    return key > 0 && key != record && recordType(key) == 2 ? arAttrRecordOf(key) : 0;
}

// A text made elsewhere into the caller's buffer; 1 when it does not fit.
int32_t give(const char* text, int32_t n, void* buffer, int32_t bytes, int32_t* length)
{
    // On failure neither the buffer nor the length is touched, so the caller's zero length stands.
    if (n < 0 || n > bytes) return kv::fail(1);
    if (n > 0) std::memcpy(buffer, text, static_cast<size_t>(n));
    *length = n;
    return 0;
}

// The numeric types 1 (and 22), 2 and 3 as text, in a field of at most
// 20; false when the value is shorter than its type.
bool numberText(int32_t type, const unsigned char* value, int32_t size, int32_t field, char* out, int32_t* n)
{
    *n = 0;
    // The stored bytes are copied out with memcpy because a sub-item can start at an offset that
    // suits no int or double.
    if (type == 1 || type == 22) {
        if (size < 4) return false;
        int32_t v = 0;
        std::memcpy(&v, value, 4);
        m_aaitoa(v, field, out, n);
        return true;
    }
    double v = 0;
    // Type 2 is a 4-byte float widened to double; what remains is read as an 8-byte double.
    if (type == 2) {
        if (size < 4) return false;
        float f = 0;
        std::memcpy(&f, value, 4);
        v = f;
    } else {
        if (size < 8) return false;
        std::memcpy(&v, value, 8);
    }
    m_aaftoa(v, field, 2, out, n);
    return true;
}

int32_t dateText(int32_t offset, void* buffer, int32_t bytes, int32_t* length)
{
    // The least room a date is tried with; give still checks the length of the text really made.
    if (bytes < kDateBytes) return kv::fail(1);
    const kv::attributes::DateReference r = kv::attributes::dateReference();
    AzDateTime d = r.date;
    if (m_aagday(r.unit, &r.date, offset, &d) != 0) return kv::fail(4);
    char text[64];
    // The year is left-aligned in four places and month and day are zero-filled, so 5 March 2024
    // gives 2024年03月05日.
    const int n = std::snprintf(text, sizeof text, "%-4d年%02d月%02d日", d.year, d.month, d.day);
    return give(text, n, buffer, bytes, length);
}

// Sub-item s of a structure value: the numbers as text, a text sub-item up
// to its first line break.
int32_t subItemText(int32_t item, int32_t s, const unsigned char* value, int32_t size, void* buffer, int32_t bytes,
                    int32_t* length)
{
    // Sub-items count from 1, so an item reference without a sub-item number fails here.
    if (s < 1) return kv::fail(4);
    int32_t count = 0, total = 0;
    if (arStructInfo(item, &count, &total) != 0 || s > count) return kv::fail(4);
    int64_t at = 0;
    int32_t type = 0, itemSize = 0;
    // The walk sums the sizes of the sub-items before s and leaves type and itemSize at those of
    // s. With sizes 4, 8 and 20 and s = 3, at ends at 12 and the value needs at least 32 bytes.
    for (int32_t n = 1; n <= s; ++n) {
        char name[32];
        int32_t got = 0;
        const int32_t st = arSubItemGet(item, n, name, sizeof name, &got, &type, &itemSize);
        // Status 1 is accepted along with 0, as the name is not used here; a negative size would
        // move the offset backwards.
        if ((st != 0 && st != 1) || itemSize < 0) return kv::fail(4);
        if (n < s) at += itemSize;
    }
    // The stored value may be shorter than the definition says: what lies
    // past it is not the value's.
    if (at + itemSize > size) return kv::fail(4);
    const unsigned char* p = value + at;
    if (type == 4) {
        // The whole field must fit even if its first line is short: the full field is copied and
        // only the reported length stops at the line break.
        if (itemSize > bytes) return kv::fail(1);
        std::memcpy(buffer, p, static_cast<size_t>(itemSize));
        const auto* end = std::find_if(p, p + itemSize, [](unsigned char c) { return c == '\r' || c == '\n'; });
        *length = static_cast<int32_t>(end - p);
        return 0;
    }
    // Other sub-item types succeed with the length still at the zero set by ARGIDAT, so they show
    // nothing.
    if (type < 1 || type > 3) return 0;
    char text[64] = {};
    int32_t n = 0;
    // The field is cut to the caller's room, so a small buffer narrows the number before give
    // checks it.
    if (!numberText(type, p, itemSize, std::min(bytes, kField), text, &n)) return kv::fail(4);
    return give(text, n, buffer, bytes, length);
}

// The window database's picture of a link kind, its stream without the
// header word.
int32_t linkPicture(const char* name, void* buffer, int32_t bytes, int32_t* length)
{
    // The scope lasts to the end of the function, so finding the picture and reading its stream
    // both happen in the window database.
    BxWindowDbScope scope;
    int32_t record = 0;
    // The search's error status is put back, and a picture that is not found is reported as
    // failure 3.
    const int32_t saved = azerr;
    if (bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &record) != 0) record = 0;
    azerr = saved;
    if (record == 0) return kv::fail(3);
    kv::WorkLevel level("ARGIDAT");
    double* stream = nullptr;
    if (m_adgwbd(kPictureWords, &stream) != 0) return kv::fail(10);
    int32_t words = 0, status = 0;
    // Fewer than two words means a header with no picture after it.
    if (kv::forms::figureHooks().readFigure(record, stream, kPictureWords, &words, &status) != 0 || words < 2 ||
        words > kPictureWords)
        return kv::fail(2);
    // The header word is not counted: a stream of 11 words gives 80 bytes. The 64-bit product
    // keeps the comparison with the caller's room exact.
    const int64_t n = int64_t{words - 1} * 8;
    if (n > bytes) return kv::fail(1);
    std::memcpy(buffer, stream + 1, static_cast<size_t>(n));
    *length = static_cast<int32_t>(n);
    return 0;
}

// The unset area or volume item: the element's figure measured, in m² or m³.
int32_t measuredItem(int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length)
{
    // An element that cannot be found or measured is no error: the result is 0 with an empty
    // length, as for an unset item.
    const int32_t element = m_a4gokk(record);
    if (element <= 0) return 0;
    char name[64];
    int32_t n = 0, type = 0;
    arItemName(item, name, sizeof name, &n, &type);
    const std::string_view nameView(name, static_cast<size_t>(std::clamp(n, 0, 64)));
    // The item's name decides the measure, so an item named otherwise stays empty.
    const bool area = nameView == "面積", volume = nameView == "体積";
    if (!area && !volume) return 0;
    double v = 0, a = 0;
    const int32_t saved = azerr;
    if (bvgvol(element, &v, &a) != 0) {
        azerr = saved;
        return 0;
    }
    // Figures are measured in millimetres: an area of 2500000 becomes 2.5 and a volume of
    // 3000000000 becomes 3.
    const double value = area ? a / 1000000.0 : v / 1000000000.0;
    // The raw 8-byte double is given, not text as for stored numbers; a caller must expect exactly
    // 8 bytes here.
    return give(reinterpret_cast<const char*>(&value), 8, buffer, bytes, length);
}

// The key element's attached parts: a record filed with it (relation 8)
// that opens, multiplies or is a parts-library part.
bool carriesAttachedParts(int32_t key)
{
    // The related records come in batches of 200; the cursor carries the search on, and an empty
    // batch ends it even if the cursor is still set.
    int32_t ids[200], n = 0, cursor = 0;
    do {
        m_a4sf(key, 8, ids, 200, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 200); ++i)
            for (const int32_t relation : {14, 41, 21})
                if (ids[i] > 0 && m_a4sf1(ids[i], relation) != 0) return true;
    } while (cursor != 0 && n > 0);
    return false;
}

// Puts back the figure reads' attribute mode and the expansion options the
// geometry route changed.
class GeometrySettings {
public:
    // The old values are read before the new ones are set, and the expansion options are touched
    // only for attached parts. The destructor tests the same flag, so it does not write back
    // options that were not saved.
    explicit GeometrySettings(bool attachedParts) : parts_(attachedParts)
    {
        a7GetAttrMode(&mode_);
        a7SetAttrMode(1);
        if (!parts_) return;
        agGetIntOption(0, &option0_);
        agGetRealOption(101, &tolerance_);
        agSetIntOption(0, 2);
        agSetRealOption(101, 20.0);
    }
    // Runs at the end of the enclosing block, so the settings last just for the geometry call made
    // inside it.
    ~GeometrySettings()
    {
        if (parts_) {
            agSetIntOption(0, option0_);
            agSetRealOption(101, tolerance_);
        }
        a7SetAttrMode(mode_);
    }
    // A copy would put the settings back a second time, possibly over newer ones, so copying is
    // barred.
    GeometrySettings(const GeometrySettings&) = delete;
    GeometrySettings& operator=(const GeometrySettings&) = delete;

private:
    bool parts_;
    int32_t mode_ = 0, option0_ = 0;
    double tolerance_ = 0;
};

}  // namespace

extern "C" {

// Names the picture that stands for a link type; null tells the caller that the type is not a
// link.
const char* arLinkKind(int32_t type)
{
    switch (type) {
    case 5: return "RTXT";
    case 6:
    case 7: return "RBMP";
    case 8:
    case 9: return "RWAV";
    case 10: return "RAPP";
    case 11: return "RWWW";
    case 17: return "RFILE";
    default: return nullptr;
    }
}

// Gives what one value shows. Success with length 0 means nothing to show, failure 1 too little
// room, and failure 4 a missing value or one that does not match its type; the picture route adds
// 2, 3 and 10. Texts are not zero-terminated, so the length must be used.
int32_t ARGIDAT(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes, int32_t* length)
{
    *length = 0;
    ensureLoaded();
    // With no buffer the room is zero, so the size checks refuse content before it is copied.
    if (!buffer) bytes = 0;
    bytes = std::max(bytes, 0);
    // A picked reference comes negative (the text links store it so).
    if (item < 0) item = -item;
    // One number carries both the item id and the sub-item, and the sub-item matters just for
    // structure values. The sign must be gone before it is unpacked.
    const int32_t id = packedItem(item), sub = packedSub(item);
    const int32_t attributes = attributeRecordFor(record);
    int32_t type = 0;
    arItemTypeGet(id, &type);
    // Computed items have no stored value to look up: they are measured now and turned into text.
    // If measuring fails the item shows empty and the earlier error status is put back.
    if (type >= 18 && type <= 20) {
        double value = 0;
        int32_t got = 0;
        const int32_t saved = azerr;
        if (arComputedValue(attributes, id, &value, 8, &got) != 0 || got != 8) {
            azerr = saved;
            return 0;
        }
        char text[64] = {};
        int32_t n = 0;
        m_aaftoa(value, kField, 2, text, &n);
        return give(text, n, buffer, bytes, length);
    }
    if (attributes == 0) return 0;
    int32_t position = 0, size = 0;
    if (arFindValue(attributes, id, occurrence, &position, &size) != 0) return kv::fail(4);
    // An empty entry is normal and shows nothing, except that type 15 is tried as a measured area
    // or volume.
    if (size == 0) return type == 15 ? measuredItem(attributes, id, buffer, bytes, length) : 0;
    // The value's bytes, never past its entry nor the record.
    const std::vector<int32_t> w = words(attributes);
    // The position counts 4-byte words from 1, the size counts bytes. Position 5 with size 10
    // takes 4 words before it and 3 for the value, so the record must have at least 7. The sum is
    // made in 64 bits so that damaged numbers cannot wrap past the test.
    if (position < 1 || size < 0 || int64_t{position} - 1 + (int64_t{size} + 3) / 4 > int64_t(w.size()))
        return kv::fail(4);
    // Points into w, so w must stay alive and unchanged until the value has been given.
    const auto* value = reinterpret_cast<const unsigned char*>(w.data() + position - 1);
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 22: {
        char text[64] = {};
        int32_t n = 0;
        if (!numberText(type, value, size, kField, text, &n)) return kv::fail(4);
        return give(text, n, buffer, bytes, length);
    }
    // Text goes out byte for byte as stored.
    case 4: return give(reinterpret_cast<const char*>(value), size, buffer, bytes, length);
    case 16: {
        if (bytes < kDateBytes) return kv::fail(1);
        // Only the first word, the offset, is needed here, although the date editor stores two.
        if (size < 4) return kv::fail(4);
        int32_t offset = 0;
        std::memcpy(&offset, value, 4);
        return dateText(offset, buffer, bytes, length);
    }
    case 21: return subItemText(id, sub, value, size, buffer, bytes, length);
    default: break;
    }
    // A link shows the picture of its kind, not its stored target. Types that match nothing end
    // with success and length 0.
    if (const char* picture = arLinkKind(type)) return linkPicture(picture, buffer, bytes, length);
    return 0;
}

// Measures types 18 to 20 from the first figure related to the record's key element by relation 5.
// The result is a double, so less than 8 bytes of room is refused.
int32_t arComputedValue(int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length)
{
    *length = 0;
    ensureLoaded();
    int32_t type = 0;
    arItemTypeGet(packedItem(item), &type);
    if (type < 18 || type > 20 || bytes < 8 || !buffer) return kv::fail(1);
    const int32_t key = valid(record) ? m_a4gokk(record) : 0;
    int32_t figure = 0;
    if (key > 0) b4FirstRelated(key, 5, &figure);
    if (figure <= 0) return kv::fail(1);
    double values[6] = {}, list[1] = {};
    int32_t count = 0;
    // Window 0 asks for no view frame, so the two projected areas stay zero.
    if (bvgdet(0, figure, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], list, 0, &count) != 0)
        return kv::fail(1);
    // Type 18 takes the length, 19 the area and 20 the volume; index 2 is the result that bvgdet
    // leaves at zero.
    const double value = type == 18 ? values[0] : type == 19 ? values[1] : values[3];
    std::memcpy(buffer, &value, 8);
    *length = 8;
    return 0;
}

// Reads the element's stored figure, expands it and measures the expanded stream. Both results are
// zeroed first and set only after the last step, so a failure leaves zeros.
int32_t bvgvol(int32_t element, double* volume, double* area)
{
    *volume = *area = 0;
    const int32_t key = valid(element) ? m_a4gokk(element) : 0;
    int32_t figure = 0;
    if (key > 0) b4FirstRelated(key, 5, &figure);
    if (figure <= 0) return kv::fail(1);
    kv::WorkLevel level("bvgvol");
    double *stream = nullptr, *expanded = nullptr;
    if (m_adgwbd(kFigureWords, &stream) != 0 || m_adgwbd(kFigureWords, &expanded) != 0) return kv::fail(1);
    int32_t words = 0, cursor = 0;
    // A cursor that is still set means more of the figure is to come; measuring the part already
    // read would give too small a result, so this fails.
    if (a7ReadFigure(figure, stream, kFigureWords, &words, &cursor) != 0 || cursor != 0 || words <= 0)
        return kv::fail(1);
    int32_t n = 0;
    if (agExpand(stream, words, expanded, kFigureWords, &n) != 0) return kv::fail(1);
    double v = 0, a = 0, l = 0;
    if (a8clvoTwin(expanded, n, &v, &a, &l) != 0) return kv::fail(1);
    *volume = v;
    *area = a;
    return 0;
}

// Sums length, area and volume over the pieces that the geometry route returns for an element. The
// third result stays zero and the list is not filled. The projected areas are filled only for a
// plan window and a figure that comes in a single piece.
int32_t bvgdet(int32_t window, int32_t element, double* length, double* area, double* third, double* volume,
               double* projected, double* projected2, double* list, int32_t capacity, int32_t* count)
{
    (void)list;
    (void)capacity;
    *count = 0;
    *length = *area = *third = *volume = *projected = *projected2 = 0;
    kv::WorkLevel level("bvgdet");
    double *pieces = nullptr, *cut = nullptr;
    if (m_adgwbd(kFigureWords, &pieces) != 0 || m_adgwbd(kGeometryWords, &cut) != 0) return kv::fail(4);
    const int32_t key = valid(element) ? m_a4gokk(element) : 0;
    if (key <= 0 || recordType(key) != 2) return kv::fail(1);
    // Decided once for the whole run: it selects the geometry call, its settings and the buffer
    // that is measured.
    const bool parts = carriesAttachedParts(key);

    // The pick loops give a view window as minus its number.
    if (window < 0) window = -window;
    double frame[12] = {};
    if (window != 0) {
        int32_t cs = 0;
        if (awGetViewFrame(window, &cs, frame) != 0) return kv::fail(3);
    }
    // Window 0 is tested first, so the window's function is not asked for when there is no window.
    const bool plan = window != 0 && awWinFunc(window) == 1;
    int32_t state = 0, calls = 0;
    // The totals are kept here until the loop is done, so a failure on a later piece leaves the
    // caller's results at zero.
    double sums[3] = {};
    do {
        int32_t keyOut = 0, written = 0, st = 0;
        // With attached parts the result lands in cut and pieces is just an input buffer;
        // otherwise pieces holds the result.
        double* out = parts ? cut : pieces;
        {
            // The block ends the settings before the piece is measured, and each turn sets them
            // anew.
            GeometrySettings settings(parts);
            // The state is handed back unchanged on the next call and tells where to go on; zero
            // means the last piece has been given.
            st = parts
                     ? aoElemGeomByViewBuf(key, 5, &keyOut, pieces, kFigureWords, cut, kGeometryWords, &written, &state)
                     : aoElemGeomByView(key, 5, &keyOut, pieces, kFigureWords, &written, &state);
        }
        if (st != 0) {
            // A nonzero state means the run was left in the middle, so its temporary records are
            // released here; after a finished run this is skipped.
            if (state != 0) aoReleaseTempRecs();
            return kv::fail(2);
        }
        ++calls;
        // The count may come back negative; its size alone is used as the stream length.
        written = std::abs(written);
        // In a do loop, continue goes to the condition at the bottom, so an empty piece still ends
        // the run when the state is zero.
        if (written == 0) continue;
        double v = 0, a = 0, l = 0;
        if (a8clvoTwin(out, written, &v, &a, &l) != 0) {
            if (state != 0) aoReleaseTempRecs();
            return kv::fail(3);
        }
        // The measure returns volume, area, length while the sums are kept as length, area,
        // volume.
        sums[0] += l;
        sums[1] += a;
        sums[2] += v;
        // A whole figure in one piece: its areas as the plan shows them,
        // seen down the window's view axis (areas do not change with the
        // frame's origin).
        if (plan && calls == 1 && state == 0) {
            double facing = 0, silhouette = 0;
            // The last three numbers of the frame are the view axis. The state is zero here, so
            // this exit has no temporary records to release.
            if (a8care(out, written, frame + 9, &facing, &silhouette) != 0) return kv::fail(3);
            *projected += facing;
            *projected2 += silhouette;
        }
    } while (state != 0);
    *length = sums[0];
    *area = sums[1];
    *volume = sums[2];
    return 0;
}

}  // extern "C"
