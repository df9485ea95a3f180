// The one way a stored figure becomes an element stream: composites through
// the composite reader, every other figure through the record reader, the
// result in the reading target's system.
//
// Invariants
//  - Only the outermost read saves and restores the attribute stack: once a
//    figure is complete, once a read fails, or once a new read starts after
//    an unfinished one, the stack is as it was before that read. A nested
//    read (from an attribute-text lookup) that completes leaves the stack at
//    its depth on entry.
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwaz/status.h"
#include "records_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kSavedWords = 4000;

struct ReaderState {
    int32_t depth = 0;
    int32_t saved[kSavedWords] = {};
    int32_t savedWords = 0;
    bool savedValid = false;
    bool stoppedEarly = false;
    // The stack's change count while it is the saved state: most figures
    // set no attribute, and a read after such a read neither copies the
    // stack nor puts it back.
    uint64_t savedAt = 0;
};
ReaderState gReader;

void restoreSaved()
{
    if (!gReader.savedValid || a7AttrChanges() == gReader.savedAt) return;
    if (a7AttrRestore(gReader.saved, gReader.savedWords) == 0) gReader.savedAt = a7AttrChanges();
}

void save()
{
    if (gReader.savedValid && a7AttrChanges() == gReader.savedAt) return;
    int32_t n = 0;
    gReader.savedValid = a7AttrSave(gReader.saved, kSavedWords, &n) == 0;
    gReader.savedWords = gReader.savedValid ? n : 0;
    gReader.savedAt = a7AttrChanges();
}

// Codes 1 and 2 of the record reader exchanged: 1 always means the buffer is
// too small, 2 bad data.
int32_t swapped(int32_t r) { return r == 1 ? 2 : r == 2 ? 1 : r; }

int32_t readOne(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor)
{
    const RecordHead head = recordHead(figure);
    if (!head.figure) return kv::fail(2);
    const ReadSettings& settings = readSettings();
    const int32_t code = head.i2;
    if (kindOf(code) != EC::Composite) {
        *cursor = 0;
        const int32_t r = a7ReadRecords(figure, out, capacity, length);
        return r == 0 ? 0 : kv::fail(swapped(r));
    }
    const bool wrapped = settings.composeMode == 0;
    if (wrapped && capacity == 1) {
        *length = 0;
        return 0;
    }
    double* parts = wrapped ? out + 1 : out;
    int32_t n = 0;
    if (const int32_t r = a7ReadComposite(figure, parts, wrapped ? capacity - 1 : capacity, &n, cursor)) return r;
    if (settings.target != 0 && n > 0) {
        int32_t own = 0;
        {
            FigureSchemaMode schema;
            own = soleRelated(figure, 1, true);
        }
        if (own <= 0) own = -1;
        if (own != settings.target || settings.target == -1) {
            double frame[12];
            if (a7FrameTransform(own, settings.target, frame) != 0) return kv::fail(7);
            a7TransformMatrix(frame, parts, n, parts);
        }
    }
    if (wrapped) {
        out[0] = makeHeader(code, n);
        ++n;
    }
    *length = n;
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7ReadFigure(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor)
{
    *length = 0;
    if (capacity <= 0) return 0;
    const int32_t depth = ++gReader.depth;
    const int32_t entryDepth = a7AttrDepth();
    if (depth == 1 && *cursor == 0) {
        if (gReader.stoppedEarly) restoreSaved();
        else save();
    }
    const int32_t r = readOne(figure, out, capacity, length, cursor);
    if (r == 0) {
        if (depth == 1) {
            if (*cursor == 0) restoreSaved();
            gReader.stoppedEarly = *cursor != 0;
        } else if (*cursor == 0 && a7AttrDepth() > entryDepth) {
            a7AttrTruncate(entryDepth);
        }
    } else {
        *length = 0;
        if (depth == 1) {
            restoreSaved();
            gReader.stoppedEarly = false;
        }
    }
    --gReader.depth;
    return r == 0 ? 0 : kv::fail(r);
}

KV_END_C
