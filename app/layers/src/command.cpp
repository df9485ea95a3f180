// The layer and group command: a small command loop over the program
// "B0MAIN" of the command language, which hands back numbered host
// commands: new layers and groups through the dialogs, the current layer and
// group, floor heights and FLs (undoable with a restore routine), layer
// renames, the layer manager, and a few menu, hatching and maintenance
// commands routed through it.
//
// Invariants
//  - An undoable operation a command leaves open is aborted before the next
//    command is fetched and when the loop ends.
//  - The redraw-suspend switch a command turns on is turned off again on
//    every exit of that command.
//  - A refused creation or rename leaves the current layer and group as
//    they were.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/altsets.h"
#include "db/coordedit.h"
#include "db/coordsys.h"
#include "db/delete.h"
#include "edit/api.h"
#include "forms/messages.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwaz/diag.h"
#include "hlwaz/numtext.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/manager.h"
#include "layers/table.h"
#include "materials/api.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "shell/inputbox.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/moveplanes.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "window/modal.h"

using namespace kv::layers;

namespace {

constexpr const char* kRoutine = "B0MAIN";
constexpr int32_t kMaxArgs = 20;

// The host commands the program may hand back.
enum class Command : int32_t {
    NewLayer = 101, GridToolbar = 102, Group = 103, GroupCurrent = 104, FloorHeight = 105, FloorLevel = 106,
    Manager = 107, Rename = 108, Nothing1 = 109, Target = 201, Meaning = 202, LayerByName = 203,
    GroupByName = 204, ReleaseItems = 301, AttachItem = 302, PaintItemState = 303, CloseMenu = 304,
    PaintItem = 305, RecordHatch = 401, DeleteHatch = 402, DeleteRecord = 801, Nothing2 = 802,
};
// Holds the value of each Command enumerator. run looks a number up here before carryOut casts it,
// so a new command needs an entry in the enum, in this list and in the switch.
constexpr std::array<int32_t, 22> kCommands = {101, 102, 103, 104, 105, 106, 107, 108, 109, 201, 202,
                                               203, 204, 301, 302, 303, 304, 305, 401, 402, 801, 802};

// One value handed over by the program. Kind 1 is a 32-bit integer, 2 a float, 3 a double, and a
// negative kind is text of -kind bytes, so -8 means eight bytes. The pointer is borrowed from
// nextCommand and not owned.
struct Argument {
    int32_t kind = 0;
    void* at = nullptr;
    // A float or double loses its fraction toward zero, so 2.9 gives 2. Text, an unknown kind and
    // a null pointer give 0, which GroupCurrent and deleteRecord turn away as out of range.
    int32_t integer() const
    {
        if (!at) return 0;
        if (kind == 1) return *static_cast<const int32_t*>(at);
        if (kind == 2) return static_cast<int32_t>(*static_cast<const float*>(at));
        if (kind == 3) return static_cast<int32_t>(*static_cast<const double*>(at));
        return 0;
    }
    double real() const
    {
        if (!at) return 0;
        if (kind == 1) return *static_cast<const int32_t*>(at);
        if (kind == 2) return *static_cast<const float*>(at);
        if (kind == 3) return *static_cast<const double*>(at);
        return 0;
    }
    bool isText() const { return kind < 0 && at; }
    std::string text() const { return isText() ? std::string(static_cast<const char*>(at), static_cast<size_t>(-kind)) : std::string(); }
};

// Keeps redraws suspended for one command, unless they already were.
class Suspend {
public:
    // Takes the switch only when it is off. Inside another suspension owned_ stays false, so
    // neither release() nor the destructor turns redraws on too early for the outer holder.
    Suspend() : owned_(services().b0GetRedrawSuspend() == 0)
    {
        if (owned_) kv::edit::api().b0SetRedrawSuspend(1);
    }
    ~Suspend() { release(); }
    // Clearing owned_ makes a second call do nothing, so a command can release before it closes
    // its undo step and leave the destructor idle.
    void release()
    {
        if (owned_) kv::edit::api().b0SetRedrawSuspend(0);
        owned_ = false;
    }

private:
    bool owned_;
};

void redrawRow(int32_t i)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    b0DrawLayerHeader(0, i);
    for (int32_t j = b->firstColumn; j < b->firstColumn + b0LayerTableState()->columns; ++j) b0DrawCell(0, i, j);
}

