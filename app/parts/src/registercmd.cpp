// Registering elements of the drawing as internal parts, in the four modes
// of the parts program and the edit command.
//
// Invariants
//  - Every way out rolls back an operation still open, shows the part's
//    picture again (abHiddenPart 1) and makes the database current before
//    the command current again.
//  - A refused overwrite leaves the part as it was: the containment check
//    runs before the old content is deleted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/delete.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "parts/command.h"
#include "parts/content.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/pictures.h"
#include "parts/regdialog.h"
#include "parts/register.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

constexpr const char* kRoutine = "abycrt";
// Capacity of each work buffer, keys and list. It also caps the keys taken from the caller in mode
// 3 and is the limit handed to the selection.
constexpr int32_t kWords = 300000;
// What an overwrite deletes of the old part, in this order: its picture
// (メニューIMG), its menu records (メニュー), its box figure and its frame
// records.
constexpr int32_t kOldContent[] = {40, 32, 13, 30};

int32_t realSelect(int32_t* keys, int32_t capacity, int32_t* count)
{
    int32_t source = 0, event = 0;
    return abysen(&source, &event, 1, keys, capacity, count);
}

// The limits 80 and 30 must fit the caller's buffers; abycrt passes 80 characters for both class
// and name, and cuts the name to 24 afterwards.
int32_t realDialog(const int32_t* keys, int32_t count, double* frame, char* cls, int32_t* clsLength, char* name,
                   int32_t* nameLength)
{
    int32_t window = 0, event = 0;
    return abRegisterDialog(keys, count, frame, cls, 80, clsLength, name, 30, nameLength, &window, &event);
}

int32_t realFrame(double* frame, int32_t* window, int32_t* event)
{
    double point[3] = {};
    return abPickBaseFrame(frame, window, event, point);
}

// Filled by position, so the order here must follow the fields of RegisterHooks.
const kv::parts::RegisterHooks kRealHooks{&ABYINH, &realSelect, &realDialog, &realFrame};
kv::parts::RegisterHooks gHooks = kRealHooks;
void resetHooks() { gHooks = kRealHooks; }

void clearCurrent()
{
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    abCurrentPart = 0;
    abCurrentPartKind = 0;
}

// Whether a selected element places the part, directly or through nested
// placements.
bool placesItself(int32_t part, const int32_t* keys, int32_t count, int32_t* list)
{
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        // list is scratch space, overwritten for each key; the search covers just the n entries of
        // this key.
        abCollectLinked(keys[i], kWords, list, &n);
        if (std::find(list, list + n, part) != list + n) return true;
    }
    return false;
}

// Takes the first record of a relation again and again until none is left, then moves to the next
// relation. With two records under 32 the count goes 2, 1, 0 before 13 is looked at. Needs an open
// undo step, since a failure midway leaves part of the content already deleted.
int32_t deleteOldContent(int32_t part)
{
    for (const int32_t relation : kOldContent) {
        for (int guard = 0; guard < 1000 && m_a4sfn(part, relation) > 0; ++guard) {
            const int32_t r = m_a4sf1(part, relation);
            if (b4DeleteTree(&r, 1) != 0) return kv::fail(150);
            // A delete that reports success but leaves the same record in first place would
            // otherwise be repeated on it.
            if (m_a4sfn(part, relation) > 0 && m_a4sf1(part, relation) == r) return kv::fail(150);
        }
    }
    return 0;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_register, 10, resetHooks)

namespace kv::parts {
// The table is copied, so the caller's need not outlive the call; null restores the real hooks.
void setRegisterHooks(const RegisterHooks* hooks) { gHooks = hooks ? *hooks : kRealHooks; }
}  // namespace kv::parts

