// Every command a user can start has an item: each word of the figure
// command line and each mode of the edit command is named by the script of
// some item of the shipped menus (menu bar, strips or popups), every command
// of the main program, the tool command and the view input has an item a
// user reaches from the bar, a strip or a popup (those that are not for
// users named with the reason), and each item of the figure menus hands its
// commands, in order, to the programs that take them.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_MENU_SOURCE) && \
    defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/kindtables.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "menus/scripts.h"
#include "menus_fixture.h"

namespace kvmenus_shipped_commands_test {

namespace fs = std::filesystem;

// One statement of an item's script: its word and its numeric arguments.
struct Statement {
    std::string word;
    std::vector<int> numbers;
};

std::vector<Statement> statements(const std::string& script)
{
    std::vector<Statement> out;
    std::string part;
    bool quoted = false;
    const auto flush = [&]() {
        std::istringstream in(part);
        Statement s;
        in >> s.word;
        std::string rest;
        std::getline(in, rest);
        std::replace(rest.begin(), rest.end(), ',', ' ');
        std::istringstream values(rest);
        for (int v = 0; values >> v;) s.numbers.push_back(v);
        if (!s.word.empty()) out.push_back(s);
        part.clear();
    };
    for (const char c : script) {
        if (c == '\'') quoted = !quoted;
        if (c == ';' && !quoted) flush();
        else part += c;
    }
    flush();
    return out;
}

struct ItemScript {
    std::string file, menu, item, script;
};

// The scripts of every item of the menu sources (UTF-8, as written).
std::vector<ItemScript> itemScripts()
{
    std::vector<ItemScript> out;
    for (const auto& entry : fs::directory_iterator(KV_MENU_SOURCE)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        std::string line, menu, item;
        while (std::getline(in, line)) {
            if (line.rfind("menu ", 0) == 0) menu = line.substr(5), item.clear();
            else if (line.rfind("item ", 0) == 0) item = line.substr(5);
            else if (line.rfind("script", 0) == 0 && line.size() > 8)
                out.push_back({entry.path().filename().string(), menu, item, line.substr(8)});
        }
    }
    return out;
}

// The menus of the sources: each item's name, scripts and submenu.
struct MenuItem {
    std::string name, submenu;
    std::vector<std::string> scripts;
};
struct MenuSource {
    std::map<std::string, std::vector<MenuItem>> menus;
    std::map<std::string, std::string> fileOf;
};

MenuSource menuSource()
{
    MenuSource out;
    for (const auto& entry : fs::directory_iterator(KV_MENU_SOURCE)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        std::string line, menu;
        while (std::getline(in, line)) {
            if (line.rfind("menu ", 0) == 0) {
                menu = line.substr(5);
                out.menus[menu];
                out.fileOf[menu] = entry.path().filename().string();
            } else if (line.rfind("item ", 0) == 0) {
                out.menus[menu].push_back({line.substr(5), "", {}});
            } else if (!out.menus[menu].empty() && line.rfind("submenu ", 0) == 0) {
                out.menus[menu].back().submenu = line.substr(8);
            } else if (!out.menus[menu].empty() && line.rfind("script", 0) == 0 && line.size() > 8) {
                out.menus[menu].back().scripts.push_back(line.substr(8));
            }
        }
    }
    return out;
}

// The scripts of the items a user reaches: from the menu bar, every strip
// and popup the program opens, and the input menus the sweep commands open
// by name, through submenus and the menus an item's script opens (MNOPEN).
std::vector<std::string> reachedScripts(const MenuSource& source)
{
    // The sources are UTF-8; the literals here are compiled to Shift-JIS.
    const auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
    std::vector<std::string> todo = {utf8(u8"ウィンMENU"), utf8(u8"回転生成面"), utf8(u8"回転生成立体"),
                                     utf8(u8"移動生成面"), utf8(u8"移動生成立体")};
    for (const auto& [menu, file] : source.fileOf)
        if (file == "popups.txt" || file == "strips.txt") todo.push_back(menu);
    std::set<std::string> seen;
    std::vector<std::string> scripts;
    while (!todo.empty()) {
        const std::string menu = todo.back();
        todo.pop_back();
        const auto it = source.menus.find(menu);
        if (it == source.menus.end() || !seen.insert(menu).second) continue;
        for (const MenuItem& item : it->second) {
            if (!item.submenu.empty()) todo.push_back(item.submenu);
            for (const std::string& script : item.scripts) {
                scripts.push_back(script);
                for (size_t at = script.find("MNOPEN '"); at != std::string::npos; at = script.find("MNOPEN '", at + 1)) {
                    const size_t from = at + 8, to = script.find('\'', from);
                    if (to != std::string::npos) todo.push_back(script.substr(from, to - from));
                }
            }
        }
    }
    return scripts;
}

// The command words of a program of the program source.
std::map<std::string, int> programWords(const std::string& program)
{
    std::map<std::string, int> words;
    std::ifstream in(KV_PROGRAM_SOURCE_SHIPPED);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, word;
        int number = 0;
        if (fields >> name >> word >> number && name == program) words[word] = number;
    }
    return words;
}

