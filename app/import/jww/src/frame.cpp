// The importers' shared frame: switches, SXF typed switches, target kind,
// prefix fields and the free-prefix finders.
#include "jww/frame.h"

#include <cstdio>
#include <cstring>

#include "db/kindstate.h"
#include "forms/messages.h"
#include "hlwa4/namedset.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/log.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "jww/options.h"
#include "kvsys/debugout.h"
#include "reader.h"
#include "shell/script.h"
#include "view/table.h"
#include "window/modal.h"

namespace {

constexpr int32_t kSheet = 1;
constexpr int32_t kModel = 3;
// Both the first capacity and the growth step of readLayers: a list of 25000 ids is read with room
// for 10000, then 20000, then 30000.
constexpr int32_t kBatch = 10000;
constexpr int32_t kLastNumber = 99999;
constexpr int32_t kNameRoom = 128;

// What one importer keeps between calls. The two prefix fields hold 40 bytes and a terminator, and
// bjModelPrefix and bjSheetPrefix hand out pointers straight into them, so their size is part of
// the interface.
struct ImporterFrame {
    int32_t interactive = 1;
    int32_t target = kModel;
    char model[41] = {};
    char sheet[41] = {};
};

struct SxfSwitch {
    int32_t type;
    int32_t start;
};
// The types have gaps, so a type is looked up by sxfIndex and its position here is also its
// position in FrameState::sxf. A new row needs nothing else, because the count and the start
// values are taken from this table.
constexpr SxfSwitch kSxfSwitches[] = {{0, 1}, {1, 0}, {3, 1}, {4, 0}, {5, 0}, {11, 0}, {12, 1}, {13, 0}, {14, 0}};
constexpr int kSxfCount = sizeof kSxfSwitches / sizeof kSxfSwitches[0];

struct FrameState {
    ImporterFrame importers[kBjImporters];
    int32_t sxf[kSxfCount];
    int32_t gdsClass = 0;
    kv::jww::MessageSink sink = nullptr;
    int32_t reports = 0;
    FrameState()
    {
        for (int i = 0; i < kSxfCount; ++i) sxf[i] = kSxfSwitches[i].start;
    }
};
FrameState gFrame;

void resetFrame()
{
    // Assigning a fresh state also drops the message sink and sets the report count and the GDS
    // class to 0. The object itself stays in place, so pointers handed out earlier still point at
    // the fields, which are now empty.
    gFrame = FrameState{};
    kv::jww::resetReader();
    bjwOptionsReset();
}

ImporterFrame* frameOf(int32_t importer)
{
    return importer >= 0 && importer < kBjImporters ? &gFrame.importers[importer] : nullptr;
}

int sxfIndex(int32_t type)
{
    for (int i = 0; i < kSxfCount; ++i)
        if (kSxfSwitches[i].type == type) return i;
    return -1;
}

void getSwitch(int32_t importer, int32_t* on)
{
    if (on) *on = gFrame.importers[importer].interactive;
}

// The ids of the kind's whole layer list, in a work buffer of the caller's
// level: a batch more and a fresh read while the list does not fit.
int32_t readLayers(int32_t kind, int32_t** ids, int32_t* count)
{
    int32_t capacity = kBatch;
    if (m_adgwbl(capacity, ids) != 0) return 14;
    for (;;) {
        // Each round reads from the beginning again, so the ids of the round before are thrown
        // away and none can appear twice.
        int32_t cursor = 0;
        *count = 0;
        bzPutNextData(kind, *ids, capacity, count, &cursor);
        if (cursor == 0) return 0;
        // This call needs the capacity the buffer was requested with, so it has to come before the
        // capacity grows.
        m_adfwb(capacity);
        capacity += kBatch;
        if (m_adgwbl(capacity, ids) != 0) return 14;
    }
}

bool beginsWith(int32_t record, const char* prefix)
{
    char name[kNameRoom + 1] = {};
    int32_t length = 0;
    m_a5inqs(record, name, kNameRoom, &length);
    const auto n = static_cast<int32_t>(std::strlen(prefix));
    // The bytes are compared without regard to what follows: "ST1" matches "ST1_A" and also
    // "ST12". Callers that want whole numbers put the separator into the prefix.
    return length >= n && std::memcmp(name, prefix, static_cast<size_t>(n)) == 0;
}

bool anyBeginsWith(const int32_t* ids, int32_t count, const char* prefix)
{
    for (int32_t i = 0; i < count; ++i)
        if (beginsWith(ids[i], prefix)) return true;
    return false;
}

bool classExists(const char* name)
{
    int32_t id = 0;
    kv::parts::api().abFindClass(name, static_cast<int32_t>(std::strlen(name)), &id);
    // The id alone decides; it starts at 0 and the status of the search is not looked at.
    return id != 0;
}

bool modelGroupNamed(const char* name)
{
    int32_t id = 0;
    b0ggni(kModel, name, static_cast<int32_t>(std::strlen(name)), &id);
    return id != 0;
}

void put(char* field, const char* text) { std::snprintf(field, 41, "%s", text); }

void clearFields(ImporterFrame& f)
{
    std::memset(f.model, 0, sizeof f.model);
    std::memset(f.sheet, 0, sizeof f.sheet);
}

// MPX, GDSII and PLY: the model name taken by no model group and no class;
// on a sheet the class "ST<prefix>%d" free and no sheet layer beginning with
// "ST%d", the sheet list read afresh for every number.
int32_t findNumbered(int32_t importer, const char* prefix)
{
    ImporterFrame& f = gFrame.importers[importer];
    clearFields(f);
    kv::WorkLevel level("bjmclr1");
    char name[41], sheet[41];
    for (int32_t n = 1; n <= kLastNumber; ++n) {
        if (f.target == kSheet) {
            std::snprintf(name, sizeof name, "ST%s%d", prefix, n);
            std::snprintf(sheet, sizeof sheet, "ST%d", n);
            // The class is tested first because that is one lookup, while the sheet test reads the
            // whole layer list.
            if (classExists(name)) continue;
            bool taken = false;
            {
                // A level of its own for each number ends with this block, so the list buffers of
                // many tried numbers do not pile up in the outer level.
                kv::WorkLevel pass("bjmclr1p");
                int32_t* ids = nullptr;
                int32_t count = 0;
                if (readLayers(kSheet, &ids, &count) != 0) return 14;
                taken = anyBeginsWith(ids, count, sheet);
            }
            if (taken) continue;
            put(f.model, name);
            put(f.sheet, sheet);
            return 0;
        }
        // For a model just the model field is filled; the sheet field stays empty from
        // clearFields.
        std::snprintf(name, sizeof name, "%s%d", prefix, n);
        if (modelGroupNamed(name) || classExists(name)) continue;
        put(f.model, name);
        return 0;
    }
    // The same 14 stands for a failed list read and for running out of numbers, so a caller cannot
    // tell the two apart.
    return 14;
}

}  // namespace

