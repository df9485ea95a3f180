// The dispatch of a pressed shortcut key, and the command loop of the key
// setup program "BSMAIN" with its two input modes (pick and key-in).
//
// Invariants
//  - The dispatch never reports through the message reporter: an unbound key
//    leaves azerr 1 and does nothing.
//  - BSMAIN pulls only the program it pushed, on every way out; a key-in line
//    never ends the process (too many arguments end the loop with 1).
#include <algorithm>
#include <cstring>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/services.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/api.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "menus/shortcuts.h"
#include "shell/api.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kMaxArgs = 20;
constexpr int32_t kMaxPath = 259;
constexpr int32_t kLine = 80;


int32_t inputMode()
{
    const MenusServices& s = bnMenusServices();
    return s.inputMode ? s.inputMode() : 1;
}

void toggleInputMode()
{
    if (const MenusServices& s = bnMenusServices(); s.toggleInputMode) s.toggleInputMode();
}

// The folder of configuration key SHORTCUT.
std::string shortcutFolder()
{
    char value[300] = {};
    int32_t length = 0;
    if (kv::shell::api().configValue("SHORTCUT", 8, value, sizeof value - 1, &length) == 0 && length > 0)
        return std::string(value, static_cast<size_t>(std::min<int32_t>(length, sizeof value - 1)));
    return "..\\DB\\";
}

// Commands 104 and 105: a shortcut file of the SHORTCUT folder.
void loadFromFolder(const void* at, int32_t kind)
{
    if (kind >= 0 || !at) return;
    std::string name(static_cast<const char*>(at), static_cast<size_t>(-kind));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    std::string path = shortcutFolder();
    while (!path.empty() && path.back() == ' ') path.pop_back();
    path += name;
    if (static_cast<int32_t>(path.size()) > kMaxPath) {
        azmShowError("BSMAIN", 10125, static_cast<int32_t>(path.size()));
        return;
    }
    bnRunBsgsfl(path.c_str());
}

enum class Step { Input, Run, End };

// One turn of input; Step::End when no input can come any more.
Step readInput()
{
    if (inputMode() == 1) {
        for (;;) {
            int32_t source = 0, code = 0;
            if (kv::input::nextEvent(&source, &code) != 0) return Step::End;
            if (code == 999) return Step::Run;
        }
    }
    for (;;) {
        char line[kLine + 1] = {};
        int32_t length = 0;
        azmGuideSet(316);
        const int32_t r =
            kv::shell::api().readKeyinLine("ＢＮＭＡＩＮ  Key in WINDOW", "BSMAIN>", "", 0, line, kLine, &length);
        azmGuideClear();
        if (r != 0) return Step::End;
        length = std::max(0, std::min(length, kLine));
        if (length == 0 || line[0] == ' ') {
            toggleInputMode();
            return Step::Run;
        }
        const int32_t q = acQueueCommandText(line, length);
        if (q == 0) return Step::Run;
        azmShowError("BSMAIN", 10019 + q, q);
    }
}

}  // namespace

void resetBsmain() { menusState().bsmain.index = 0; }

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnRunShortcutItem(int32_t command, int32_t item)
{
    const int32_t kind = bnKind(command);
    if (kind == 1 || (kind != 0 && kind != 2 && bnItemGroup(item) == -1)) return bnItemAction(command, item);
    return bnActivateItemMode(command, item, 2);
}

KV_EXPORT int32_t BSSINP(int32_t code, int32_t modifiers)
{
    kv::WorkLevel level("BSSINP");
    char* buffer = nullptr;
    if (m_adgwbc(1000, &buffer) != 0) return kv::fail(10);
    char key[2];
    const int32_t saved = azerr;
    bnShortcutCode(code, modifiers, key);
    int32_t command = 0, item = 0, kind = 0, length = 0;
    if (bnFindShortcut(key, &command, &item, &kind, buffer, 1000, &length) != 0) return kv::fail(1);
    azerr = saved;
    bnRunShortcutItem(command, item);
    return 0;
}

KV_EXPORT int32_t bnRunBsmain(void)
{
    const int32_t saved = azerr;
    if (menusState().bsmain.index == 0 && findProgram("BSMAIN  ", &menusState().bsmain.index) != 0) menusState().bsmain.index = 0;
    azerr = saved;
    bool pushed = false;
    if (menusState().bsmain.index == 0) azmShowError("BSMAIN", 10018, 0);
    else if (pushProgram(menusState().bsmain.index) != 0) azmShowError("BSMAIN", 10023, 0);
    else pushed = true;
    auto pull = [&] {
        if (pushed && pullProgram() != 0) azmShowError("BSMAIN", 10023, 0);
        pushed = false;
    };
    Step step = pushed ? Step::Run : Step::Input;
    for (;;) {
        if (step == Step::End) {
            pull();
            return 0;
        }
        if (step == Step::Input) {
            step = readInput();
            continue;
        }
        int32_t number = 0, count = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &count, at, kinds);
        if (status == 0 && count > kMaxArgs) {
            // The fatal stop of old: a typed line must not end the program.
            azmShowError("BSMAIN", 10024, count);
            pull();
            return kv::fail(1);
        }
        switch (status) {
        case 0: break;
        case 1: pull(); return 0;
        case 2: azmShowError("BSMAIN", 10018, 0); step = Step::Input; continue;
        case 3: step = Step::Input; continue;
        case 4: azmShowError("BSMAIN", 10019, 0); step = Step::Input; continue;
        default: continue;
        }
        switch (number) {
        case 101: case 102: case 103: case 802: case 803: case 999: break;
        case 104: case 105: loadFromFolder(count > 0 ? at[0] : nullptr, count > 0 ? kinds[0] : 0); break;
        case 801: toggleInputMode(); break;
        case 804: pull(); return 0;
        default: azmShowError("BSMAIN", 10025, number); step = Step::Input; break;
        }
    }
}

}  // extern "C"