// The figure command line's words that start nothing a user draws: the
// repeat capture and the placeholder of an empty line, and the reserved
// numbers 101-109, which the command line answers with message 10018.
const std::set<std::string> kNotFigures = {"REPEAT", "SWITCH", "APRES1", "APRES2", "APRES3", "APRES4",
                                           "APRES5", "APRES6", "APRES7", "APRES8", "APRES9"};

TEST(ShippedCommands, EveryFigureWordAndEditModeHasAnItem)
{
    std::set<std::string> figures;
    std::set<std::pair<int, int>> modes;
    for (const ItemScript& s : itemScripts()) {
        const std::vector<Statement> st = statements(s.script);
        for (size_t i = 0; i < st.size(); ++i) {
            if (st[i].word == "CREATE" && i + 1 < st.size()) figures.insert(st[i + 1].word);
            if (st[i].word == "B0EDIT") {
                const std::vector<int>& n = st[i].numbers;
                modes.insert({n.empty() ? 0 : n[0], n.size() > 1 ? n[1] : 0});
            }
        }
    }
    const std::map<std::string, int> words = programWords("APIP");
    ASSERT_GT(words.size(), 80u) << "the figure command line's words are read";
    std::string missing;
    for (const auto& [word, number] : words)
        if (!kNotFigures.count(word) && !figures.count(word)) missing += " " + word;
    EXPECT_EQ(missing, "") << "figure commands without an item";

    // The modes of the edit command (mode, input kind): select, the five
    // inputs of a move (reference points, vector, rotation, mirror, scale)
    // and of a copy (moved and turned, by a vector, turned, mirrored,
    // scaled), delete on selection, the transform editor, the set
    // operation, the shape edits, the clipboard and the solid cut
    // (11-28). Mode 13 only waits for one event: no item.
    std::vector<std::pair<int, int>> wanted = {{0, 0}, {3, 0}};
    for (int mode = 1; mode <= 2; ++mode)
        for (int kind = 0; kind <= 4; ++kind) wanted.push_back({mode, kind});
    for (int mode = 11; mode <= 28; ++mode)
        if (mode != 13) wanted.push_back({mode, 0});
    std::string unreached;
    for (const auto& m : wanted)
        if (!modes.count(m)) unreached += " " + std::to_string(m.first) + "," + std::to_string(m.second);
    EXPECT_EQ(unreached, "") << "edit modes without an item";
}

