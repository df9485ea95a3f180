// The part-structure window and the small tool commands, with scripted
// clicks, a drawing in slot 1 and its undo journal: what reaches the sheet's
// index, the layer table and the image paste, and the steps they leave.
#include <filesystem>
#include <map>

#include "edit/api.h"
#include "forms/lists.h"
#include "hlwa4/record.h"
#include "input/api.h"
#include "kvui/scrollbar.h"
#include "materials/api.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/files.h"
#include "shell/mainwin.h"
#include "shell/undo.h"
#include "tooltest_fixture.h"

namespace kvshell_partlayers_test {

using namespace kvshell_tooltest;

struct State {
    std::vector<int32_t> entries;  // the sheet's part layers, 5 words each
    std::vector<int32_t> ids;      // their named sets
    int32_t indexRecord = 0;       // word n: the flags of layer n as the index holds them
    int32_t refuse = 0;            // the index refuses the changes
    int32_t putCalls = 0;
    std::map<int32_t, std::string> names;
    int32_t currentLayer = 0;
};

State& st()
{
    static State s;
    return s;
}

class Tools : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        st() = State{};
        const std::string temp = dbs.dir().file("TMP") + "/";
        std::filesystem::create_directory(dbs.dir().file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), int32_t(temp.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing.id);
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        m_a4cwk(&st().indexRecord);
        for (int32_t i = 1; i <= 12; ++i) m_a4pd(st().indexRecord, i, -1);

        ShellServices s{};
        scriptInput(s);
        EditApi edit = kv::edit::api();
        s.awGetCurWin = [] { return int32_t{-3}; };
        s.cwCurrentSheet = [] { return int32_t{-3}; };
        s.aoIdxPartLayers = [](int32_t, int32_t start, int32_t* entries, int32_t room, int32_t* n, int32_t* more) {
            const auto total = static_cast<int32_t>(st().entries.size() / 5);
            *n = std::min(room, total - start);
            std::copy_n(st().entries.begin() + start * 5, *n * 5, entries);
            *more = start + *n < total;
            return 0;
        };
        s.aoIdxPutAll = [](int32_t, const int32_t* entries, int32_t n) {
            ++st().putCalls;
            if (st().refuse) return int32_t{1};
            for (int32_t i = 0; i < n; ++i) m_a4pd(st().indexRecord, position(entries[i * 5]), entries[i * 5 + 2] & 0xFFFF);
            return int32_t{0};
        };
        s.b0SetTempAttrs = [](int32_t window, int32_t layer, const int32_t*, int32_t n) {
            logLine("temp " + std::to_string(window) + " " + std::to_string(position(layer)) + " " + std::to_string(n));
            m_a4pd(st().indexRecord, 11, layer);
            return int32_t{0};
        };
        s.b0LayerTable = [](int32_t kind, int32_t* record, int32_t* count) {
            *record = st().indexRecord;
            *count = kind == 3 ? 3 : 0;
            return int32_t{0};
        };
        edit.b0LayerNameOf = [](int32_t, int32_t layer, char* name, int32_t capacity, int32_t* length) {
            const std::string& text = st().names[layer];
            *length = std::min(capacity, static_cast<int32_t>(text.size()));
            std::copy_n(text.data(), *length, name);
            return int32_t{0};
        };
        s.b0GetCurLayerId = [] { return st().currentLayer; };
        s.b0SetCurLayer = [](int32_t layer) { st().currentLayer = layer; };
        setShellServices(&s);
        kv::shell::ShellImagePasteHooks paste{};
        paste.pasteClipboard = [] {
            m_a4pd(st().indexRecord, 12, m_a4gd(st().indexRecord, 12) + 1);
            return int32_t{0};
        };
        paste.pasteFile = [](const char* path, int32_t length) {
            logLine("paste " + std::string(path, size_t(length)));
            m_a4pd(st().indexRecord, 12, m_a4gd(st().indexRecord, 12) + 1);
            return length > 0 ? int32_t{0} : int32_t{1};
        };
        kv::shell::setShellImagePasteHooks(&paste);
        kv::lateTable<EditApi>().install(&edit);
        MaterialsApi m = kv::materials::api();
        m.bcShowLayerAttrs = [](int32_t layer, int32_t) { logLine("panel " + std::to_string(position(layer))); };
        m.bcPanelDispatch = [](int32_t*, int32_t*, int32_t* stream, int32_t, int32_t* words) {
            stream[0] = 74, stream[1] = 5;
            *words = 2;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }
    void TearDown() override
    {
        setFileDialogBackend(nullptr);
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        ToolTest::TearDown();
    }
    // Part layers as named sets "L1", "L2", ... with their display flags.
    static void layers(std::initializer_list<int32_t> flags)
    {
        for (int32_t f : flags) {
            const std::string name = "L" + std::to_string(st().ids.size() + 1);
            int32_t set = 0;
            m_a5cs(name.data(), int32_t(name.size()), 2, &set);
            ASSERT_GT(set, 0);
            st().ids.push_back(set);
            st().entries.insert(st().entries.end(), {set, 0, f, 0, 0});
        }
    }
    // The 1-based place of a layer in the list.
    static int32_t position(int32_t set)
    {
        const auto at = std::find(st().ids.begin(), st().ids.end(), set);
        return at == st().ids.end() ? 0 : int32_t(at - st().ids.begin()) + 1;
    }
    static int32_t word(int32_t n) { return m_a4gd(st().indexRecord, n); }
    // The caption of the last step.
    static std::string lastCaption()
    {
        const int32_t step = undo_current_step();
        if (step <= 0) return "";
        std::vector<int32_t> all(size_t(kv::shell::undoWordCount(step)));
        int32_t got = 0;
        kv::shell::undoReadWords(step, 1, int32_t(all.size()), all.data(), &got);
        if (all.size() < 9) return "";
        const auto length = size_t(std::clamp(all[8], 0, int32_t((all.size() - 9) * 4)));
        return std::string(reinterpret_cast<const char*>(all.data() + 9), length);
    }
    static int32_t steps()
    {
        int32_t n = 0;
        for (int32_t canUndo = 1, canRedo = 0; n < 20; ++n) {
            undo_state(&canUndo, &canRedo);
            if (!canUndo) break;
            undo_back(1);
        }
        return n;
    }
    static void event(int32_t window, int32_t code, int32_t field = 0, int32_t row = 1)
    {
        Input in;
        in.window = window;
        in.event = code;
        in.field = field;
        in.row = row;
        script().inputs.push_back(in);
    }
    static int32_t run(int32_t* event = nullptr)
    {
        int32_t w = 0, e = 0;
        const int32_t r = B0BULH(&w, &e);
        if (event) *event = e;
        int32_t open = 1;
        bxWindowOpenState(69, &open);
        EXPECT_EQ(open, 0);
        return r;
    }
};