KV_LIBRARY_RESET(kvjww, 12, resetFrame)

namespace kv::jww {

void setMessageSink(MessageSink sink) { gFrame.sink = sink; }

int32_t reportCount() { return gFrame.reports; }

void report(int32_t importer, const char* text)
{
    // Counted before the message goes anywhere, even to a sink: Import::fail compares this count
    // with its value at the start to learn whether the user has already been told something.
    ++gFrame.reports;
    if (gFrame.sink) {
        gFrame.sink(text);
        return;
    }
    // Exactly 1 means interactive. Any other value, and the 0 that bjInteractive gives for an
    // unknown importer, sends the text to the log, so a batch run is not stopped by a box.
    if (bjInteractive(importer) == 1) {
        // A test script sees the box as it sees the catalogue's messages.
        if (b1Trace()) kvsys::debugOutput(std::string("box ") + text + "\n");
        int32_t answer = 0;
        myMessageBox(text, -1, 1, 1, 1, &answer);
    } else {
        m_azLogOut(text);
    }
}

void report(int32_t importer, const char* routine, int32_t number, int32_t value, const char* text)
{
    ++gFrame.reports;
    if (gFrame.sink) {
        gFrame.sink(text);
        return;
    }
    if (bjInteractive(importer) != 1) {
        m_azLogOut(text);
        return;
    }
    if (b1Trace())
        kvsys::debugOutput("message " + std::string(routine) + " " + std::to_string(number) + " " +
                           std::to_string(value) + "\n");
    // The box is found by routine and number; the text passed in serves the sink and the log, so
    // both have to be kept in step with the catalogue.
    azmShowError(routine, number, value);
}

}  // namespace kv::jww

