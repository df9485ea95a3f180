// The set member editors: building a set member in the member list window
// (line and pitch members added, re-edited and deleted on one path), and
// editing a set member placed in the drawing, written back as one undo step.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/fields.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "forms/guidance.h"
#include "graphics/agoptions.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "layers/model.h"
#include "parts/members.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "view/basegroup.h"
#include "view/removal.h"
#include "view/tempdisp.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

// kMaxMembers bounds both the offset table in Members and the additions in abstz. kReadRoom is the
// capacity given for all three work buffers of abstoki, and kPickKeys limits how many figures
// under the cursor it tries.
constexpr int32_t kWindow = 58, kEnd = 999, kRight = kEvRightDown, kLine = 159, kMaxMembers = 100, kReadRoom = 100000,
                  kPickKeys = 10;
constexpr int32_t kRowChosen = 1, kConfirm = 2, kClosed = 3, kButton = 4;
// These are the modes of the list window and also the button numbers that come with kButton: abstz
// hands the button's argument straight to abMemberListSetMode, so both meanings must keep the same
// values.
constexpr int32_t kLineAdd = 1, kPitchAdd = 2, kDelete = 3, kEdit = 4;
constexpr char kStopQuestion[] = "処理を中断します。よろしいですか？";
constexpr int32_t kQuestionIcon = 3, kYesNo = 4, kNoDefault = 2, kYes = 1;

using kv::db::lowInt;

bool askStop()
{
    // Starts as 0, which is not kYes, so a box that leaves the answer untouched counts as a no and
    // the editing goes on.
    int32_t answer = 0;
    myMessageBox(kStopQuestion, -1, kQuestionIcon, kYesNo, kNoDefault, &answer);
    return answer == kYes;
}

// What the editors change and put back: the attribute mode of the figure
// reader and expansion option 17; the temporary element of the set.
class EditorState {
public:
    // Must run before anything changes the mode or the option, because the values read here are
    // the ones the destructor writes back.
    EditorState()
    {
        a7GetAttrMode(&attr_);
        agGetIntOption(17, &option17_);
    }
    // Runs on every return after the object is made, so the early returns in abstz and abstoki
    // need not restore anything themselves. abMemberListClose is therefore also called when the
    // list was not opened or is already closed.
    ~EditorState()
    {
        dropTemp();
        agSetIntOption(17, option17_);
        a7SetAttrMode(attr_);
        abMemberListClose();
    }
    // A copy would hold the same temporary element and take it off the screen a second time, so
    // copying is ruled out.
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // The set is shown as a temporary element of every window (key -3),
    // which only aodelt takes off the screen.
    void dropTemp()
    {
        // Zero means that nothing is shown, which lets dropTemp be called repeatedly and before
        // the first showSet.
        if (temp_ != 0) aodelt(&temp_, 1);
        temp_ = 0;
    }
    void showSet(const double* set, int32_t words, int32_t members)
    {
        // The old display goes before the member test, so a set whose last member was deleted
        // disappears from the screen instead of staying drawn.
        dropTemp();
        if (members < 1) return;
        // Attribute mode 1 and option 17 at 1 are needed just for this one display call; both go
        // back to the saved values right after it.
        a7SetAttrMode(1);
        agSetIntOption(17, 1);
        aoTempShow(set, words, &temp_);
        a7SetAttrMode(attr_);
        agSetIntOption(17, option17_);
    }
    // The editors put these two around a placement: it runs with option 17 as the user had it,
    // then the option is set to 1 again until the next showSet or the destructor restores it.
    void optionBack() const { agSetIntOption(17, option17_); }
    void optionOn() const { agSetIntOption(17, 1); }

private:
    int32_t attr_ = 0, option17_ = 0, temp_ = 0;
};

// The members of a set and the list rows that mirror them.
struct Members {
    // at[i] is the offset, in doubles from the start of the set, of the member on list row i.
    // Entries from count onward are meaningless, and the offsets go stale once a member is added,
    // replaced or removed, so list() must run after each such change.
    std::vector<int32_t> at = std::vector<int32_t>(kMaxMembers);
    int32_t count = 0;

    // A set of 0 words counts as an empty one and succeeds. On false the offsets must not be used,
    // and the editors give up with status 2.
    bool list(const double* set, int32_t words)
    {
        count = 0;
        if (words == 0) return true;
        return abSetMembers(set, words, at.data(), kMaxMembers, &count) == 0;
    }
    void fillRows(const double* set) const
    {
        // The rows are cleared first and then appended in the order of at, which keeps row i and
        // member i the same thing; every later lookup by row relies on that.
        abMemberListRemove(-1, 0);
        for (int32_t i = 0; i < count; ++i) {
            // A member's code sits in its first double and its part in the fourth: for a member at
            // offset 12 the code comes from set[12] and the part from set[15].
            const int32_t part = lowInt(set + at[size_t(i)] + 3), code = lowInt(set + at[size_t(i)]);
            abMemberListPut(-1, &part, &code, 1);
        }
    }
};