TEST_F(Tools, WithoutACurrentSheetTheWindowClosesAtOnce)
{
    ShellServices s = shellServices();
    s.cwCurrentSheet = [] { return int32_t{0}; };
    setShellServices(&s);
    layers({7});
    int32_t e = 0;
    EXPECT_EQ(run(&e), 0);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(st().putCalls, 0);
}

TEST_F(Tools, SwitchesOfOneWindowUndoAsOneStep)
{
    layers({7, 0, 7});
    click(69, 1, 1, 1);  // layer 1 off
    click(69, 2, 1, 2);  // layer 2 on, by its name
    click(69, 1, 1, 5);  // past the list: nothing
    event(69, 3);
    int32_t e = 0;
    EXPECT_EQ(run(&e), 0);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(st().putCalls, 2);
    EXPECT_EQ(word(1), 0);
    EXPECT_EQ(word(2), 7);
    EXPECT_EQ(lastCaption(), "部品要素レイヤー表示変更");
    EXPECT_EQ(steps(), 1) << "merged into one step";
    EXPECT_EQ(word(1), -1);
    EXPECT_EQ(word(2), -1);
}

TEST_F(Tools, ALongListIsReadInBatchesAndScrolls)
{
    std::vector<int32_t> flags(105, 7);
    for (int32_t f : flags) layers({f});
    // The scroll bar to the bottom: rows 1-10 show layers 96-105.
    InputApi s = kv::input::api();
    s.aqPoint = [](int32_t* window, int32_t* event, double*) {
        const Input in = nextInput(window, event);
        if (in.event == 306) {
            bxControlHandle(69, 2, 2, &myEventState().control);
            myEventState().wParam = kvui::SB_BOTTOM;
        }
        return int32_t{0};
    };
    kv::lateTable<InputApi>().install(&s);
    event(69, 306);
    click(69, 1, 1, 10);
    event(69, 999);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(st().putCalls, 1);
    ASSERT_EQ(st().ids.size(), 105u);
    EXPECT_EQ(m_a4gd(st().indexRecord, 105), 0) << "the last layer, switched off";
}

