// Import file choice, program folder and shared small helpers.
#include "forms/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "forms/figurehooks.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/services.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "kvsys/path.h"
#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "schedule/api.h"
#include "shell/api.h"
#include "toolkit.h"
#include "state.h"

namespace {

// Offers helpers that work independently of each other: choosing an import file, naming the
// program folder, comparing typed values, appending undo data, moving light options along with
// their light and finding the figure entry for a time. They share the forms state, which holds the
// capture target, and a table of optional services whose hooks are tested before use. Record
// numbers are mostly checked with exists before anything is read from them. Side steps that may
// fail, such as remembering a folder, save and restore azerr so that the caller does not see their
// errors.
struct ImportType {
    int32_t type;
    const char* extension;
    int32_t guidance;
};
// b1gfnm compares the last four characters of a path, so each extension must be four characters
// long, dot included. The third value is the guidance number shown while the user chooses.
constexpr ImportType kImportTypes[] = {
    {3, ".dxf", 2801},  {16, ".jwc", 2701}, {21, ".jww", 2501}, {25, ".mpx", 3201},
    {31, ".gds", 3401}, {32, ".stl", 3402}, {33, ".ply", 5701},
};
constexpr char kExchangeKey[] = "DXSERVER";
constexpr char kExchangeDefault[] = "..\\DX\\";
constexpr int32_t kLightTask = 103, kLight = 111;

// Folds just A to Z, so ".DXF" equals ".dxf" while other bytes must match exactly. Both pointers
// need n readable bytes.
bool sameLetters(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

using bx::CurrentDatabase;

bool exists(int32_t record) { return record > 0 && m_a4vc(record) == 1; }

// The first record of a relation list, 0 when none.
int32_t firstRelated(int32_t record, int32_t relation) {
    // One hit is asked for, so id holds the first related record; without a hit the result is 0.
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sf(record, relation, &id, 1, &n, &cursor);
    return n > 0 ? id : 0;
}

}  // namespace

void ckCaptureTarget(int32_t* window, void** buffer) {
    if (window) *window = kv::forms::formsState().capture.window;
    if (buffer) *buffer = kv::forms::formsState().capture.buffer;
}

extern "C" {

KV_EXPORT int32_t b1gfnm(int32_t type, char* path, int32_t capacity, int32_t* length) {
    if (length) *length = 0;
    const ImportType* kind = nullptr;
    for (const ImportType& t : kImportTypes)
        if (t.type == type) kind = &t;
    azmGuidePush();
    // The guidance line was pushed above, so each way out has to pop it once: refuse does so for
    // failures, the success branch below for itself.
    auto refuse = [&] {
        if (path && capacity > 0) path[0] = '\0';
        azmGuidePop();
        return kv::fail(1);
    };
    if (!kind || !path || capacity < 2) return refuse();
    azmGuideSetShow(kind->guidance);

    // The configured folder may take 259 characters, which leaves the last byte for the
    // terminator.
    char folder[260] = {};
    int32_t folderLength = 0;
    const FormsServices& sv = bxFormsServices();
    // A key without a value is not configured.
    if (kv::shell::api().configValue(kExchangeKey, static_cast<int32_t>(sizeof kExchangeKey - 1), folder, 259,
                                     &folderLength) != 0 ||
        folderLength <= 0)
        std::strcpy(folder, kExchangeDefault);
    else folder[folderLength] = '\0';
    folder[259] = '\0';

    // A file with the wrong ending shows error 2803 and opens the dialog again; a matching file or
    // a dialog that reports failure ends the loop.
    for (;;) {
        int32_t chosen = 0;
        if (!sv.openFileDialog || sv.openFileDialog(type, 0, folder, path, capacity, &chosen) != 0) return refuse();
        // The clamp keeps the terminator inside the buffer: with capacity 260 a reported 300
        // becomes 259. The length is then measured again, since a zero byte may end the path
        // earlier.
        chosen = std::clamp(chosen, 0, capacity - 1);
        path[chosen] = '\0';
        chosen = static_cast<int32_t>(strnlen(path, static_cast<size_t>(chosen)));
        // For type 3, "plan.DXF" has 8 characters and its last four match ".dxf".
        if (chosen >= 4 && sameLetters(path + chosen - 4, kind->extension, 4)) {
            int32_t separator = 0;
            const int32_t saved = azerr;
            // The path up to the separator is stored as the folder to start in next time. The
            // choice stands even if this fails, hence the restored azerr.
            if (m_aayen(path, chosen, &separator) == 0)
                kv::shell::api().setConfigValue(kExchangeKey, static_cast<int32_t>(sizeof kExchangeKey - 1), path,
                                                separator);
            azerr = saved;
            azmGuidePop();
            if (length) *length = chosen;
            return 0;
        }
        azmShowError("b1gfnm", 2803, 0);
    }
}

KV_EXPORT void b1ProgramFolder(char* buffer, int32_t capacity, int32_t* length) {
    std::string folder = kvsys::programPath(kvsys::programFolder());
    const int32_t measured = m_aalen(folder.c_str(), std::min<int32_t>(static_cast<int32_t>(folder.size()), 260));
    folder.resize(static_cast<size_t>(measured));
    // Callers can append a file name directly; a separator of either kind already at the end is
    // kept as it is.
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    const int32_t needed = static_cast<int32_t>(folder.size());
    if (!buffer || capacity < needed) {
        if (length) *length = measured;
        return;
    }
    std::memcpy(buffer, folder.data(), folder.size());
    // An exact fit has no terminator: "C:/prog/" fills capacity 8, and the zero byte is added from
    // 9 on.
    if (capacity > needed) buffer[needed] = '\0';
    if (length) *length = needed;
}

KV_EXPORT int32_t bxCompareValues(int32_t type, const void* a, int32_t lengthA, const void* b, int32_t lengthB) {
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // The type decides how many bytes are read: 4 for types 1 and 2, 8 for types 3 and 15. Copying
    // them out lets the values lie at any address. The two lengths matter just in the default
    // case.
    switch (type) {
    case 1: {
        int32_t x = 0, y = 0;
        std::memcpy(&x, a, 4), std::memcpy(&y, b, 4);
        return order(x, y);
    }
    case 2: {
        float x = 0, y = 0;
        std::memcpy(&x, a, 4), std::memcpy(&y, b, 4);
        return order(x, y);
    }
    case 3:
    case 15: {
        double x = 0, y = 0;
        std::memcpy(&x, a, 8), std::memcpy(&y, b, 8);
        // A NaN on either side gives 1, even when both are NaN, so such values do not compare as
        // equal.
        if (std::isnan(x) || std::isnan(y)) return 1;
        return order(x, y);
    }
    default: {
        // The common part decides first, then the length: "AB" against "ABC" is equal over 2 bytes
        // and gives -1. Negative lengths count as an empty common part.
        const int32_t shorter = std::max(std::min(lengthA, lengthB), 0);
        const int c = shorter > 0 ? std::memcmp(a, b, static_cast<size_t>(shorter)) : 0;
        if (c != 0) return c < 0 ? -1 : 1;
        return order(lengthA, lengthB);
    }
    }
}

KV_EXPORT void b1SlotFile(int32_t slot, char* buffer, int32_t capacity, int32_t* file) {
    if (file) *file = 0;
    const FormsServices& sv = bxFormsServices();
    const int32_t slots = sv.slotCount ? sv.slotCount() : 0;
    // The name arrives in a local array first, so a buffer that is too small receives no part of
    // it.
    char name[261] = {};
    int32_t length = 0, open = 0;
    if (buffer && slot >= 1 && slot <= slots && sv.slotFile && sv.slotFile(slot, name, 260, &length, &open) == 1 &&
        length >= 0 && length <= 260 && length < capacity) {
        std::memcpy(buffer, name, static_cast<size_t>(length));
        buffer[length] = '\0';
        if (file) *file = open;
        return;
    }
    // Without a name the buffer gets a single blank and no terminator, and file stays 0.
    if (buffer && capacity >= 1) buffer[0] = ' ';
}

KV_EXPORT int32_t b1UndoJournalDb(void) {
    int32_t db = 0, recording = 0, step = 0;
    if (const auto journal = bxFormsServices().undoJournal) journal(&db, &recording, &step);
    return recording > 0 ? db : 0;
}

KV_EXPORT int32_t b1UndoAddData(const int32_t* words, int32_t count) {
    int32_t db = 0, recording = 0, step = 0;
    if (const auto journal = bxFormsServices().undoJournal) journal(&db, &recording, &step);
    // No recording, or no open step, is a normal state in which there is nothing to note, so the
    // result is 0. Recording without a database is an error.
    if (recording <= 0) return 0;
    if (db == 0) return kv::fail(1);
    if (step == 0) return 0;
    count = words ? std::max(count, 0) : 0;
    // The step is a record of the journal's database, so this comes before the first record call.
    CurrentDatabase current(db);
    if (!exists(step)) return 0;
    // Entry 7 of the step names its data record, which is created when the first block arrives.
    int32_t data = m_a4gd(step, 7);
    if (!exists(data)) {
        if (m_a4cd(&data) != 0 || data == 0) return kv::fail(2);
        m_a4pd(step, 7, data);
    }
    // Each block is its count followed by its words. With 10 words present and a count of 3, the
    // count goes to 11 and the words to 12 through 14. Null words append a block with count 0.
    const int32_t end = m_a4gdsz(data);
    m_a4pd(data, end + 1, count);
    if (count > 0) m_a4pdn(data, end + 2, count, words);
    return 0;
}

// Takes a light or one of its options; from an option it first goes to the light through relation
// 5. It then gathers the light's options, reads where the light stands now and moves each option
// there, carrying its aim along.
KV_EXPORT void ckLightTaskFollow(int32_t record) {
    if (!exists(record)) return;
    if (m_a4gci2(record) == kLightTask) {
        record = firstRelated(record, 5);
        if (!exists(record)) return;
    }
    // A stream of the light, or of an option, read in the work frame.
    const auto read = [&](int32_t figure, double* words, int32_t* length) {
        int32_t frame = 0, savedFrame = 0, savedAttributes = 0;
        a7GetWorkFrame(&frame);
        // The read frame is shared state, so it is saved here and put back after the read,
        // whatever the read returned.
        a7GetReadFrame(&savedFrame, &savedAttributes);
        a7SetReadFrame(frame, 0);
        int32_t status = 0;
        const int32_t saved = azerr;
        const int32_t r = kv::forms::figureHooks().readFigure(figure, words, 100, length, &status);
        azerr = saved;
        a7SetReadFrame(savedFrame, savedAttributes);
        return r;
    };
    // The options that hold the light by relation, then those its element
    // record's figure versions hold: a stored option names the light it
    // wraps only by its element word.
    std::vector<int32_t> options;
    int32_t owner = 0, cursor = 0;
    do {
        int32_t task = 0, n = 0;
        m_a4sf(record, 0, &task, 1, &n, &cursor);
        if (n < 1) break;
        // In this loop continue still tests the cursor, so skipping a record cannot restart a
        // finished search.
        if (!exists(task)) continue;
        if (m_a4gci2(task) == kLightTask) options.push_back(task);
        // The holders are walked one step only: relation 0 may lead back.
        else if (owner == 0 && m_a4gcc(task) == 2) owner = task;
    } while (cursor != 0);
    if (owner > 0) {
        int32_t ids[100] = {}, n = 0;
        cursor = 0;
        do {
            b4SearchRel(owner, 5, ids, 100, &n, &cursor);
            for (int32_t k = 0; k < n; ++k) {
                const int32_t option = ids[k];
                // An option already found by relation is skipped, so it is listed and moved once.
                if (!exists(option) || m_a4gci2(option) != kLightTask ||
                    std::find(options.begin(), options.end(), option) != options.end())
                    continue;
                double head[100] = {};
                int32_t length = 0;
                int16_t code = 0;
                // Two words are needed: the first carries the code in its lowest 16 bits, the
                // second names the light in its low integer.
                if (read(option, head, &length) != 0 || length < 2) continue;
                std::memcpy(&code, head, 2);
                if (code == kLightTask && kv::db::lowInt(&head[1]) == record) options.push_back(option);
            }
        } while (cursor != 0 && n > 0);
    }
    if (options.empty()) return;
    double figure[100] = {};
    int32_t length = 0;
    int16_t code = 0;
    // Four words are the least that hold the code and the three coordinates.
    if (read(record, figure, &length) != 0 || length < 4) return;
    std::memcpy(&code, figure, 2);
    if (code != kLight) return;
    const double light[3] = {figure[1], figure[2], figure[3]};
    for (const int32_t task : options) {
        double position[3] = {}, aim[3] = {};
        if (kv::schedule::api().lightTaskGet(task, position, aim) != 0) continue;
        // The aim moves by the same distance as the position, so the direction is kept. With
        // position x 0, aim x 2 and the light at x 5, the aim becomes 7 and the position 5. The
        // aim has to be changed first, because the distance is taken from the old position.
        for (int i = 0; i < 3; ++i) aim[i] += light[i] - position[i], position[i] = light[i];
        kv::schedule::api().lightTaskPut(task, position, aim);
    }
}
KV_EXPORT void cjShiftLightOptions(int32_t record) { ckLightTaskFollow(record); }

KV_EXPORT void ckFigureAtTime(int32_t element, int32_t t, int32_t mode, int32_t* record, int32_t* fromTime,
                              int32_t* toTime) {
    *record = 0;
    if (!exists(element) || m_a4gci1(element) != 1) return;
    int32_t set = 0, cursor = 0;
    do {
        int32_t r = 0, n = 0;
        m_a4sf(element, 0, &r, 1, &n, &cursor);
        // A related record of another kind ends the search with no result rather than being passed
        // over.
        if (n < 1 || !exists(r) || m_a4gcc(r) != 10) return;
        if (m_a4gci1(r) == 2) set = r;
    } while (set == 0 && cursor != 0);
    if (set == 0) return;

    bool held = false;
    int32_t result[6] = {};
    const int32_t size = m_a4gdsz(set);
    // Entries are six words each: start time, end time and, in the last, a link to the figure.
    // Sixty words are read at a time, so ten whole entries fit and none is split between reads; an
    // incomplete entry at the end is ignored.
    int32_t entries[60];
    for (int32_t first = 1; first + 5 <= size; first += 60) {
        int32_t got = 0;
        m_a4gdn(set, first, std::min(60, size - first + 1), entries, &got);
        bool stop = false;
        for (int32_t at = 0; at + 6 <= got && !stop; at += 6) {
            const int32_t* e = entries + at;
            // The next entry starts after t, so the one already held stays the answer.
            if (held && t < e[0]) {
                stop = true;
                break;
            }
            int32_t named = 0, count = 0, linkCursor = 0;
            // The link is resolved to a record number, which replaces it in the copy and becomes
            // the result. Entries that lead to no usable option are passed over.
            if (e[5] != 0) m_a4sfd(set, e[5], &named, 1, &count, &linkCursor);
            if (count < 1 || !exists(named) || m_a4gci2(named) != kLightTask || m_a4gd(named, 6) == 0) continue;
            int32_t chosen[6];
            std::copy(e, e + 6, chosen);
            chosen[5] = named;
            // Mode 0 takes the first usable entry whatever t is. Otherwise, with spans 0 to 10 and
            // 12 to 20, t = 11 keeps the first, which ended before it, and t = 15 takes the
            // second. t = 12 still gives the first, as a start equal to t does not replace an
            // entry already held.
            if (mode == 0) {
                std::copy(chosen, chosen + 6, result), held = true, stop = true;
            } else if (e[1] < t) {
                std::copy(chosen, chosen + 6, result), held = true;
            } else if (e[0] < t) {
                std::copy(chosen, chosen + 6, result), held = true, stop = true;
            } else {
                if (!held) std::copy(chosen, chosen + 6, result), held = true;
                stop = true;
            }
        }
        if (stop) break;
    }
    // The record is already 0 here, and the two times are left untouched.
    if (!held) return;
    *record = result[5];
    if (fromTime) *fromTime = result[0];
    if (toTime) *toTime = result[1];
}

KV_EXPORT void ckSetCaptureTarget(int32_t window, void* buffer) {
    // The buffer's address is stored as given, with no copy made, so it must stay valid for as
    // long as ckCaptureTarget may hand it out.
    kv::forms::formsState().capture.window = window;
    kv::forms::formsState().capture.buffer = buffer;
}

}  // extern "C"
