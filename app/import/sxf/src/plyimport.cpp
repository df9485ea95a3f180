// The PLY import command: the file read into memory, then the figures of
// one new layer "PLY" in a new model group, as one undoable operation
// "PLY入力" that a failure aborts whole.
#include "sxf/plyimport.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "edit/redraw.h"
#include "forms/helpers.h"
#include "forms/messages.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/layermap.h"
#include "layers/table.h"
#include "shell/progress.h"
#include "shell/undo.h"
#include "sxf/plyfigures.h"
#include "sxf/plyread.h"
#include "sxf/plywindows.h"
#include "view/drawmode.h"
#include "window/modal.h"

namespace kv::sxf {
namespace {

// Carries one import from the file name to the finished layer. BLPTXFI reads the vertices before
// it begins the undo operation, then makes the layer, reads the faces if there are some, has the
// figures built and ends the operation. Failures leave through failEnd and cancelled windows
// through quietEnd; both rely on the flags in Run to give back just what has been changed so far.
// g_incomplete marks a run that finished with something left out and picks the closing message.
constexpr int32_t kNameRoom = 259;
constexpr int32_t kPlyFiles = 33;
constexpr int32_t kSheet = 1, kModel = 3;
constexpr int32_t kWaitCursor = 1;
constexpr const char kRoutine[] = "BLPTXFI";
constexpr const char kCaption[] = "PLY入力";
constexpr const char kProgress[] = "PLY取り込み中です...";

int32_t g_incomplete = 0;
PlyProgressStep g_step = nullptr;

std::string catalogueText(int32_t number)
{
    char text[1025] = {};
    int32_t length = 0;
    // Without a catalogue text the number itself stands in, so 13807 is shown as "13807".
    if (azmerd2(number, text, 1024, &length) != 0 || length <= 0) return std::to_string(number);
    std::string t(text, static_cast<size_t>(length < 1024 ? length : 1024));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// A message of the import: shown while the switch is 1, logged otherwise.
void message(int32_t number, int32_t value)
{
    char tail[48];
    // Status 12 gives " ( BLPTXFI 13807 = 12 )". Two integers of full length make 38 characters,
    // which fits.
    std::snprintf(tail, sizeof tail, " ( %s %d = %d )", kRoutine, number, value);
    const std::string text = catalogueText(number) + tail;
    kv::jww::report(kBjPly, kRoutine, number, value, text.c_str());
}

// What a run changes outside the import and gives back on either road.
struct Run {
    int32_t cursor = 0, suspend = 0;
    // Each flag is set right after its change has been made, so an early end never gives back what
    // was not taken.
    bool cursorSet = false, progress = false, undoBegun = false, drawMode = false, suspended = false;
    PlyReader* reader = nullptr;

    void restore()
    {
        if (cursorSet) mySetCursorShape(cursor);
        if (drawMode) awSetDrawModeCur(0);
        if (suspended) b0SetRedrawSuspend(suspend);
        // Cleared so that a second call does nothing.
        cursorSet = drawMode = suspended = false;
    }
    void closeRest()
    {
        if (reader) reader->close();
        if (progress) b1ProgressEnd();
        progress = false;
    }
};

// For a window the user cancelled: no message, azerr untouched, result 0.
int32_t quietEnd(Run& run)
{
    run.restore();
    run.closeRest();
    return 0;
}

int32_t failEnd(Run& run, int32_t status)
{
    // Aborted before restore, so a redraw suspended by the run stays so while the changes are
    // taken back.
    if (run.undoBegun) undo_abort();
    run.undoBegun = false;
    run.restore();
    if (status == 12) message(13807, status);
    else if (status != 13) message(13801, status);
    run.closeRest();
    // Set after the messages and the closing, so the caller finds this status whatever those calls
    // left there.
    azerr = status;
    return status;
}

// A check that failed with a message of its own before the closing one.
int32_t refuse(Run& run, int32_t status, int32_t number)
{
    // azerr still holds the value of the failed step here; failEnd replaces it.
    if (number != 0) message(number, azerr);
    return failEnd(run, status);
}

// Any result but 0 from the step stops the import; callers turn it into 13, which failEnd ends
// without a message.
bool interrupted(int32_t position) { return (g_step ? g_step : b1ProgressStep)(position) != 0; }

void resetPly()
{
    blpOptionsReset();
    g_incomplete = 0;
    g_step = nullptr;
    resetPlyWindowIo();
}

}  // namespace

void blpSetProgressStep(PlyProgressStep step) { g_step = step; }

}  // namespace kv::sxf

using namespace kv::sxf;

extern "C" {

void blpIncompleteSet(int32_t value) { g_incomplete = value; }
int32_t blpIncompleteGet(void) { return g_incomplete; }

// A length of 0 asks the user for the file, a negative one means name ends with a zero byte, and a
// positive one counts its bytes.
int32_t BLPTXFI(const char* name, int32_t length)
{
    // Step 1.
    kv::WorkLevel level(kRoutine);
    g_incomplete = 0;
    Run run;
    myGetCursorShape(&run.cursor);
    b0GetRedrawSuspend(&run.suspend);
    // Step 2.
    if (bjTargetKind() == kSheet) return failEnd(run, 15);
    bjSetImportTarget(kBjPly, kModel);
    // Step 3.
    char path[kNameRoom + 2] = {};
    if (length == 0) {
        int32_t n = 0;
        if (b1gfnm(kPlyFiles, path, kNameRoom + 1, &n) != 0) return quietEnd(run);
    } else {
        // Looks one byte past the limit: a name of 300 bytes counts as 260 and is refused with 12
        // instead of being cut. A null name counts as 0 and ends with 2.
        const int32_t n = length < 0 ? (name ? static_cast<int32_t>(strnlen(name, kNameRoom + 1)) : 0) : length;
        if (n > kNameRoom) return failEnd(run, 12);
        if (!name || n <= 0 || std::memchr(name, '\0', static_cast<size_t>(n))) return failEnd(run, 2);
        std::memcpy(path, name, static_cast<size_t>(n));
    }
    // Steps 4 to 6.
    PlyReader reader;
    // Set before open, so a failure inside it still gets its handles closed.
    run.reader = &reader;
    int32_t number = 0;
    if (const int32_t r = reader.open(path, &number)) return refuse(run, r, number);
    // Step 7.
    if (blpclr1() != 0) return failEnd(run, 14);
    // Step 8.
    if (bjInteractive(kBjPly) == 1 && blpImportWindow(path, static_cast<int32_t>(std::strlen(path))) != 0)
        return quietEnd(run);
    // Step 9.
    PlyImportOptions& options = blpOptions();
    // Taken after the window, where the unit may have been changed.
    options.scale = blpUnitFactor(options.unitChoice);
    // Step 10.
    b1ProgressBegin(kProgress, -1, 0, 4, 1);
    run.progress = true;
    mySetCursorShape(kWaitCursor);
    run.cursorSet = true;
    if (interrupted(1)) return failEnd(run, 13);
    // Step 11.
    PlyMesh mesh;
    // Read ahead of undo_begin: a file with bad vertices is refused before the model is touched.
    if (const int32_t r = reader.readVertices(options.scale, &mesh, &number)) return refuse(run, r, number);
    // Step 12.
    if (interrupted(2)) return failEnd(run, 13);
    // Step 13.
    if (undo_begin(kCaption) != 0) return failEnd(run, 12);
    run.undoBegun = true;
    awSetDrawModeCur(1);
    run.drawMode = true;
    b0SetRedrawSuspend(1);
    run.suspended = true;
    int32_t cell = 0;
    if (blpMapLayers(&cell, 1) != 0 || cell == 0) return failEnd(run, 16);
    // Step 14.
    const bool faces = reader.header().faceCount > 0;
    if (faces)
        if (const int32_t r = reader.readFaces(&mesh, &number)) return refuse(run, r, number);
    reader.close();
    const int64_t n = mesh.vertexCount(), m = mesh.faceCount();
    std::vector<int32_t> slots;
    try {
        // One slot per face or point is enough, as long as each figure holds at least one of them.
        slots.assign(static_cast<size_t>(faces ? m : n), 0);
    } catch (const std::bad_alloc&) {
        return failEnd(run, 12);
    }
    // Step 15.
    const float* normals = options.useNormals == 1 && !mesh.normals.empty() ? mesh.normals.data() : nullptr;
    // A null pointer leaves the colours out, as it does the normals; point figures take no normals
    // at all.
    const uint32_t* colours = options.useColours == 1 && !mesh.colours.empty() ? mesh.colours.data() : nullptr;
    int32_t used = 0;
    if (faces) {
        const int32_t r = blpPolyfaceFigures(mesh.positions.data(), normals, colours, static_cast<int32_t>(n),
                                             mesh.faces.data(), static_cast<int32_t>(m), mesh.k, cell, slots.data(),
                                             static_cast<int32_t>(slots.size()), &used);
        if (r != 0) return failEnd(run, r == 14 ? 14 : 12);
    } else if (blpPointFigures(mesh.positions.data(), colours, static_cast<int32_t>(n), kPlyFigurePoints, cell,
                               slots.data(), static_cast<int32_t>(slots.size()), &used) != 0) {
        return failEnd(run, 16);
    }
    // A figure that could not be stored leaves its slot at 0.
    for (int32_t i = 0; i < used; ++i)
        if (slots[static_cast<size_t>(i)] == 0) g_incomplete = 1;
    // Step 16.
    if (interrupted(3)) return failEnd(run, 13);
    // Step 17.
    if (b0ShowInWindow(0, &cell, 1, 2) != 0) g_incomplete = 1;
    // Step 18.
    run.undoBegun = false;
    // The flag is dropped first, since an ended operation must not be aborted.
    undo_end_plain();
    run.restore();
    run.closeRest();
    if (bjInteractive(kBjPly) == 1) message(g_incomplete == 1 ? 4502 : 4501, 0);
    return 0;
}

}  // extern "C"

KV_LIBRARY_RESET(kvsxf_ply, 2, resetPly)