extern "C" {

// Modes 1 and 2 ask for the name first, then the elements, then the base frame. Mode 3 takes the
// elements from given and mode 4 asks for them; both get class, name and frame from the dialog.
// partOut is written only after a success that also ends the command, so the caller must set it
// beforehand.
int32_t abycrt(int32_t mode, const int32_t* given, int32_t givenCount, int32_t* partOut)
{
    // Nothing has been taken or changed yet, so this return needs no finish.
    if (mode < 1 || mode > 4) return kv::fail(1);
    kv::parts::ReadFrameScope readFrame;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    kv::WorkLevel level(kRoutine);
    int32_t before = 0;
    m_a2qvcb(&before);
    const int32_t slot = abGetDbSlot();
    // Read before abSetPartsKind below can change it; kind 2 on entry ends the command after one
    // registration.
    const int32_t kindBefore = abGetPartsKind();
    abSelectDbSlot(slot);
    int32_t* keys = nullptr;
    int32_t* list = nullptr;
    // True exactly while the registration's undo step is open. Each place that ends the step
    // itself must clear it, or finish would abort a step that is already closed.
    bool open = false;
    // From here on every return goes through finish. It captures by reference and so sees the
    // current state of open. The rollback comes first, while the command's database is still
    // current.
    auto finish = [&](int32_t status) {
        if (open) undo_abort();
        open = false;
        abHiddenPart = 1;
        azmGuideSet(777);
        if (mode == 1) bxCloseWindow(15);
        abCloseInputWindows();
        readFrame.restore();
        mySetCursorShape(cursor);
        int32_t previous = 0;
        m_a2xvcb(before, &previous);
        // Set last, so that no cleanup call above can leave its own value in azerr.
        azerr = status;
        return status;
    };
    if (m_adgwbi(kWords, &keys) != 0 || m_adgwbi(kWords, &list) != 0) return finish(106);
    const bool named = mode == 1 || mode == 2;
    if (named) {
        const PartsDirCache* c = kv::parts::dirCache(1, slot);
        if (c == nullptr || c->openItem == 0) {
            int32_t cls = 0;
            const char* first = "分類1";
            const int32_t length = static_cast<int32_t>(std::strlen(first));
            if (abFindClass(first, length, &cls) != 0 || cls == 0) {
                // This class gets an undo step of its own, closed before the registration starts,
                // so it stays even if the registration is rolled back.
                undo_begin("部品分類生成");
                const int32_t r = abFindOrAddClass(first, length, slot, &cls);
                if (r != 0) {
                    // open is still false here, so finish would not roll this step back.
                    undo_abort();
                    return finish(r);
                }
                undo_end_plain();
            }
            abOpenItemInSlot(1, cls, slot);
        }
        abSetPartsKind(1);
        if (const int32_t r = abShowPartsList(3, 1); r != 0) {
            b1Report(kRoutine, 10001, r);
            return finish(r);
        }
    }
    int32_t part = 0;
    // Each pass registers one part. A continue starts over with a blank name and a new selection;
    // mode 3 has no user to ask and leaves within its first pass.
    for (;;) {
        char name[80];
        // Blank padded without a terminator, so the length must travel with the name.
        std::memset(name, ' ', sizeof name);
        int32_t nameLength = 0, count = 0;
        double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        if (named) {
            readFrame.restore();
            azmGuideSet(800);
            int32_t flag = 0;
            const int32_t r = gHooks.nameInput(name, 24, &flag, &nameLength);
            // Above 100 is an error, reported and returned; any other nonzero value is the user
            // ending the command, which returns 0. The selection hook is read the same way.
            if (r > 100) {
                b1Report(kRoutine, 10001, r);
                return finish(r);
            }
            nameLength = kv::parts::trimmedLength(name, std::min(nameLength, 24));
            if (r != 0 || nameLength == 0) return finish(0);
            // Opened before the name is registered, so ending later in the pass also takes back a
            // new name.
            undo_begin("部品登録");
            open = true;
        } else {
            if (mode == 3) {
                count = std::min(givenCount, kWords);
                for (int32_t i = 0; i < count; ++i) keys[i] = m_a4gokk(given[i]);
                // Keys that m_a4gokk turned into 0 drop out and the rest keep their order: 7, 0, 9
                // becomes 7, 9 with count 2.
                count = static_cast<int32_t>(std::remove(keys, keys + count, 0) - keys);
                abFilterSelection(keys, count, &count);
                if (count == 0) return finish(0);
            } else {
                azmGuideSet(806);
                // A negated key hides that part's picture during the selection, and 1 shows it
                // again.
                abHiddenPart = abCurrentPart != 0 ? -abCurrentPart : 1;
                const int32_t r = gHooks.select(keys, kWords, &count);
                abHiddenPart = 1;
                if (r > 100) {
                    b1Report(kRoutine, 10005, r);
                    return finish(r);
                }
                if (r != 0) return finish(0);
                abFilterSelection(keys, count, &count);
                if (count == 0) continue;
            }
            char cls[80];
            std::memset(cls, ' ', sizeof cls);
            int32_t clsLength = 0;
            if (gHooks.dialog(keys, count, frame, cls, &clsLength, name, &nameLength) != 0) return finish(140);
            nameLength = kv::parts::trimmedLength(name, std::min(nameLength, 24));
            clsLength = kv::parts::trimmedLength(cls, std::min(clsLength, 80));
            // Opened after the dialog, so a cancelled dialog has nothing to roll back, but before
            // the class, so an added class goes with the rest.
            undo_begin("部品化");
            open = true;
            int32_t classId = 0;
            if (const int32_t r = abFindOrAddClass(cls, clsLength, slot, &classId); r != 0) return finish(r);
            abOpenItemInSlot(1, classId, slot);
        }
        // The part: an existing one is overwritten unless parametric.
        part = 0;
        bool overwrite = false;
        if (abFindName(name, nameLength, &part) == 0 && part != 0) {
            if (abIsParametricPart(part) == 1) {
                b1Report(kRoutine, 6, 0);
                // continue does not pass through finish, so the step is closed here by hand; this
                // also takes back a class added in this pass.
                undo_abort();
                open = false;
                if (mode == 3) return finish(0);
                continue;
            }
            overwrite = true;
        } else {
            if (abRegisterName(name, nameLength, &part) != 0 || part == 0) {
                b1Report(kRoutine, 10003, 0);
                return finish(104);
            }
            // The fallback to 1 keeps a failure from being returned as 0 when azerr was not set.
            if (abSelectPart(part) != 0) return finish(azerr != 0 ? azerr : 1);
            if (named) abShowPartsList(-3, 1);
        }
        abCurrentPart = part;
        if (named) {
            // Asks again while the filter leaves nothing. The name is kept meanwhile, and ending
            // here rolls it back if it was new.
            for (;;) {
                azmGuideSet(806);
                abHiddenPart = -part;
                const int32_t r = gHooks.select(keys, kWords, &count);
                abHiddenPart = 1;
                if (r > 100) {
                    b1Report(kRoutine, 10005, r);
                    return finish(r);
                }
                if (r != 0) return finish(0);
                abFilterSelection(keys, count, &count);
                if (count > 0) break;
            }
        }
        if (overwrite) {
            int32_t refusal = 0, value = 0;
            // A part that held its own placement would contain itself. If element 2 of 3 leads to
            // the part, the refusal is 10017, mode 3 returns 150 and the other modes ask anew.
            if (placesItself(part, keys, count, list)) {
                refusal = 10017;
            } else if (abIsPartUsed(part, 0) == 1) {
                // Placements already hold the part: each element must give its points.
                for (int32_t i = 0; i < count && refusal == 0; ++i) {
                    if (kv::materials::api().apcpts(keys[i], 0) == 1) refusal = 21017, value = 1;
                }
            }
            if (refusal != 0) {
                b1Report(kRoutine, refusal, value);
                undo_abort();
                open = false;
                if (mode == 3) return finish(150);
                continue;
            }
        }
        if (overwrite) {
            if (deleteOldContent(part) != 0) {
                b1Report(kRoutine, 10004, azerr);
                return finish(150);
            }
        }
        if (named) {
            int32_t window = 0, event = 0;
            abHiddenPart = -part;
            const int32_t r = gHooks.baseFrame(frame, &window, &event);
            abHiddenPart = 1;
            if (r != 0) {
                b1Report(kRoutine, 10006, r);
                return finish(105);
            }
            // Status 0 also covers a user who ended the input, so window and event decide. The old
            // content is already deleted at this point; the rollback in finish brings it back.
            if (window > 0 || event == 999 || event == kEvRightDown) return finish(0);
        }
        azmGuideSetShow(776);
        mySetCursorShape(1);
        if (const int32_t r = abycrz(part, mode == 2 ? 2 : 1, keys, count, frame); r != 0) {
            b1Report(kRoutine, r == 13 ? 10026 : 10004, r);
            return finish(r);
        }
        // Only an overwritten part can already have placements to redraw. A failure here is
        // reported, but the registration stands.
        if (overwrite) {
            if (const int32_t r = abRedisplayPart(part); r != 0) b1Report(kRoutine, 10007, r);
            awRedrawAllA();
        }
        undo_end_plain();
        open = false;
        mySetCursorShape(cursor);
        // Without this, mode 4 would hide the part just registered during its next selection.
        clearCurrent();
        if (named) abShowPartsList(-3, 1);
        // Otherwise the loop goes on until the user ends it or an error occurs, and partOut stays
        // untouched.
        if (mode == 3 || kindBefore == 2) {
            if (partOut) *partOut = part;
            return finish(0);
        }
    }
}

}  // extern "C"