void redrawColumn(int32_t j)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    b0DrawGroupHeader(0, j);
    for (int32_t i = b->firstRow; i < b->firstRow + b0LayerTableState()->rows; ++i) b0DrawCell(0, i, j);
}

// The old row number is read before the switch, so that the row being left can be redrawn as well
// as the one being entered. The current group is passed through unchanged.
void layerCurrentWithRedraw(int32_t n)
{
    LayerGroupBlock* b = b0KindBlock(CurDocKind);
    const int32_t old = b->curLayer;
    b0SetCurrent(CurDocKind, n, b->curGroup);
    redrawRow(old);
    redrawRow(n);
}

void groupCurrentWithRedraw(int32_t n)
{
    LayerGroupBlock* b = b0KindBlock(CurDocKind);
    const int32_t old = b->curGroup;
    b0SetCurrent(CurDocKind, b->curLayer, n);
    redrawColumn(old);
    redrawColumn(n);
}

class Loop {
public:
    // One run of the command loop: run fetches a numbered command, carryOut dispatches it, and the
    // handlers bracket their changes with begin, end and abort, which share open_. The window and
    // event pointers belong to the caller, go on to the dialogs and must outlive the loop.
    Loop(int32_t* window, int32_t* event) : window_(window), event_(event) {}
    int32_t run();

private:
    // A command: 0 go on, else the status that ends the loop.
    int32_t carryOut(int32_t number, const std::vector<Argument>& args);
    int32_t newLayer();
    int32_t group();
    int32_t floorChange(int32_t kind, const std::vector<Argument>& args);
    int32_t rename();
    int32_t meaning(const std::string& t);
    void menuItem(int32_t number, const std::vector<Argument>& args);
    void deleteRecord(const std::vector<Argument>& args);
    void begin(const std::string& caption)
    {
        undo_begin(cutText(caption, 99).c_str());
        open_ = true;
    }
    // Does nothing when no operation is open, so group() and meaning() can use one closing path
    // for creating something and for merely switching to it.
    void end()
    {
        if (open_) undo_end_plain();
        open_ = false;
    }
    void abort()
    {
        if (open_) undo_abort();
        open_ = false;
    }

    int32_t* window_;
    int32_t* event_;
    bool open_ = false;
};

// The program found by the first run, kept for the life of the process. 0 means not found yet, so
// a failed lookup is tried again by the next run.
int32_t gProgram = 0;

int32_t message(int32_t number, int32_t value)
{
    azmShowError(kRoutine, number, value);
    return number;
}