using Placement = int32_t (*)(int32_t, int32_t*, int32_t*, double*, int32_t, int32_t*);

// One member re-edited in place (mode 2): 0 done or nothing changed, 2 the
// member count changed, 999 the input ended; *again 1 when the placement
// ended with another window's event.
int32_t editMember(double* set, int32_t capacity, int32_t* words, Members& m, int32_t row, double* member,
                   int32_t memberRoom, EditorState& state, int32_t* ev, int32_t* code, bool* again)
{
    *again = false;
    int32_t n = 0;
    const int32_t offset = m.at[size_t(row)];
    // The selection is cleared on this path because abstz starts an edit whenever a row is
    // selected in edit mode; a row left selected would be tried again at once without end.
    if (abSetMemberExtract(set, *words, offset, member, memberRoom, &n) != 0 || n < 1) {
        abMemberListSelect(-1);
        abMemberListSetMode(kEdit);
        return 0;
    }
    state.dropTemp();
    state.optionBack();
    // The member's own code picks the placement: 159 goes to the line placement ablpz, any other
    // code to abptz.
    const Placement place = lowInt(set + offset) == kLine ? &ablpz : &abptz;
    const int32_t r = place(2, ev, code, member, memberRoom, &n);
    state.optionOn();
    // Status 3 counts as success just like 0, since the member is finished and merely another
    // event is waiting. Any other status leaves the set as it was.
    if (r != 0 && r != 3) {
        abMemberListSelect(-1);
        abMemberListSetMode(kEdit);
        return 0;
    }
    // Tested before the replacement, so a member still being edited when the input ends is not
    // written into the set.
    if (*code == kEnd) return kEnd;
    if (n > 0 && abstzrep(set, capacity, words, offset, member, n) == 0) {
        const int32_t before = m.count;
        // The row number is trusted to name the same member after the replacement, which holds
        // while the count is unchanged. If 4 members became 5, row 2 could be a different one, so
        // the caller is told to give up.
        if (!m.list(set, *words) || m.count != before) return 2;
        const int32_t part = lowInt(set + m.at[size_t(row)] + 3), c = lowInt(set + m.at[size_t(row)]);
        abMemberListRemove(row, 1);
        abMemberListPut(row, &part, &c, 1);
    }
    // The row is edited once; the next edit waits for a row chosen again.
    abMemberListSelect(-1);
    *again = r == 3;
    return 0;
}

}  // namespace