// The commands of the main program (any statement), of the tool command
// (a statement after B1TOOL), of the view input (any statement: the view
// windows' strips and popups and the view menu name them directly) and of
// the figure command line (after CREATE) that no reached item names, each
// with the reason why a user does not start it from an item.
const std::map<std::string, std::string> kNotForUsers = {
    {"KLVMAIN FDROP", "the files dropped on the main window"},
    {"KLVMAIN ENDBEFOR", "the extension's question before the program ends"},
    {"KLVMAIN B1SDBN", "the name of a dropped file"},
    {"KLVMAIN B0SUB", "the keyword sub-commands, typed on the key-in line"},
    {"KLVMAIN AWXWIDX", "the window-state refresh the view windows queue"},
    {"KLVMAIN WINFUNC", "the window function the function panel queues with its arguments"},
    {"KLVMAIN AWCFID", "the window function the function panel queues with its arguments"},
    {"KLVMAIN WHEEL", "the mouse wheel"},
    {"KLVMAIN B1AUEX", "the extension program B1AUEX of a user's program store"},
    {"KLVMAIN CKMAIN", "the schedule's changes, which its window queues"},
    {"KLVMAIN IGNORE", "a command file's value to pass over"},
    {"KLVMAIN EXTDEF", "a start file's external commands, named with their definitions file"},
    {"KLVMAIN EXTMENU", "a start file's external commands' menu entries"},
    {"KLVMAIN USERCOM", "a start file's user commands, named with their file"},
    {"KLVMAIN STLIN", "STL is not read yet: the command reports it"},
    {"KLVMAIN MENUOPEN", "menu control of the menu programs"},
    {"KLVMAIN MENUCLOS", "menu control of the menu programs"},
    {"KLVMAIN MENUACT", "menu control of the menu programs"},
    {"KLVMAIN MENUSEL", "menu control of the menu programs"},
    {"KLVMAIN MENURELX", "menu control of the menu programs"},
    {"KLVMAIN MENUVAL", "menu control of the menu programs"},
    {"KLVMAIN MENUOPN2", "menu control of the menu programs"},
    {"KLVMAIN MENURELP", "menu control of the menu programs"},
    {"KLVMAIN MENUPOS", "menu control of the menu programs"},
    {"KLVMAIN MENUMOVE", "menu control of the menu programs"},
    {"KLVMAIN MENUSHOW", "menu control of the menu programs"},
    {"KLVMAIN MENUPNT", "menu control of the menu programs"},
    {"KLVMAIN MENULINK", "menu control of the menu programs"},
    {"KLVMAIN MENUATT", "menu control of the menu programs"},
    {"KLVMAIN MENUPNTA", "menu control of the menu programs"},
    {"KLVMAIN MENURUN", "menu control of the menu programs"},
    {"KLVMAIN MENUREL", "menu control of the menu programs"},
    {"KLVMAIN BNMAV3", "menu control of the menu programs"},
    {"KLVMAIN MENUIDX", "menu control of the menu programs"},
    {"KLVMAIN MENUREF", "menu control of the menu programs"},
    {"KLVMAIN RECENT", "the recent drawings of the file menu, which builds them itself"},
    {"KLVMAIN MESSAGE", "a command file's message box"},
    {"KLVMAIN NOP", "does nothing"},
    {"KLVMAIN JWBCZ", "does nothing"},
    {"B1TOOL HYOCOL", "the table-definition window, which no subsystem carries out yet"},
    {"B1TOOL LAYOUTW", "the window layout pass, which no subsystem carries out yet"},
    {"B1TOOL AYHYO", "the relation table, which no subsystem carries out as a tool yet"},
    {"B1TOOL BSMAIN", "the menu program of the shortcut keys"},
    {"B1TOOL SETDB", "a program's current database, by its id"},
    {"B1TOOL CURDB", "a program's query of the current database"},
    {"B1TOOL SETTING", "a program's query of a setting word"},
    {"B1TOOL SHELLOPN", "the document a memo or an attribute names, opened with its program"},
    {"B1TOOL CKOPEN", "the schedule's own open and refresh (表示|工程表 toggles the window)"},
    {"B1TOOL ELEMINFO", "the element information, an absent feature"},
    {"B1TOOL T131", "an absent feature"},
    {"B1TOOL T203", "reports that it names nothing"},
    {"B1TOOL MENUMODE", "the switch of KLVMAIN's MENUMODE (ツール|設定|メニューの設定), typed on its key-in line"},
    {"AWINPX AWRHOP", "the registered-views panel, which 表示|登録ビュー (AWVIEWS) opens"},
    {"AWINPX AWSCRP", "the pan by pixels of the mouse gesture"},
    {"AWINPX AWSETOPT", "a program's copy of view options"},
    {"AWINPX AWWALKF", "a program's walk flags"},
    {"AWINPX AWSHEETT", "the drawing scale of a sheet window, which the view input queues"},
    {"AWINPX AWPICKW", "a program's pick of a view window"},
    {"AWINPX AWCURWIN", "a program's query of the current window"},
    {"AWINPX AWXWIN", "a program's switch to a window by number (the view menu lists the windows)"},
    {"AWINPX AWMARKB", "a program's mark of a strip button"},
    {"AWINPX AWPOPUP", "the view window's popup, which a right click opens"},
    {"AWINPX AWDPOP", "the view window's popup, which a right click opens"},
    {"AWINPX AWICOF", "the view menu's entry of each open window, which the view core adds as the window opens"},
    {"AWINPX AWPRSZ", "a program's fit of the main panel"},
    {"AWINPX AWGRIDSP", "a program's grid span"},
    {"AWINPX AWTARGET", "a program's target window"},
    {"AWINPX AWDRAGZ", "the zoom panel's drag"},
    {"AWINPX AWMOUSEW", "a program's query of the window under the mouse"},
    {"AWINPX AWSTDSET", "a program's standard-view preset"},
    {"AWINPX AWEVENT", "a program's event for the view input"},
    {"AWINPX AWWHEEL", "the mouse wheel"},
};