// Pushes the program, carries out commands until it stops, then pulls it again. Statuses 1 and 3
// end normally with 0, 2 ends with message 10018, 4 and other unexpected values end with 10019,
// and 5 or command 999 fetches the next command.
int32_t Loop::run()
{
    if (gProgram == 0) {
        const int32_t saved = azerr;
        findProgram("B0MAIN  ", &gProgram);
        azerr = saved;
        if (gProgram == 0) {
            message(10018, 0);
            azerr = 10018 + 200;
            return 10018;
        }
    }
    if (const int32_t r = pushProgram(gProgram); r != 0) {
        message(10023, r);
        azerr = 10023 + 200;
        return 10023;
    }
    int32_t last = 0;
    // Shared ending for failures: drops the open operation, reports, then pulls the program. A
    // number of 0 means no message and leaves azerr alone; otherwise azerr is the status plus 200,
    // so status 2 leaves 202.
    auto finish = [&](int32_t status, int32_t number) {
        abort();
        if (number != 0) {
            message(number, status);
            azerr = status + 200;
        }
        if (const int32_t r = pullProgram(); r != 0) message(10023, r);
        return status;
    };
    for (;;) {
        abort();
        int32_t number = 0, count = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &count, at, kinds);
        last = status;
        if (count > kMaxArgs) {
            // A faulty program must not end the session: the command is refused.
            message(10024, count);
            m_azext3(kRoutine, 999);
            azerr = 9999;
            abort();
            pullProgram();
            return 9999;
        }
        // No abort is needed here: the one at the top of this turn has already closed what the
        // last command left open.
        if (status == 1 || status == 3) {
            if (const int32_t r = pullProgram(); r != 0) {
                message(10023, r);
                azerr = r + 200;
                return r;
            }
            return 0;
        }
        if (status == 2) return finish(status, 10018);
        if (status == 4) return finish(status, 10019);
        if (status == 5 || number == 999) continue;
        if (status != 0) return finish(status, 10019);
        if (std::find(kCommands.begin(), kCommands.end(), number) == kCommands.end()) return finish(last, 10025);
        std::vector<Argument> args;
        for (int32_t i = 0; i < std::clamp(count, 0, kMaxArgs); ++i) args.push_back(Argument{kinds[i], at[i]});
        if (const int32_t r = carryOut(number, args); r != 0) {
            // 2020 comes from meaning() when the layer it found has no row. The loop ends without
            // a message and hands 2020 on in azerr as it is, without the usual 200 added.
            if (r == 2020) {
                abort();
                pullProgram();
                azerr = 2020;
                return 2020;
            }
            return finish(r, 0);
        }
    }
}

// Dispatches one number that run has checked. A command that lacks the arguments it needs is
// ignored and returns 0, so that the loop goes on.
int32_t Loop::carryOut(int32_t number, const std::vector<Argument>& args)
{
    const int32_t k = CurDocKind;
    switch (static_cast<Command>(number)) {
    case Command::NewLayer: return newLayer();
    case Command::GridToolbar: {
        int32_t layer = 0;
        b0GetCurLayerId(0, &layer);
        if (b0LayerClass(1, layer) == 1) {
            int32_t menu = 0;
            bnFindCommand("TOOLBAR", 7, &menu);
            if (menu != 0) bnActivateByName(menu, "選択", 4);
        }
        return 0;
    }
    case Command::Group: return group();
    case Command::GroupCurrent: {
        if (args.empty()) return 0;
        const int32_t n = args[0].integer();
        const LayerGroupBlock* b = b0KindBlock(k);
        if (n < 1 || n > b->groupCount) return 0;
        Suspend s;
        groupCurrentWithRedraw(n);
        return 0;
    }
    case Command::FloorHeight: return args.size() == 2 ? floorChange(1, args) : 0;
    case Command::FloorLevel: return args.size() == 2 ? floorChange(2, args) : 0;
    case Command::Manager: {
        LayerSelectBusy = 1;
        if (args.empty()) B0LMNO(window_, event_);
        else b0DispAttrMode(window_, event_);
        LayerSelectBusy = 0;
        return 0;
    }
    case Command::Rename: return rename();
    case Command::Target:
        if (!args.empty()) cwSetLayerTableTarget(args[0].integer());
        return 0;
    case Command::Meaning: return args.size() == 1 && args[0].isText() ? meaning(args[0].text()) : 0;
    // Goes from name to id to row number. An unknown name, a layer without a row and the layer
    // that is already current stop before begin, so none of them leaves an empty undo step.
    case Command::LayerByName: {
        if (args.size() != 1 || !args[0].isText()) return 0;
        const std::string name = args[0].text();
        int32_t id = 0, n = 0;
        b0FindLayerByName(k, name.data(), static_cast<int32_t>(name.size()), &id);
        b0glsi(k, id, &n);
        if (id == 0 || n == 0 || n == b0KindBlock(k)->curLayer) return 0;
        Suspend s;
        begin("カレントレイヤー変更");
        b0SetCurLayer(k, id);
        end();
        return 0;
    }
    case Command::GroupByName: {
        if (args.size() != 1 || !args[0].isText()) return 0;
        const std::string name = args[0].text();
        int32_t id = 0, n = 0;
        b0ggni(k, name.data(), static_cast<int32_t>(name.size()), &id);
        b0ggki(k, id, &n);
        if (id == 0 || n == 0 || n == b0KindBlock(k)->curGroup) return 0;
        Suspend s;
        begin("カレントグループ変更");
        b0SetCurGroup(k, id);
        end();
        return 0;
    }
    case Command::ReleaseItems:
    case Command::AttachItem:
    case Command::PaintItemState:
    case Command::CloseMenu:
    case Command::PaintItem: menuItem(number, args); return 0;
    case Command::RecordHatch: kv::materials::api().apRecUHat(window_, event_); return 0;
    case Command::DeleteHatch: kv::materials::api().apDelUHat(window_, event_); return 0;
    case Command::DeleteRecord: deleteRecord(args); return 0;
    case Command::Nothing1:
    case Command::Nothing2: return 0;
    }
    return 0;
}