// Builds the set in record, starting from nothing. A confirmed set, or one present when the input
// ends, gives status 0 and its size in *length; a build the user abandons also gives 0 but leaves
// *length at 0.
int32_t abstz(int32_t* eventValue, int32_t* eventCode, double* record, int32_t capacity, int32_t* length)
{
    *length = 0;
    abSlotForCurrentWindow();
    kv::WorkLevel level("abstz");
    double* member = nullptr;
    if (capacity < 1 || m_adgwbd(capacity, &member) != 0) return azerr = 10;
    // 133 is the code by which abstoki recognises a set. words stays 0 until the first member is
    // in, and that 0 is what marks the set as empty below.
    record[0] = kv::db::intPair(133, 0);
    EditorState state;
    if (abMemberListOpen(0) != 0) return azerr = 1;
    abMemberListRemove(-1, 0);
    int32_t words = 0;
    Members m;
    auto finish = [&]() {
        *length = m.count > 0 ? words : 0;
        return azerr = 0;
    };
    for (;;) {
        abMemberListDraw();
        state.showSet(record, words, m.count);
        const int32_t pressed = abMemberListMode();
        bool haveEvent = false;
        if (pressed == kLineAdd || pressed == kPitchAdd) {
            int32_t n = 0;
            const int32_t which = pressed == kLineAdd ? -1 : -2;
            bool placed = false;
            // With 100 members no placement starts. For the first member the extraction is skipped
            // and the placement gets n as 0; later ones begin with what abSetMemberExtract returns
            // for -1 or -2 in place of an offset.
            if (m.count < kMaxMembers &&
                (words == 0 || abSetMemberExtract(record, words, which, member, capacity, &n) == 0)) {
                state.dropTemp();
                state.optionBack();
                const int32_t r =
                    (pressed == kLineAdd ? &ablpz : &abptz)(1, eventValue, eventCode, member, capacity, &n);
                state.optionOn();
                if (r == 0 || r == 3) {
                    if (*eventCode == kEnd) return finish();
                    // The -1 in place of an offset adds the member instead of replacing one, so
                    // after relisting it is the last entry of at and its row is appended.
                    if (n > 0 && abstzrep(record, capacity, &words, -1, member, n) == 0) {
                        if (!m.list(record, words)) return azerr = 2;
                        const int32_t last = m.at[size_t(m.count - 1)];
                        const int32_t part = lowInt(record + last + 3), code = lowInt(record + last);
                        abMemberListPut(-1, &part, &code, 1);
                    }
                    placed = r == 3;
                }
            }
            // Without an event left by the placement the mode returns to edit; in an add mode the
            // next pass would start another placement immediately.
            if (!placed) {
                abMemberListSelect(-1);
                abMemberListSetMode(kEdit);
                continue;
            }
            // The event that ended the placement is still in eventValue and eventCode and is
            // handled below, where reading a new point would lose it.
            haveEvent = true;
        } else if (pressed == kEdit && abMemberListSelected() >= 0) {
            bool again = false;
            const int32_t r = editMember(record, capacity, &words, m, abMemberListSelected(), member, capacity, state,
                                         eventValue, eventCode, &again);
            if (r == kEnd) return finish();
            if (r != 0) return azerr = r;
            if (!again) continue;
            haveEvent = true;
        }
        if (!haveEvent) {
            double point[3] = {};
            if (const int32_t r = aqPoint(eventValue, eventCode, point); r != 0) return azerr = r;
        }
        const int32_t e = *eventCode;
        if (e == kEnd) return finish();
        if (e == kEvNone) continue;
        if (e == kRight) {
            // A right click first cancels the running mode or selection. Only with nothing left to
            // cancel does it mean leaving, and then the question is asked if there are members to
            // lose.
            if (pressed == kLineAdd || pressed == kPitchAdd || abMemberListSelected() >= 0) {
                abMemberListSelect(-1);
                abMemberListSetMode(kEdit);
                continue;
            }
            if (m.count == 0 || askStop()) return azerr = 0;
            continue;
        }
        if (*eventValue <= 0) continue;
        int32_t what = 0, arg = 0;
        if (abMemberListEvent(eventValue, eventCode, &what, &arg) != 0 || what == kClosed) {
            if (m.count == 0 || askStop()) return azerr = 0;
            continue;
        }
        // Takes the member out of the record, then its row, then relists, because the members
        // behind it move up: after removing row 1 of 3, the former row 2 is row 1. A refused
        // removal still returns true; false means the offsets could not be listed.
        auto removeRow = [&](int32_t row) {
            if (row < 0 || row >= m.count || abSetMemberRemove(record, &words, m.at[size_t(row)]) != 0) {
                abMemberListSelect(-1);
                abMemberListSetMode(kEdit);
                return true;
            }
            abMemberListRemove(row, 1);
            if (!m.list(record, words)) return false;
            abMemberListSelect(-1);
            return true;
        };
        if (what == kRowChosen) {
            // In delete mode a click removes the row, and the mode stays on after a success, so
            // several rows can be deleted one after another.
            if (abMemberListMode() == kDelete) {
                if (!removeRow(arg)) return azerr = 2;
            } else {
                abMemberListSelect(arg);
                abMemberListSetMode(kEdit);
            }
        } else if (what == kConfirm) {
            if (m.count > 0) {
                *eventCode = -1;
                return finish();
            }
        } else if (what == kButton) {
            // Pressing delete with a row already selected removes that row at once; with none
            // selected it just sets the mode, and the next row chosen is removed.
            if (arg == kDelete && abMemberListSelected() >= 0) {
                if (!removeRow(abMemberListSelected())) return azerr = 2;
            } else {
                abMemberListSelect(-1);
            }
            abMemberListSetMode(arg);
        }
    }
}