TEST_F(Tools, AllButtonsChangeOnlyWhatDiffers)
{
    layers({7, 7});
    click(69, 10, 1, 1);  // "ALL ○" with everything shown
    event(69, 999);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(st().putCalls, 0);
    EXPECT_EQ(steps(), 0);

    click(69, 10, 1, 2);  // "ALL ×"
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(st().putCalls, 1);
    EXPECT_EQ(word(1), 0);
    EXPECT_EQ(word(2), 0);
}

TEST_F(Tools, ARefusedIndexEndsTheToolWithoutAStep)
{
    layers({7});
    st().refuse = 1;
    click(69, 1, 1, 1);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(steps(), 0);
}

TEST_F(Tools, ADragSelectsARangeThatTakesTheMaterial)
{
    layers({7, 7, 7, 7, 7, 7});
    ASSERT_EQ(bxDefineWindow(197, 10, 10, 50, 20), 0);
    ASSERT_EQ(bxOpenWindow(197), 0);
    click(69, 16, 1);     // the temporary-material mode
    click(69, 2, 1, 5);   // press on row 5
    Input move;
    move.window = 69, move.event = 10, move.field = 2, move.row = 2;
    script().inputs.push_back(move);
    event(69, 4, 2, 2);   // release
    event(197, 1);        // a material from a panel
    event(69, 3);         // drops the selection
    event(69, 3);         // leaves the mode
    event(69, 999);
    int32_t e = 0;
    EXPECT_EQ(run(&e), 0);
    EXPECT_EQ(e, 999);
    const std::vector<std::string> temp(script().log.begin() + 1, script().log.end());
    EXPECT_EQ(script().log.front(), "panel 5") << "the pressed row's layer is shown";
    EXPECT_EQ(temp, (std::vector<std::string>{"temp -3 2 2", "temp -3 3 2", "temp -3 4 2", "temp -3 5 2"}));
    EXPECT_EQ(changeNote(), 1);
    EXPECT_EQ(lastCaption(), "部品構成要素材質一時変更");
    EXPECT_EQ(steps(), 1);
}

TEST_F(Tools, TheTemporaryMaterialModeAsksForASelectionAndEndsWithItsWindow)
{
    static int32_t current = -3, panels = 0;
    current = -3, panels = 0;
    ShellServices s = shellServices();
    s.awGetCurWin = [] { return current; };
    s.b1CurDocKind = [] { return int32_t{2}; };
    setShellServices(&s);
    MaterialsApi m = kv::materials::api();
    m.bcOpenMaterialPanel = [] { return ++panels, int32_t{0}; };
    kv::lateTable<MaterialsApi>().install(&m);
    layers({7, 7});
    click(69, 16, 1);  // a drawing: no temporary materials
    event(69, 999);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(panels, 0);

    s.b1CurDocKind = [] { return int32_t{3}; };
    setShellServices(&s);
    click(69, 16, 1);
    click(69, 10, 1, 1);  // reset without a selection
    click(69, 1, 1, 1);   // a selection of the first layer
    event(69, 4, 1, 1);
    Input elsewhere;      // the current view window changes: the mode ends
    elsewhere.window = 69, elsewhere.event = 10;
    script().inputs.push_back(elsewhere);
    event(69, 999);
    int32_t e = 0;
    // The view window changes while the mode waits after the release.
    InputApi u = kv::input::api();
    u.aqPoint = [](int32_t* window, int32_t* event, double*) {
        if (script().inputs.size() == 2) current = -4;
        nextInput(window, event);
        return int32_t{0};
    };
    kv::lateTable<InputApi>().install(&u);
    EXPECT_EQ(run(&e), 0);
    EXPECT_EQ(panels, 1);
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0], "先にスキーマを選択してください。");
    EXPECT_EQ(script().log, (std::vector<std::string>{"panel 1"}));
    EXPECT_EQ(e, 999);
}