// Created or found: the statuses that may go on.
bool usable(int32_t status) { return status == 0 || status == 10; }

// Asks for a name, makes or finds that layer and makes it current, all in one undo step. A
// cancelled dialog or a blank name returns before the step begins.
int32_t Loop::newLayer()
{
    char name[48] = {};
    int32_t length = 0;
    LayerSelectBusy = 1;
    const int32_t r = B0SSLC(name, &length, window_, event_);
    LayerSelectBusy = 0;
    const std::string text = trimRight(std::string(name, static_cast<size_t>(std::clamp(length, 0, 40))));
    if (r != 0 || text.empty()) return 0;
    begin("レイヤー生成 - " + cutText(text, 40));
    Suspend s;
    int32_t id = 0;
    const int32_t made = b0NewLayer(CurDocKind, 0, text.data(), static_cast<int32_t>(text.size()), &id);
    // Both id and status are tested: status 10 is fine for a layer that already exists, but
    // without an id there is nothing to make current. The abort comes while the old layer is still
    // current.
    if (id == 0 || !usable(made)) {
        abort();
        return 0;
    }
    int32_t n = 0;
    b0glsi(CurDocKind, id, &n);
    // The layer exists but has no row to make current. The step is kept and the current layer does
    // not change.
    if (n == 0) {
        s.release();
        end();
        return 0;
    }
    layerCurrentWithRedraw(n);
    // Tells meaning() that the user chose this layer, so it speaks up before switching away from
    // it.
    CurLayerChanged = 1;
    s.release();
    end();
    return 0;
}

// An existing name just becomes the current group and the two values from the dialog go unused; a
// new name creates the group with them, as an undo step.
int32_t Loop::group()
{
    char name[48] = {};
    double values[2] = {};
    LayerSelectBusy = 1;
    const int32_t r = B0SGKC(name, &values[0], &values[1], window_, event_);
    LayerSelectBusy = 0;
    const std::string text = trimRight(std::string(name, 38));
    if (r != 0 || text.empty()) return 0;
    const int32_t k = CurDocKind;
    Suspend s;
    int32_t id = 0;
    b0ggni(k, text.data(), static_cast<int32_t>(text.size()), &id);
    int32_t n = 0;
    if (id != 0) {
        abort();
        b0ggki(k, id, &n);
    } else {
        begin("グループ生成 - " + text);
        const int32_t made = b0NewGroup(k, 0, text.data(), static_cast<int32_t>(text.size()), values, &id);
        if (id == 0 || !usable(made)) {
            abort();
            return 0;
        }
        // The count after creation is taken as the new group's number, so a fourth group gives
        // column 4. This relies on b0NewGroup adding at the end; meaning() relies on the same for
        // layers.
        n = b0KindBlock(k)->groupCount;
    }
    if (n > 0) groupCurrentWithRedraw(n);
    s.release();
    end();
    return 0;
}