extern "C" {

void bjcInteractiveGet(int32_t* on) { getSwitch(kBjJwc, on); }
void bjcInteractiveSet(int32_t on) { gFrame.importers[kBjJwc].interactive = on; }
void bjwInteractiveGet(int32_t* on) { getSwitch(kBjJww, on); }
void bjwInteractiveSet(int32_t on) { gFrame.importers[kBjJww].interactive = on; }
void bjmInteractiveGet(int32_t* on) { getSwitch(kBjMpx, on); }
void bjmInteractiveSet(int32_t on) { gFrame.importers[kBjMpx].interactive = on; }
void blInteractiveGet(int32_t* on) { getSwitch(kBjGds, on); }
void blInteractiveSet(int32_t on) { gFrame.importers[kBjGds].interactive = on; }
void blpInteractiveGet(int32_t* on) { getSwitch(kBjPly, on); }
void blpInteractiveSet(int32_t on) { gFrame.importers[kBjPly].interactive = on; }

int32_t bjInteractive(int32_t importer)
{
    const ImporterFrame* f = frameOf(importer);
    return f ? f->interactive : 0;
}

int32_t bkOptionGet(int32_t type, int32_t* value)
{
    const int i = sxfIndex(type);
    // An unknown type or a null pointer gives 1 and leaves the caller's value as it was.
    if (i < 0 || !value) return 1;
    *value = gFrame.sxf[i];
    return 0;
}

int32_t bkOptionSet(int32_t type, int32_t value)
{
    const int i = sxfIndex(type);
    if (i < 0) return 1;
    gFrame.sxf[i] = value;
    return 0;
}

void bkOptionReset(void)
{
    // Puts back the switches alone; the importers' targets, prefixes and the sink stay, unlike in
    // resetFrame.
    for (int i = 0; i < kSxfCount; ++i) gFrame.sxf[i] = kSxfSwitches[i].start;
}

int32_t bjTargetKind(void)
{
    int32_t window = 0, kind = 0;
    awGetCurWin(&window);
    if (window > 0) awGetWinKind(window, &kind);
    // Anything but a window of kind 1 counts as a model, including the case of no current window,
    // where kind stays 0.
    return kind == 1 ? kSheet : kModel;
}

void bjSetImportTarget(int32_t importer, int32_t kind)
{
    if (ImporterFrame* f = frameOf(importer)) f->target = kind;
}

int32_t bjImportTarget(int32_t importer)
{
    const ImporterFrame* f = frameOf(importer);
    // The 0 for an unknown importer is neither the sheet value 1 nor the model value 3, so it
    // matches no target.
    return f ? f->target : 0;
}

char* bjModelPrefix(int32_t importer)
{
    ImporterFrame* f = frameOf(importer);
    // The live field, not a copy: the importer's next search for a free prefix clears it first. A
    // caller that needs the name longer copies it, as Import::run does.
    return f ? f->model : nullptr;
}

char* bjSheetPrefix(int32_t importer)
{
    ImporterFrame* f = frameOf(importer);
    return f ? f->sheet : nullptr;
}

int32_t* blGdsClass(void) { return &gFrame.gdsClass; }

int32_t bjclr1(void)
{
    ImporterFrame& f = gFrame.importers[kBjJwc];
    clearFields(f);
    if (f.target != kSheet) {
        int32_t length = 0;
        double height = 0, level = 0;
        B0GDGK(kModel, "JWC", 3, f.model, 41, &length, &height, &level);
        // The reported length is held within 0 to 40 so that the terminator lands inside the
        // 41-byte field.
        f.model[length < 0 ? 0 : (length > 40 ? 40 : length)] = 0;
        return 0;
    }
    kv::WorkLevel level("bjclr1");
    int32_t* ids = nullptr;
    int32_t count = 0;
    // Read once for all numbers, since nothing in the loop changes the list.
    if (readLayers(kSheet, &ids, &count) != 0) return 14;
    char sheet[41];
    for (int32_t n = 1; n <= kLastNumber; ++n) {
        std::snprintf(sheet, sizeof sheet, "ST%d_", n);
        if (anyBeginsWith(ids, count, sheet)) continue;
        put(f.sheet, sheet);
        return 0;
    }
    return 14;
}

int32_t bjwclr1(void)
{
    ImporterFrame& f = gFrame.importers[kBjJww];
    clearFields(f);
    const bool onSheet = f.target == kSheet;
    // The parts slot is left switched on return. Import::run therefore notes the old slot before
    // calling this, and its restore puts it back.
    kv::parts::api().abSetDbSlot(onSheet ? 4 : 1);
    kv::WorkLevel level("bjwclr1");
    int32_t* ids = nullptr;
    int32_t count = 0;
    if (onSheet) {
        if (readLayers(kSheet, &ids, &count) != 0) return 14;
    } else {
        const int32_t groups = b0ModelGroupCount();
        // At least one element is requested, so a model without groups still gets a buffer; count
        // stays 0 and the loop over the groups does nothing.
        if (m_adgwbl(groups > 0 ? groups : 1, &ids) != 0) return 14;
        int32_t cursor = 0;
        if (groups > 0) b0GroupListNext(kModel, ids, groups, &count, &cursor);
    }
    char name[41], sheet[41];
    for (int32_t n = 1; n <= kLastNumber; ++n) {
        std::snprintf(name, sizeof name, "JWW%d", n);
        if (classExists(name)) continue;
        if (onSheet) {
            // The underscore closes the number: "ST1_" does not match a layer "ST12_A", so number
            // 1 stays free beside number 12.
            std::snprintf(sheet, sizeof sheet, "ST%d_", n);
            if (anyBeginsWith(ids, count, sheet)) continue;
            put(f.model, name);
            put(f.sheet, sheet);
            return 0;
        }
        bool taken = false;
        const auto plen = static_cast<int32_t>(std::strlen(name));
        for (int32_t i = 0; i < count && !taken; ++i) {
            char group[kNameRoom + 1] = {};
            int32_t length = 0;
            b0ModelGroupName(ids[i], group, kNameRoom, &length);
            // Here no separator closes the number, so a group "JWW12" also takes number 1, as it
            // begins with "JWW1". A number is free when no group name at all begins with it.
            taken = length >= plen && std::memcmp(group, name, static_cast<size_t>(plen)) == 0;
        }
        if (taken) continue;
        put(f.model, name);
        return 0;
    }
    return 14;
}

int32_t bjmclr1(void) { return findNumbered(kBjMpx, "MPX"); }

int32_t blclr1(void)
{
    gFrame.gdsClass = 0;
    return findNumbered(kBjGds, "GDS");
}

int32_t blpclr1(void) { return findNumbered(kBjPly, "PLY"); }

}  // extern "C"