TEST_F(Tools, TheWindowWithoutAPlaceGoesBesideTheSheetPanel)
{
    ASSERT_EQ(bxDefineWindow(70, 300, 50, 100, 100), 0);
    layers({7});
    event(69, 999);
    EXPECT_EQ(run(), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(69, &x, &y, &w, &h);
    EXPECT_EQ(x, 210);
    EXPECT_EQ(y, 10);
}

TEST(PartLayerNames, LongNamesAreCutWithoutSplittingACharacter)
{
    struct Case {
        std::string name, shown;
    } cases[] = {
        {std::string(23, 'a'), std::string(23, 'a')},
        {std::string(30, 'a'), std::string(22, 'a') + "_"},
        {std::string(21, 'a') + "部品構造", std::string(21, 'a') + "__"},  // byte 23 ends a character
        {std::string(22, 'a') + "部品構造", std::string(22, 'a') + "_"},   // byte 23 starts one
    };
    for (const Case& c : cases)
        EXPECT_EQ(b0BulhShownName(c.name.data(), int32_t(c.name.size())), c.shown) << c.name.size();
}

TEST_F(Tools, LayerTablesSortByNameKeepingTheCurrentLayer)
{
    m_a4pd(st().indexRecord, 1, 21);
    m_a4pd(st().indexRecord, 2, 22);
    m_a4pd(st().indexRecord, 3, 23);
    st().names = {{21, "B"}, {22, "AB"}, {23, "A"}};
    st().currentLayer = 21;
    b0lhsort();
    EXPECT_EQ(word(1), 23);
    EXPECT_EQ(word(2), 22);
    EXPECT_EQ(word(3), 21);
    EXPECT_EQ(st().currentLayer, 21);
    EXPECT_EQ(lastCaption(), "レイヤー表並び替え");
    b0lhsort();  // already in order
    EXPECT_EQ(steps(), 1);
}

TEST_F(Tools, ADroppedImageIsPastedWithoutADialogAndTheNextPasteAsks)
{
    std::vector<std::string> folders;
    setFileDialogBackend([&](const FileDialogRequest& r) {
        folders.push_back(r.folder);
        FileDialogAnswer a;
        a.chosen = true;
        a.result = "/pics/roof.bmp";
        return a;
    });
    PendingFile& pending = b1PendingFile();
    pending.kind = 7;
    std::strcpy(pending.path, "/drop/tile.png");
    pending.length = 14;
    TEXBMP(1);
    EXPECT_TRUE(folders.empty());
    EXPECT_EQ(pending.kind, 0);
    b1SetConfigValue("TEXBMP", 6, "/no/such/folder/", 16);
    TEXBMP(1);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], "") << "a folder that does not exist is not offered";
    char value[64] = {};
    int32_t length = 0;
    system_file_path("TEXBMP", 6, value, 63, &length);
    EXPECT_EQ(std::string(value, size_t(length)), "/pics/");
    EXPECT_EQ(script().log, (std::vector<std::string>{"paste /drop/tile.png", "paste /pics/roof.bmp"}));
    TEXBMP(0);
    EXPECT_EQ(lastCaption(), "イメージ貼り付け");
    EXPECT_EQ(steps(), 3);

    // A pasted name that is too long is dropped: the paste fails and leaves no step.
    pending.kind = 7;
    pending.length = 300;
    TEXBMP(1);
    EXPECT_EQ(script().log.back(), "paste ");
    EXPECT_EQ(steps(), 0);
}

TEST_F(Tools, TheLayerPanelSwitchAndTheMainWindowFlag)
{
    static int32_t open = 0;
    ShellServices s = shellServices();
    s.b0LayerPanelOpen = [] { return open; };
    s.b0LayerToolbar = [] { logLine("panel"); };
    s.b0LayerTableToolbar = [] { logLine("table"); };
    s.cwSetCurrentSheet = [](int32_t w) { logLine("sheet " + std::to_string(w)); };
    setShellServices(&s);
    b0ToggleLayerPanel();
    open = 1;
    b0ToggleLayerPanel();
    open = 0;
    EXPECT_EQ(script().log, (std::vector<std::string>{"panel", "sheet -3", "table"}));

    b1MainWinFlags() = 5;
    int32_t flags = 0, kind = 1;
    void* address = &flags;
    int32_t w = 0, e = 0;
    EXPECT_TRUE(b1RunShellTool(233, &w, &e, 1, &address, &kind));
    EXPECT_EQ(flags, 5);
    b1MainWinFlags() = 0;
}

}  // namespace kvshell_partlayers_test