// Kind 1 changes the floor height and kind 2 the FL of group number args[0]. Both pack the change
// into the record that b0FloorRestore takes, so doing and undoing run the same code. The caller
// must pass two arguments.
int32_t Loop::floorChange(int32_t kind, const std::vector<Argument>& args)
{
    const int32_t n = args[0].integer();
    const double value = args[1].kind == 1 ? static_cast<double>(args[1].integer()) : args[1].real();
    const int32_t group = b0GetModelGroupId(n);
    const int32_t floor = floorRecord(group);
    if (group == 0 || floor == 0) return 0;
    // Words count from 1 and a double takes two: the height sits in words 1 and 2, the FL in 3 and
    // 4. A record of 2 words therefore has a height, but its old FL is taken as 0.0.
    const int32_t word = kind == 1 ? 1 : 3;
    const double old = m_a4gdsz(floor) >= word + 1 ? m_a4gdd(floor, word) : 0.0;
    const std::string name = groupName(group, 38);
    // Layout: kind, group number, old value in slots 2 and 3, new value in 4 and 5. The doubles go
    // in by memcpy because the array is only sure to be aligned for 32-bit integers.
    int32_t record[6] = {kind, n, 0, 0, 0, 0};
    std::memcpy(&record[2], &old, sizeof old);
    std::memcpy(&record[4], &value, sizeof value);
    if (kind == 1) {
        begin("階高変更 - " + name);
        // A height is stored here, since b0FloorRestore does not write it for kind 1; that routine
        // passes the old and new heights on, redraws the header and registers the undo.
        m_a4pdd(floor, 1, value);
        b0FloorRestore(record, 6);
        end();
        return 0;
    }
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    awSetDrawModeCur(1);
    begin("ＦＬ変更 - " + name);
    // For an FL the restore routine makes the change itself through b0SetGroupFL. A nonzero
    // status, such as too many windows, drops the step.
    if (b0FloorRestore(record, 6) != 0) abort();
    else end();
    awSetDrawModeCur(0);
    mySetCursorShape(shape);
    return 0;
}

// Collects the type 2 members of a layer in batches of 1000. An empty batch ends the walk even if
// the cursor is still set, so it cannot go round for ever. An id that is not a named set gives an
// empty list.
std::vector<int32_t> layerCells(int32_t layer)
{
    std::vector<int32_t> out;
    if (!isNamedSet(layer)) return out;
    int32_t batch[1000], n = 0, cursor = 0;
    do {
        m_a4sf(layer, 0, batch, 1000, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 1000); ++i)
            if (typeOf(batch[i]) == 2) out.push_back(batch[i]);
    } while (cursor != 0 && n > 0);
    return out;
}

// Reports the entries of the layer's cells as leaving or arriving; rename calls it once before and
// once after the names change. Slices hold at most 1000 ids, so 2500 entries go out as 1000, 1000
// and 500.
void notices(int32_t layer, bool leave)
{
    const LayerServices& s = services();
    for (const int32_t cell : layerCells(layer)) {
        const std::vector<int32_t> entries = relatedAll(cell, 4);
        for (size_t at = 0; at < entries.size(); at += 1000) {
            const auto n = static_cast<int32_t>(std::min<size_t>(1000, entries.size() - at));
            if (leave) s.b0ceRelinkD(entries.data() + at, n);
            else s.b0ceRelinkS(entries.data() + at, n);
        }
    }
}

std::string keyOf(const std::string& name)
{
    char key[64] = {};
    int32_t length = 0;
    b0NameKey(name.data(), static_cast<int32_t>(name.size()), key, sizeof key, &length);
    return std::string(key, static_cast<size_t>(std::clamp(length, 0, 63)));
}