// A program's numbers that do nothing: kept free in the program store.
bool reservedWord(const std::string& program, const std::string& word)
{
    const auto numbered = [&](const char* prefix) {
        return word.rfind(prefix, 0) == 0 && word.size() > std::strlen(prefix) &&
               std::all_of(word.begin() + static_cast<std::ptrdiff_t>(std::strlen(prefix)), word.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (program == "B1TOOL") return numbered("T") && word != "T131" && word != "T203";
    if (program == "AWINPX") return numbered("AWNOP");
    if (program == "APIP") return kNotFigures.count(word) != 0;
    return false;
}

TEST(ShippedCommands, EveryCommandOfTheProgramStoreAUserCanRunHasAReachedItem)
{
    std::set<std::string> anywhere, afterTool, created;
    for (const std::string& script : reachedScripts(menuSource())) {
        const std::vector<Statement> st = statements(script);
        bool tool = false;
        for (size_t i = 0; i < st.size(); ++i) {
            anywhere.insert(st[i].word);
            if (tool) afterTool.insert(st[i].word);
            if (st[i].word == "B1TOOL") tool = true;
            if (i > 0 && st[i - 1].word == "CREATE") created.insert(st[i].word);
        }
    }
    const std::vector<std::pair<std::string, const std::set<std::string>*>> programs = {
        {"KLVMAIN", &anywhere}, {"B1TOOL", &afterTool}, {"AWINPX", &anywhere}, {"APIP", &created}};
    std::string missing, stale;
    for (const auto& [program, reached] : programs) {
        const std::map<std::string, int> words = programWords(program);
        ASSERT_GT(words.size(), 50u) << program << "'s words are read";
        for (const auto& [word, number] : words) {
            const bool listed = kNotForUsers.count(program + " " + word) != 0 || reservedWord(program, word);
            if (!listed && !reached->count(word))
                missing += " " + program + " " + word + "(" + std::to_string(number) + ")";
            if (listed && reached->count(word)) stale += " " + program + " " + word;
        }
    }
    EXPECT_EQ(missing, "") << "commands without an item a user reaches";
    EXPECT_EQ(stale, "") << "commands named not for users that an item names";
    for (const auto& [key, reason] : kNotForUsers) {
        const std::string program = key.substr(0, key.find(' ')), word = key.substr(key.find(' ') + 1);
        EXPECT_TRUE(programWords(program).count(word)) << key << " is no command of the program store";
    }
}

TEST(ShippedCommands, TheRelationTablePopupAndTheInterferenceCheckHaveScripts)
{
    // The sources are UTF-8; the literals here are compiled to Shift-JIS.
    const auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
    std::map<std::string, std::string> scripts;
    for (const ItemScript& s : itemScripts()) scripts[s.menu + "|" + s.item] += s.script;
    EXPECT_EQ(scripts[utf8(u8"POPAY01|コピー")], "MNEND;B0EDIT 17, 0;");
    EXPECT_EQ(scripts[utf8(u8"POPAY01|貼り付け")], "MNEND;B0EDIT 18, 0;");
    bool interference = false;
    for (const auto& [where, script] : scripts)
        for (const Statement& st : statements(script)) interference = interference || st.word == "INTERFER";
    EXPECT_TRUE(interference) << "command 629 has no item";
    EXPECT_EQ(programWords("KLVMAIN")["INTERFER"], 629);
}

// The shipped menu database with the shipped programs: an item's script run
// through the menu program, its commands taken by each program in turn.
class ShippedItems : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;

    void SetUp() override
    {
        azerr = 0;
        m_adinit();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        bnSetMenusServices(nullptr);
        bnResetMenuState();
        const int32_t database = dbs.openCopy(KV_MENUS_SHIPPED, "MENU.KLV").id;
        ASSERT_NE(database, 0);
        ASSERT_EQ(bnOpenMenuDb(database), 0);
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        bnResetMenuState();
        acResetLevels();
        acResetProgramStack();
    }
    static int32_t menuNamed(const std::string& name)
    {
        int32_t id = 0;
        bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &id);
        return id;
    }
    static int32_t itemNamed(int32_t menu, const std::string& name)
    {
        int32_t ids[1] = {}, count = 0, more = 0;
        bnFindItemsByName(menu, name.data(), static_cast<int32_t>(name.size()), ids, 1, &count, &more);
        if (more) bnFindItemsByName(0, "", 0, ids, 1, &count, &(more = 0));
        return count > 0 ? ids[0] : 0;
    }

    struct Step {
        const char* program;
        int number;
        std::vector<int> arguments;
    };

    // Picks the item with the programs named pushed (the main program, and
    // the program of a command that runs), then takes the next command of
    // the top program, and for each further step pushes its program and
    // takes its next command; the text says what went wrong.
    std::string run(const std::string& menuName, const std::string& itemName, const std::vector<const char*>& pushed,
                    const std::vector<Step>& steps)
    {
        const int32_t menu = menuNamed(menuName), item = menu ? itemNamed(menu, itemName) : 0;
        if (item == 0) return "no item";
        const int32_t depth = acProgramStackDepth();
        std::string failure;
        int32_t program = 0;
        for (const char* name : pushed)
            if (findProgram(name, &program) != 0 || pushProgram(program) != 0)
                failure = std::string("no program ") + name;
        if (!failure.empty()) {
        } else if (bnItemAction(menu, item) != 0) {
            failure = "the pick is refused";
        } else if (const int32_t r = BNACMD(); r < -1 || r > 1) {
            // -1: MNEND handed the rest on; 1: a command of another program stopped it.
            failure = "the menu program failed: " + std::to_string(r);
        }
        for (size_t k = 0; failure.empty() && k < steps.size(); ++k) {
            const Step& s = steps[k];
            if (k > 0 && (findProgram(s.program, &program) != 0 || pushProgram(program) != 0)) {
                failure = std::string("no program ") + s.program;
                break;
            }
            int32_t number = 0, count = 0, kinds[50] = {};
            void* at[50] = {};
            const int32_t status = nextCommand(&number, &count, at, kinds);
            std::vector<int> arguments;
            for (int32_t i = 0; i < count; ++i)
                arguments.push_back(kinds[i] == 1 ? *static_cast<int32_t*>(at[i]) : -9999);
            if (status != 0 || number != s.number || arguments != s.arguments)
                failure = std::string(s.program) + " took status " + std::to_string(status) + " number " +
                          std::to_string(number) + " with " + std::to_string(count) + " arguments";
        }
        while (acProgramStackDepth() > depth) pullProgram();
        acResetLevels();
        return failure;
    }
};

