// The display's side of the element pick.
//
// Invariants
//  - The current database is the caller's again on every way out.
//  - A failed geometry read leaves no temporary records of the conversion.
#include "view/displayhooks.h"
#include "view/pickfeed.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/tempdisp.h"
#include "view/transform.h"

namespace {

struct PickPoint {
    int32_t kind = 0, w = 0;
    double point[3] = {};
    double aperture = 0;
};
PickPoint gPick;

// The display record handed over by the pick for the element it reads next.
struct PickRecord {
    int32_t w = 0;
    int32_t rec[11] = {};
};
PickRecord gPickRecord;

class CurrentDb {
public:
    CurrentDb() { m_a4qvcb(&db_); }
    ~CurrentDb() { m_a4svcb(db_); }
    CurrentDb(const CurrentDb&) = delete;
    CurrentDb& operator=(const CurrentDb&) = delete;

private:
    int32_t db_ = 0;
};

// The reading target set aside for a scope and given back as it was.
class ReadFrame {
public:
    ReadFrame()
    {
        a7GetReadFrame(&target_, &attributes_);
        a7SetReadFrame(0, 0);
    }
    ~ReadFrame() { a7SetReadFrame(target_, attributes_); }
    ReadFrame(const ReadFrame&) = delete;
    ReadFrame& operator=(const ReadFrame&) = delete;

private:
    int32_t target_ = 0, attributes_ = 0;
};

// A temporary element as stored (in the work frame), carried into the
// current coordinate system.
int32_t temporaryGeometry(int32_t key, double* out, int32_t capacity, int32_t* words)
{
    const int32_t work = kv::db::serviceSessionWorkDb();
    if (work == 0) return kv::fail(1);
    int32_t rec = 0;
    aoTempIdStrip(key, &rec);
    std::vector<double> read(static_cast<size_t>(std::max(capacity, 1)));
    int32_t length = 0;
    {
        CurrentDb back;
        // Stored with no reading target (the work database has no systems
        // of its own): read the same way, or a figure of several elements
        // is refused as having no frame to convert from.
        ReadFrame frame;
        m_a4svcb(work);
        int32_t cursor = 0;
        if (const int32_t s = a7ReadFigure(rec, read.data(), capacity, &length, &cursor)) return kv::fail(s);
        if (cursor != 0) return kv::fail(1);
    }
    int32_t workFrame = 0;
    a7GetWorkFrame(&workFrame);
    const int32_t cs = a7CurrentCoordSystem();
    if (workFrame != cs && length > 0) {
        double frame[12];
        if (const int32_t s = a7FrameTransform(workFrame, cs, frame)) return kv::fail(s);
        a7TransformMatrix(frame, read.data(), length, out);
    } else {
        std::copy_n(read.data(), length, out);
    }
    *words = length;
    return 0;
}

// An element drawn at screen size about a reference point (a memo's box,
// a picture) has no primitives where it shows: its view box, taken back
// into the model at the window's scale, is added as a face for the pick to
// measure. Words added (0 for other elements or when it does not fit).
int32_t screenBoxFace(int32_t w, int32_t key, double* out, int32_t room)
{
    constexpr int32_t kFaceWords = 14;
    if (key <= 0 || room < kFaceWords) return 0;
    // The pick has the record in hand: an element not drawn at screen size
    // needs no look-up.
    if (gPickRecord.w == w && gPickRecord.rec[0] == key && (gPickRecord.rec[7] & 0x10) == 0) return 0;
    const int32_t saved = azerr;
    int32_t parent = 0, sub = 0, entry[5] = {}, found = 0, rec[11] = {};
    aoElemKeys(key, &parent, &sub);
    if (parent != 0) aoIdxLookup(w, parent, entry, &found);
    float box[6];
    const bool shown = found && entry[4] != 0 && aoIdxGet(entry[4], key, rec) == 0 && (rec[7] & 0x10) != 0 &&
                       kv::view::elementHooks().elemViewBox(w, rec, box) == 0;
    azerr = saved;
    if (!shown) return 0;
    const double z = box[2];
    const double view[12] = {box[0], box[1], z, box[3], box[1], z, box[3], box[4], z, box[0], box[4], z};
    out[0] = kv::db::makeHeader(kv::db::EC::FaceNoNormal, 13);
    out[1] = kv::db::makeHeader(kv::db::EC::ClosedPolyline, 12);
    awViewToModel(w, view, 4, a7CurrentCoordSystem(), out + 2);
    return kFaceWords;
}

}  // namespace

extern "C" {

void aoSetPickPoint(int32_t kind, int32_t w, const double* point, double aperture)
{
    if (kind == 0 || !point) {
        gPick = PickPoint{};
        return;
    }
    gPick.kind = kind;
    gPick.w = w;
    std::copy_n(point, 3, gPick.point);
    gPick.aperture = aperture;
}

void aoSetPickRecord(int32_t w, const int32_t* rec)
{
    gPickRecord = PickRecord{};
    if (!rec || w <= 0) return;
    gPickRecord.w = w;
    std::copy_n(rec, 11, gPickRecord.rec);
}

int32_t aoGetPickPoint(int32_t* w, double* point, double* aperture)
{
    if (gPick.kind != 0) {
        if (w) *w = gPick.w;
        if (point) std::copy_n(gPick.point, 3, point);
        if (aperture) *aperture = gPick.aperture;
    }
    return gPick.kind;
}

int32_t aoElemGeomWin(int32_t w, int32_t key, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (key < 0) return temporaryGeometry(key, out, capacity, words);
    int32_t used = 0, state = 0;
    do {
        const int32_t room = capacity - used;
        if (room <= 0) {
            aoReleaseTempRecs();
            return kv::fail(1);
        }
        int32_t viewFunc = 0, keyOut = 0, written = 0;
        if (const int32_t s = aoElemGeom(key, w + 10000, &viewFunc, &keyOut, out + used, room, &written, &state)) {
            aoReleaseTempRecs();
            return s;
        }
        used += std::min(written < 0 ? -written : written, room);
    } while (state != 0);
    used += screenBoxFace(w, key, out + used, capacity - used);
    *words = used;
    return 0;
}

int32_t aoElemShownIn(int32_t w, int32_t key)
{
    int32_t parent = 0, sub = 0;
    aoElemKeys(key, &parent, &sub);
    if (parent == 0) return 0;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, parent, entry, &found);
    return found != 0 && (entry[2] & 1) != 0 ? 1 : 0;
}

int32_t aoElemRecordsIn(int32_t w, int32_t key, int32_t* entries, int32_t capacity, int32_t* count)
{
    *count = 0;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, key, entry, &found);
    if (!found) {
        int32_t parent = 0, sub = 0;
        aoElemKeys(key, &parent, &sub);
        if (parent != 0 && parent != key) aoIdxLookup(w, parent, entry, &found);
    }
    std::vector<int32_t> recs;
    if (!found || entry[4] == 0 || !kvview::keySetRecords(entry[4], &recs) || recs.empty()) return kv::fail(1);
    const int32_t n = static_cast<int32_t>(recs.size() / 11);
    *count = n;
    if (n > capacity) return kv::fail(2);
    std::copy(recs.begin(), recs.begin() + 11 * n, entries);
    return 0;
}

}  // extern "C"