// Renames the current layer together with the records named after it, in one undo step. The
// refusals, the dialog and the check for a taken name come first, so that nothing has been changed
// when one of them ends the command.
int32_t Loop::rename()
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    const int32_t n = b->curLayer;
    const int32_t layer = b0GetLayerId(k, n);
    if (layer == 0) return 0;
    const std::string old = setName(layer, 40);
    const int32_t klass = b0NameClass(old.data(), static_cast<int32_t>(old.size()));
    if (klass == 1 || klass == 2 || klass == 3 || klass == 5) {
        message(4012, 1);
        return 0;
    }
    // Each return after the header has been drawn with mode 1 goes through here, which draws it
    // with mode 0 again and updates the toolbar and the cross-layer hook.
    auto finishRename = [&] {
        b0DrawLayerHeader(0, n);
        kv::layers::layerTableHooks().b0LayerToolbarSync();
        b0CrossLayerHook(3);
        return 0;
    };
    b0DrawLayerHeader(1, n);
    char name[48] = {};
    std::memcpy(name, old.data(), old.size());
    int32_t length = static_cast<int32_t>(old.size());
    const int32_t r = B0SSLC(name, &length, window_, event_);
    const std::string next = trimRight(std::string(name, static_cast<size_t>(std::clamp(length, 0, 40))));
    if (r != 0 || next.empty() || next == old) return finishRename();
    int32_t existing = 0;
    const int32_t saved = azerr;
    // Looks among named sets, not just layers, because the rename works by name. azerr is put back
    // so that a free name, the good case, leaves no error behind.
    m_a5iqsi(next.data(), static_cast<int32_t>(next.size()), &existing);
    azerr = saved;
    if (existing != 0) {
        message(4013, 1);
        return finishRename();
    }
    const bool meaningChanges = keyOf(old) != keyOf(next);
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    awSetDrawModeCur(1);
    begin("レイヤー名変更 - " + old);
    if (meaningChanges) notices(layer, true);
    bool ok = true;
    // The attribute record is optional. Its name is rebuilt from the new layer name and a leading
    // +& is kept: +&A属性 becomes +&B属性, and A属性 becomes B属性.
    if (const int32_t attrs = firstRelated(layer, 6); attrs != 0) {
        const std::string attrName = recordName(attrs, 40);
        const std::string renamed = attrName.size() >= 3 && attrName.compare(0, 2, "+&") == 0 ? "+&" + next + "属性"
                                                                                           : next + "属性";
        ok = m_a5chnm(attrName.data(), static_cast<int32_t>(attrName.size()), renamed.data(),
                      static_cast<int32_t>(renamed.size())) == 0;
    }
    ok = ok && m_a5chnm(old.data(), static_cast<int32_t>(old.size()), next.data(), static_cast<int32_t>(next.size())) == 0;
    if (ok) {
        // The set named @@ plus the layer name follows the layer, so renaming A to B also turns
        // @@A into @@B. Having no such set is normal, which is why azerr is kept across the
        // lookup.
        const std::string oldEntries = "@@" + old, newEntries = "@@" + next;
        int32_t entrySet = 0;
        const int32_t keep = azerr;
        m_a5iqsi(oldEntries.data(), static_cast<int32_t>(oldEntries.size()), &entrySet);
        azerr = keep;
        if (entrySet != 0)
            ok = m_a5chnm(oldEntries.data(), static_cast<int32_t>(oldEntries.size()), newEntries.data(),
                          static_cast<int32_t>(newEntries.size())) == 0;
    }
    // The arriving notice follows the last rename, so it goes out under the new name and within
    // the same undo step. After a failure abort takes back the names already changed.
    if (ok) {
        if (meaningChanges) notices(layer, false);
        end();
    } else {
        abort();
    }
    awSetDrawModeCur(0);
    mySetCursorShape(shape);
    return finishRename();
}