// Each item of the figure menus: the element creation (CREATE, 301) and the
// figure command line's number of its command as the dispatch table fixes
// it, then the inputs the item gives: the base figure of the path input
// (APIPL), the parent of the parent input (APIPM), the input commands of the
// revolution, sweep and ruled dialogues (APIPS for surfaces, APIPV for solids).
TEST_F(ShippedItems, EachFigureItemHandsItsCommandsToTheirPrograms)
{
    struct Case {
        const char* menu;
        const char* item;
        std::vector<Step> steps;
    };
    const Step create{"KLVMAIN", 301, {}};
    const auto apip = [](int number, std::vector<int> arguments = {}) { return Step{"APIP", number, arguments}; };
    const auto line = [](int number) { return Step{"APIPL", number, {}}; };
    const auto parent = [](int number) { return Step{"APIPM", number, {}}; };
    const std::vector<Case> cases = {
        {"作図", "線分", {create, apip(3)}},
        {"作図", "PLINE", {create, apip(4)}},
        {"作図", "PLINEC", {create, apip(5)}},
        {"作図", "RECT", {create, apip(14)}},
        {"作図", "POLYGON", {create, apip(16)}},
        {"作図", "POINT", {create, apip(1)}},
        {"線の作図", "POINT2", {create, apip(2)}},
        {"線の作図", "RECTR", {create, apip(15)}},
        {"線の作図", "POLYGON3", {create, apip(17)}},
        {"線の作図", "MIDLINE", {create, apip(67)}},
        {"線の作図", "BAND", {create, apip(66), line(4)}},
        {"作図", "CIRCLE", {create, apip(7)}},
        {"作図", "ARC3", {create, apip(11)}},
        {"作図", "ELLIPSE", {create, apip(13)}},
        {"作図", "BEZIER", {create, apip(18)}},
        {"曲線の作図", "CIRCLE3", {create, apip(6)}},
        {"曲線の作図", "CIRCLEP", {create, apip(8)}},
        {"曲線の作図", "CIRTAN1", {create, apip(9)}},
        {"曲線の作図", "CIRTAN2", {create, apip(10)}},
        {"曲線の作図", "ARCC", {create, apip(12)}},
        {"曲線の作図", "BEZIERC", {create, apip(19)}},
        {"曲線の作図", "COMPO", {create, apip(59)}},
        {"曲線の作図", "COMPC", {create, apip(60)}},
        {"曲線の作図", "HELIX", {create, apip(20)}},
        {"作図", "CLOOP", {create, apip(86)}},
        {"作図", "HWALL", {create, apip(25)}},
        {"作図", "PRISM", {create, apip(27), parent(2), line(14)}},
        {"作図", "PYRAMID", {create, apip(28), parent(2), line(14)}},
        {"作図", "FRUSTUM", {create, apip(29), parent(2), line(14)}},
        {"作図", "SPHERE", {create, apip(30)}},
        {"作図", "REVOLVEV", {create, apip(33), {"APIPV", 101, {}}, parent(1)}},
        {"作図", "SWEEPV", {create, apip(32, {0}), {"APIPV", 101, {}}, parent(1)}},
        {"面立体の作図", "RULEDV", {create, apip(31), {"APIPV", 101, {}}, parent(1)}},
        {"面立体の作図", "REVOLVE", {create, apip(24), {"APIPS", 101, {}}, line(1)}},
        {"面立体の作図", "SWEEP", {create, apip(23, {0}), {"APIPS", 101, {}}, line(1)}},
        {"面立体の作図", "RULED", {create, apip(22), {"APIPS", 101, {}}, line(1)}},
        {"面立体の作図", "FACE", {create, apip(21), line(5)}},
        {"面立体の作図", "WSURF", {create, apip(26)}},
        {"面立体の作図", "HWALL2", {create, apip(34)}},
        {"面立体の作図", "MRCOPY", {create, apip(62), {"APIPS", 101, {}}, parent(1)}},
        {"面立体の作図", "NMM2", {create, apip(63)}},
        {"面立体の作図", "NMM3", {create, apip(65)}},
        {"面立体の作図", "SCUNION", {create, apip(61)}},
        {"作図", "WALLHB", {create, apip(36), line(4)}},
        {"柱梁の作図", "COLSQ", {create, apip(49)}},
        {"柱梁の作図", "COLRD", {create, apip(50)}},
        {"柱梁の作図", "COLH", {create, apip(51)}},
        {"柱梁の作図", "BEAMSQ", {create, apip(52)}},
        {"柱梁の作図", "BEAMH", {create, apip(53)}},
        {"通り芯の作図", "GRID", {create, apip(54)}},
        {"通り芯の作図", "GRID1", {create, apip(55)}},
        {"板の作図", "BOARD", {create, apip(48), line(4)}},
        {"板の作図", "BOARDS", {create, apip(56), line(4)}},
        {"板の作図", "BOARDP", {create, apip(57)}},
        {"板の作図", "BOARDF", {create, apip(64)}},
        {"板の作図", "THBOARD", {create, apip(35)}},
        {"板の作図", "WALL", {create, apip(58)}},
        {"作図", "TEXT", {create, apip(37)}},
        {"作図", "DIMLIN", {create, apip(38)}},
        {"作図", "DIMDIA", {create, apip(42)}},
        {"作図", "DIMRAD", {create, apip(43)}},
        {"作図", "DIMANG", {create, apip(44)}},
        {"作図", "LEADER", {create, apip(71)}},
        {"作図", "DIST", {create, apip(72)}},
        {"寸法の作図", "DIMLIN1", {create, apip(40)}},
        {"寸法の作図", "DIMLIN2", {create, apip(39)}},
        {"寸法の作図", "DIMLIN3", {create, apip(41)}},
        {"寸法の作図", "DIMLINM1", {create, apip(45)}},
        {"寸法の作図", "DIMLINM2", {create, apip(46)}},
        {"寸法の作図", "DIMLINM3", {create, apip(68)}},
        {"寸法の作図", "DIMLIN1V", {create, apip(73)}},
        {"寸法の作図", "DIMLIN2V", {create, apip(74)}},
        {"寸法の作図", "DIMLIN3V", {create, apip(75)}},
        {"寸法の作図", "DIMLM1V", {create, apip(79)}},
        {"寸法の作図", "DIMLM2V", {create, apip(80)}},
        {"寸法の作図", "DIMLM3V", {create, apip(81)}},
        {"寸法の作図", "DIMDIAV", {create, apip(76)}},
        {"寸法の作図", "DIMRADV", {create, apip(77)}},
        {"寸法の作図", "DIMANGV", {create, apip(78)}},
        {"寸法の作図", "DIMLIN1T", {create, apip(82)}},
        {"寸法の作図", "DIMLIN2T", {create, apip(83)}},
        {"寸法の作図", "DIMLIN3T", {create, apip(84)}},
        {"作図", "HATCHP", {create, apip(85)}},
        {"作図", "HATCH", {create, apip(70), line(5)}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.menu, c.item, {"KLVMAIN"}, c.steps), "") << c.menu << " " << c.item;
}