// Edits sets one after another until the input ends or a right click comes while none is loaded.
// figure is nonzero exactly while a set is loaded, and that decides whether a pass picks a set or
// edits the loaded one.
int32_t abstoki(int32_t* eventValue, int32_t* eventCode)
{
    kv::WorkLevel level("abstoki");
    double *set = nullptr, *copy = nullptr, *member = nullptr;
    if (m_adgwbd(kReadRoom, &set) != 0 || m_adgwbd(kReadRoom, &copy) != 0 || m_adgwbd(kReadRoom, &member) != 0)
        return azerr = 10;
    aqSetInputOption(2, 1);
    EditorState state;
    bool open = false;
    int32_t figure = 0, words = 0, copyWords = 0;
    Members m;
    // The error exit: the open step rolled back, the figure shown again.
    auto fail = [&](int32_t status) {
        if (open) undo_abort();
        state.dropTemp();
        if (figure != 0) aoDisp(&figure, 1);
        return azerr = status;
    };
    // Discarding needs no rollback: the edits live in the set buffer alone until the write-back,
    // so the unchanged figure is simply drawn again.
    auto unload = [&]() {
        state.dropTemp();
        if (figure != 0) aoDisp(&figure, 1);
        abMemberListClose();
        figure = 0;
        words = 0;
    };
    for (;;) {
        if (figure == 0) {
            azmGuideSetShow(741);
            double point[3] = {};
            // A set lies on its path, which is often a figure of its own: the
            // first set member under the cursor is taken.
            int32_t keys[kPickKeys] = {}, found = 0;
            if (aqPick(eventValue, eventCode, point, keys, kPickKeys, &found) != 0) continue;
            const int32_t e = *eventCode;
            if (e == kEnd || e == kRight) return azerr = 0;
            if (e != kEvLeftDown || found < 1 || *eventValue > 0) continue;
            int32_t n = 0, picked = 0;
            a7SetAttrMode(1);
            // found may exceed the room in keys, hence the smaller of the two. A figure that fails
            // to read, or does not fit in one read, ends the command with status 0.
            for (int32_t k = 0; k < std::min(found, kPickKeys) && picked == 0; ++k) {
                int32_t cursor = 0;
                const int32_t r = a7ReadFigure(keys[k], set, kReadRoom, &n, &cursor);
                if (r != 0 || cursor != 0) return azerr = 0;
                if (n > 0 && lowInt(set) == 133) picked = keys[k];
            }
            if (picked == 0) continue;
            keys[0] = picked;
            if (!m.list(set, n)) return fail(2);
            std::copy(set, set + n, copy);
            copyWords = words = n;
            figure = keys[0];
            // The stored figure leaves the screen while the temporary element stands in for it;
            // fail, unload and the end of the write-back draw it again.
            aodeld(&figure, 1);
            if (abMemberListOpen(1) != 0) return fail(1);
            m.fillRows(set);
            abMemberListDraw();
            state.showSet(set, words, m.count);
        }
        bool haveEvent = false;
        if (abMemberListSelected() >= 0) {
            bool again = false;
            const int32_t r = editMember(set, kReadRoom, &words, m, abMemberListSelected(), member, kReadRoom, state,
                                         eventValue, eventCode, &again);
            if (r == 2) return fail(2);
            abMemberListSelect(-1);
            state.showSet(set, words, m.count);
            // The end of the input is passed on as an event as well, so that the changes made so
            // far are written back below before the function returns.
            haveEvent = again || r == kEnd;
        }
        if (!haveEvent) {
            double point[3] = {};
            if (const int32_t r = aqPoint(eventValue, eventCode, point); r != 0) return fail(r);
        }
        const int32_t e = *eventCode;
        bool write = e == kEnd;
        if (!write) {
            if (e == kEvNone) continue;
            if (e == kRight) {
                if (abMemberListSelected() >= 0) {
                    abMemberListSelect(-1);
                } else if (askStop()) {
                    unload();
                }
                continue;
            }
            if (*eventValue <= 0) continue;
            int32_t what = 0, arg = 0;
            if (abMemberListEvent(eventValue, eventCode, &what, &arg) != 0 || what == kClosed) {
                if (askStop()) unload();
                continue;
            }
            // Choosing a row merely selects it; the next pass finds the selection and runs
            // editMember.
            if (what == kRowChosen) abMemberListSelect(arg);
            write = what == kConfirm;
            if (!write) continue;
        }
        // Writing back as one step: the owner's links to the old set undone, the set rewritten and filed again.
        state.optionBack();
        state.dropTemp();
        if (undo_begin("部品置換") != 0) return fail(2);
        // Set once the undo step exists, so that fail rolls back a step that was really begun and
        // leaves the undo list alone before that.
        open = true;
        Members old;
        if (!old.list(copy, copyWords)) return fail(2);
        const int32_t owner = m_a4gokk(figure);
        if (owner == 0) return fail(2);
        m_a4d(owner, 5, figure, 0);
        int32_t cursor = 0;
        // The references come in batches of up to 100, and a cursor of 0 both starts and ends the
        // walk; 250 of them in full batches take three rounds.
        do {
            int32_t refs[100] = {}, count = 0;
            a7MemberRefs(figure, refs, 100, &count, &cursor);
            for (int32_t i = 0; i < count; ++i) m_a4d(owner, 21, refs[i], 20);
        } while (cursor != 0);
        int32_t position = 0;
        if (a7WriteFigure(&figure, set, words, &position) != 0) return fail(2);
        if (b0FileInCell(owner, figure) != 0) return fail(2);
        if (const int32_t r = b0ceModified(&owner, 1); r != 0) azerr = r;
        undo_end_plain();
        open = false;
        if (figure != 0) aoDisp(&figure, 1);
        figure = 0;
        abMemberListClose();
        if (e == kEnd) return azerr = 0;
    }
}