// Makes a layer with the wanted key t current, creating it if none is found. If the current layer
// already has that key nothing happens, not even a question.
int32_t Loop::meaning(const std::string& t)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    const int32_t layer = b0GetLayerId(k, b->curLayer);
    if (layer == 0) return 0;
    const std::string key = keyOf(setName(layer, 40));
    if (key == t) return 0;
    // True for eight bytes of which the last six equal 通り芯, counting two bytes a character; the
    // first two may be anything.
    auto gridAxes = [](const std::string& s) { return s.size() == 8 && s.compare(2, 6, "通り芯") == 0; };
    // Speaks up once after newLayer has set the flag. If either key is a 通り芯 key the box only
    // informs and the switch goes ahead; otherwise answer 2 keeps the current layer. The flag is
    // cleared both ways, so the next call switches without asking.
    if (CurLayerChanged == 1) {
        int32_t answer = 0;
        if (gridAxes(t) || gridAxes(key)) {
            const std::string text = "カレントレイヤーを「" + t + "」に変更します。";
            myMessageBox(text.data(), static_cast<int32_t>(text.size()), 1, 1, 1, &answer);
        } else {
            const std::string text = "カレントレイヤーを「" + t + "」に変更しますか？";
            myMessageBox(text.data(), static_cast<int32_t>(text.size()), 3, 4, 1, &answer);
            if (answer == 2) {
                CurLayerChanged = 0;
                return 0;
            }
        }
        CurLayerChanged = 0;
    }
    std::array<int32_t, 1000> found{};
    int32_t count = 0;
    const std::string tKey = keyOf(t);
    services().b0LayersByKey(tKey.data(), static_cast<int32_t>(tKey.size()), found.data(), 1000, &count);
    int32_t n = 0;
    if (count > 0) {
        if (count > 1) message(4014, 1);
        b0glsi(k, found[0], &n);
        if (n == 0) return 2020;
    } else {
        begin("レイヤー生成 - " + t);
        std::string name = t;
        if (t == "意味無し") {
            char buffer[48] = {};
            int32_t length = 0;
            b0UniqueLayerName(k, buffer, sizeof buffer, &length);
            name.assign(buffer, static_cast<size_t>(std::clamp(length, 0, 40)));
        }
        int32_t id = 0;
        const int32_t made = b0NewLayer(k, 0, name.data(), static_cast<int32_t>(name.size()), &id);
        if (id == 0 || !usable(made)) {
            abort();
            return 0;
        }
        n = b0KindBlock(k)->layerCount;
    }
    Suspend s;
    layerCurrentWithRedraw(n);
    s.release();
    end();
    return 0;
}

// The first argument names a menu and the second an item or text in it. 304 needs just the menu,
// so it is handled before the second argument is checked.
void Loop::menuItem(int32_t number, const std::vector<Argument>& args)
{
    if (args.empty() || !args[0].isText()) return;
    const std::string command = args[0].text();
    int32_t menu = 0;
    bnFindCommand(command.data(), static_cast<int32_t>(command.size()), &menu);
    if (menu == 0) return;
    if (number == 304) {
        artgid(menu);
        return;
    }
    if (args.size() < 2 || !args[1].isText()) return;
    const std::string text = args[1].text();
    if (number == 301) {
        if (text.size() < 1024) bnReleaseByNameEx(menu, text.data(), static_cast<int32_t>(text.size()));
        return;
    }
    int32_t item = 0, count = 0, more = 0;
    bnFindItemsByName(menu, text.data(), static_cast<int32_t>(text.size()), &item, 1, &count, &more);
    if (count < 1) return;
    bnAttachTree(menu, item);
    if (number == 303) bnPaintItemState(menu, item);
    else if (number == 305) bnPaintItem(menu, item);
}

void Loop::deleteRecord(const std::vector<Argument>& args)
{
    int32_t id = 0;
    if (!args.empty()) {
        id = args[0].integer();
    } else {
        // At most twelve characters go into a zeroed buffer of 16, which leaves room for a
        // terminator. A cancelled box, empty input or text that m_aaatoi rejects returns without
        // deleting.
        char text[16] = {};
        int32_t length = 0;
        if (b1InputTextBox(-1, -1, "", ">", "", 0, text, 12, &length) != 0 || length <= 0) return;
        if (m_aaatoi(text, std::clamp(length, 0, 12), &id) != 0) return;
    }
    // Only what a user may delete: an entry of a cell, with what it holds.
    if (id < 1 || !valid(id) || b0EntryCell(id) == 0) {
        m_azext3("B0MAIN 801", id);
        return;
    }
    begin("削除");
    int32_t victim = id;
    if (b4DeleteTree(&victim, 1) != 0) abort();
    else end();
}

}  // namespace