// The edit items start the edit command (303) in their mode and input kind
// from the main program; while the command runs, its own program takes the
// same text as the mode switch (999), so the selection stays; 選択, of the
// menu and of the tool bar, switches back to selecting.
TEST_F(ShippedItems, EditItemsStartTheEditCommandOrSwitchItsMode)
{
    struct Case {
        const char* menu;
        const char* item;
        std::vector<int> arguments;
    };
    const Case cases[] = {
        {"編集", "選択", {0, 0}},        {"編集", "移動", {1, 1}},         {"編集", "複写", {2, 1}},
        {"編集", "回転", {1, 2}},        {"編集", "鏡像", {1, 3}},         {"編集", "拡大縮小", {1, 4}},
        {"編集", "基準点移動", {1, 0}},  {"編集", "回転複写", {2, 0}},     {"編集", "回転複写2", {2, 2}},
        {"編集", "鏡像複写", {2, 3}},    {"編集", "拡大縮小複写", {2, 4}}, {"編集", "選択削除", {3, 0}},
        {"編集", "切り取り", {16, 0}},   {"編集", "コピー", {17, 0}},      {"編集", "貼り付け", {18, 0}},
        {"編集", "トリミング", {14, 0}}, {"POPAY01", "コピー", {17, 0}},   {"POPAY01", "貼り付け", {18, 0}},
        {"TOOLBAR", "選択", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.menu, c.item, {"KLVMAIN"}, {{"KLVMAIN", 303, c.arguments}}), "") << c.item;
        EXPECT_EQ(run(c.menu, c.item, {"KLVMAIN", "B0EDIT"}, {{"B0EDIT", 999, c.arguments}}), "") << c.item;
    }
}

}  // namespace kvmenus_shipped_commands_test
#endif