extern "C" {

int32_t B0MAIN(int32_t* window, int32_t* event)
{
    // A pick of the layer table that ended the driver's wait goes to the
    // table's handler first; the text it queues runs through this loop.
    if (window && event && *window == kTableWindow && *event != 999) B0LPNT(window, event);
    Loop loop(window, event);
    return loop.run();
}

// Carries out a floor change and registers itself with old and new swapped, so one routine serves
// doing, undoing and redoing. A height going from 3000 to 3200 is registered as 3200 to 3000, and
// undoing that registers 3000 to 3200 again. A null or short record or an unknown kind returns 0
// and registers nothing.
int32_t b0FloorRestore(const int32_t* record, int32_t words)
{
    if (!record || words < 6) return 0;
    int32_t r[6];
    std::memcpy(r, record, sizeof r);
    double old = 0, next = 0;
    std::memcpy(&old, &r[2], sizeof old);
    std::memcpy(&next, &r[4], sizeof next);
    int32_t status = 0;
    const int32_t n = r[1];
    if (r[0] == 1) {
        b0DrawGroupHeader(0, n);
        kv::materials::api().bcFollowFloorHeight(old, next);
    } else if (r[0] == 2) {
        status = b0SetGroupFL(b0GetModelGroupId(n), next);
        b0DrawGroupHeader(0, n);
    } else {
        return 0;
    }
    std::memcpy(&r[2], &next, sizeof next);
    std::memcpy(&r[4], &old, sizeof old);
    undo_add_restore_callback(b0FloorRestore, nullptr, r, 6);
    b0CrossLayerHook(3);
    return status;
}

// Stores a group's FL and moves its coordinate system to that level, then carries along the
// windows and displays that depend on it. Without a floor record or a coordinate system it returns
// 0 and changes nothing.
int32_t b0SetGroupFL(int32_t group, double level)
{
    const int32_t floor = floorRecord(group);
    int32_t figure = 0;
    b0GroupCoordSys(kKindModel, group, &figure);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    const bool follow = bwGetDbWorkValue() == 1;
    std::vector<int32_t> windows;
    if (follow) {
        int32_t list[100], n = 0, cursor = 0;
        awEnumWins8(list, 100, &n, &cursor);
        // The list holds 100 windows. A cursor still set means there are more, and the call fails
        // here, before the record or the origin is touched.
        if (cursor != 0) return kv::fail(1);
        windows.assign(list, list + std::clamp(n, 0, 100));
    }
    if (floor == 0 || figure == 0) return 0;
    const double zero[3] = {0, 0, 0};
    double before[3] = {}, after[3] = {};
    // The origin is measured in the work frame before and after the move, and the difference is
    // the shift for the windows. Dropping the matrix cache in between keeps the second measurement
    // from using matrices of the old position.
    a7PointsBetween(figure, zero, 1, work, before);
    m_a4pdd(floor, 3, level);
    const double p[3] = {0, 0, level};
    a7MoveCoordOrigin(figure, work, p);
    awDropMatrixCache(0, 0);
    a7PointsBetween(figure, zero, 1, work, after);
    // The windows on the system move by what its origin moved.
    const double frame[12] = {after[0] - before[0], after[1] - before[1], after[2] - before[2], 1, 0, 0, 0, 1, 0, 0, 0, 1};
    awMoveWinPlanes(figure, frame);
    int32_t current = 0;
    b0CurModelGroupId(&current);
    if (follow && current == group) {
        const int32_t cs = a7CurrentCoordSystem();
        double q[3] = {p[0], p[1], p[2]};
        if (cs != work) a7PointsBetween(work, p, 1, cs, q);
        for (const int32_t w : windows) setWorkPlaneOrigin(w, q);
    }
    std::vector<int32_t> placed;
    int32_t batch[100], n = 0, cursor = 0;
    do {
        m_a4sf(figure, 5, batch, 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
            const int32_t above = m_a4gokk(batch[i]);
            int32_t first = 0;
            // A record above may hold several relation 5 records. It is taken only through the
            // first of them, so it does not enter the list once for each.
            if (above > 0 && typeOf(above) == 2 && b4FirstRelated(above, 5, &first) == 0 && first == batch[i])
                placed.push_back(above);
        }
    } while (cursor != 0 && n > 0);
    if (!placed.empty())
        kv::layers::layerDisplayHooks().aordkWrap(0, placed.data(), static_cast<int32_t>(placed.size()));
    return 0;
}

}  // extern "C"
