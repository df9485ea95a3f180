// The key-in line, numbered message boxes, and the command loops of the
// tool command (B1TOOL) and of the auxiliary program B1AUEX.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/outside.h"
#include "cmdlang/programstack.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/namedset.h"
#include "hlwa4/database.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvsys/path.h"
#include "shell/api.h"
#include "shell/script.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/toolcmds.h"
#include "shell/toolrows.h"
#include "window/modal.h"
#include "window/process.h"

#include <sys/stat.h>

namespace {

constexpr int32_t kKeyinWindow = 34;
// Called by keyin_read_line once the field has the focus and before it waits for input; null means
// no callback.
void (*gTypist)(void) = nullptr;

void report(const char* routine, int32_t number, int32_t value) { b1Report(routine, number, value); }

// How a tool sub-command behaves in the loop.
enum class Tool { Unlisted, Nothing, NothingPost, Run, RunPost, Own };

// Sorts a sub-command by how B1TOOL handles it: Nothing and NothingPost do no work, Run and
// RunPost go to the runners, Own has a case in B1TOOL itself. The Post kinds may end the call
// afterwards; an Unlisted number is reported and skipped.
Tool toolOf(int32_t sub)
{
    switch (sub) {
    case 103:
    case 107:
    case 110:
    case 113:
    case 114:
    case 120:
    case 121:
    case 125:
    case 126:
    case 127:
    case 128:
    case 129:
    case 130:
    case 132:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 802:
    case 803: return Tool::Nothing;
    case 147:
    case 148:
    case 701: return Tool::NothingPost;
    case 101:
    case 104:
    case 111:
    case 112:
    case 115:
    case 140:
    case 141:
    case 214:
    case 219:
    case 221:
    case 222:
    case 223:
    case 224:
    case 225:
    case 226:
    case 227:
    case 228:
    case 229:
    case 230:
    case 231:
    case 234:
    case 236: return Tool::RunPost;
    case 102:
    case 105:
    case 106:
    case 108:
    case 109:
    case 116:
    case 117:
    case 118:
    case 119:
    case 122:
    case 123:
    case 124:
    case 133:
    case 139:
    case 142:
    case 144:
    case 145:
    case 146:
    case 149:
    case 201:
    case 215:
    case 217:
    case 220:
    case 232:
    case 233:
    case 237:
    case 238:
    case 716:
    case 717: return Tool::Run;
    case 131:
    case 143:
    case 202:
    case 203:
    case 216:
    case 218:
    case 235:
    case 702:
    case 801:
    case 804: return Tool::Own;
    default:
        // The ranges come after the labels, so 710 is Nothing by range, while 716 and 717 have
        // their own labels and run.
        if ((sub >= 204 && sub <= 213) || (sub >= 703 && sub <= 715)) return Tool::Nothing;
        return Tool::Unlisted;
    }
}

// k counts from 1, and kind 1 marks an integer. An absent argument, another kind and a null
// address all give 0, the same as a passed 0; tools 202 and 702 take 0 or less as a request to
// pick.
int32_t integerArg(int32_t k, int32_t count, void** addresses, const int32_t* kinds)
{
    if (k > count || kinds[k - 1] != 1 || !addresses[k - 1]) return 0;
    return *static_cast<int32_t*>(addresses[k - 1]);
}

// Tool 235: only an existing regular file that is not a program or a
// desktop launcher is handed to the desktop's opener.
int32_t openDocument(const std::string& path)
{
    struct stat st {};
    const std::string native = kvsys::resolve(path);
    // The length test keeps the suffix pointer inside the string for names shorter than 8 bytes.
    const bool launcher = native.size() >= 8 && strcasecmp(native.c_str() + native.size() - 8, ".desktop") == 0;
    // stat must succeed before its mode is read. 0111 covers the execute bits of owner, group and
    // others, so one of them is enough to refuse the file.
    if (path.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) != 0 ||
        launcher) {
        b1Box("このファイルは開けません。");
        return 1;
    }
    ajwShellOpenQuiet(path.c_str(), static_cast<int32_t>(path.size()));
    return 0;
}

// Picks until the loop ends (999 or 3: false) or an element or a view click
// comes (true).
bool pickElement(int32_t* event, int32_t* pick)
{
    azmGuideSet(83);
    for (;;) {
        // Tested on each turn, because a failing b1PointWait goes round again and this test is
        // what stops the loop once input has ended.
        if (b1InputEnded()) return false;
        if (b1PointWait(event, pick) != 0) continue;
        if (*pick == 999 || *pick == 3) return false;
        if (*event > 0 || *pick == 1) return true;
    }
}

}  // namespace

void b1SetKeyinTypist(void (*typist)(void)) { gTypist = typist; }

extern "C" {

// A return of 0 with *length 0 is an empty line, while a nonzero return means that no line was
// read; B1TOOL toggles the menu mode on the first and waits again on the second. The bytes in
// buffer get no terminator, so the caller must go by *length.
int32_t keyin_read_line(const char* title, const char* prompt, const char* def, int32_t defLength, char* buffer,
                        int32_t capacity, int32_t* length)
{
    *length = 0;
    // The failing steps leave through here, so the form is closed and *length is 0 whichever call
    // failed.
    auto fail = [&] {
        bxCloseWindow(kKeyinWindow);
        *length = 0;
        return kv::fail(1);
    };
    if (bxOpenWindow(kKeyinWindow) != 0 || bxhdsp(kKeyinWindow) != 0) return fail();
    const std::string shownTitle = std::string(title ? title : "").substr(0, 90);
    if (bxSetFieldValue(kKeyinWindow, 1, 1, shownTitle.c_str(), static_cast<int32_t>(shownTitle.size())) != 0 ||
        bxSetFieldValue(kKeyinWindow, 2, 1, prompt ? prompt : "", -1) != 0)
        return fail();
    // The prompt stays in the field before the line, as on a console: the
    // line is what follows it, within its own capacity.
    const std::string shownPrompt = std::string(prompt ? prompt : "").substr(0, 90);
    const int32_t promptLength = static_cast<int32_t>(shownPrompt.size());
    capacity = std::clamp(capacity, 0, 2048);  // the toolkit's longest field text
    std::string text = shownPrompt;
    if (def && defLength > 0) text.append(def, static_cast<size_t>(std::min(defLength, capacity)));
    // The limit is the prompt plus the capacity, so the prompt takes nothing from the line:
    // COMMAND> has 8 bytes, and with a capacity of 80 the field accepts 88.
    bxSetFieldText(kKeyinWindow, 2, 1, text.c_str(), static_cast<int32_t>(text.size()), promptLength + capacity);
    bxFocusControl(kKeyinWindow, 2, 1, 0);
    if (gTypist) gTypist();
    // The extra byte leaves room for a terminator beyond the limit given to the input call.
    std::string read(static_cast<size_t>(promptLength + capacity) + 1, '\0');
    int32_t n = 0;
    if (bxEditFieldInput(kKeyinWindow, 2, 1, read.data(), promptLength + capacity, &n) != 0) return fail();
    bxCloseWindow(kKeyinWindow);
    read.resize(static_cast<size_t>(std::clamp(n, 0, promptLength + capacity)));
    // The prompt is removed only while it still stands whole at the front: COMMAND>ABC gives ABC
    // with length 3. If it was edited, the complete text counts as the line and is then cut to the
    // capacity.
    if (read.compare(0, shownPrompt.size(), shownPrompt) == 0) read.erase(0, shownPrompt.size());
    n = std::min(static_cast<int32_t>(read.size()), capacity);
    if (n > 0) std::memcpy(buffer, read.data(), static_cast<size_t>(n));
    *length = n;
    return 0;
}

void messageBoxByNumber(int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton, int32_t* answer)
{
    char entry[201] = {};
    int32_t length = 0;
    std::string text;
    // The first five bytes of an entry are not shown, so a length of 5 or less falls back to the
    // number. A length of 12 gives 7 bytes of text; the limit of 200 keeps the copy inside the
    // buffer.
    if (azmGuideLookup(number, entry, 200, &length) == 0 && length > 5)
        text.assign(entry + 5, static_cast<size_t>(std::min(length, 200) - 5));
    else {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%10d", number);
        text = digits;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (b1Trace()) kvsys::debugOutput("box " + text + "\n");
    myMessageBox(text.c_str(), static_cast<int32_t>(text.size()), icon, buttons, defaultButton, answer);
}

// Takes commands until one ends the call. The result is 0 for a normal end, 1 for status 1 of
// nextCommand, 2 when the program is not found, 3 when it cannot be pushed and 4 for more than 20
// arguments; a nonzero result also goes to azerr.
int32_t B1TOOL(int32_t* event, int32_t* spare, int32_t* pick)
{
    const ShellServices& s = shellServices();
    static int32_t program = 0;
    azmGuidePush();
    // pull must stay false until pushProgram has succeeded, whereas the guidance pushed on entry
    // is popped on every return.
    auto end = [&](int32_t result, bool pull) {
        if (pull)
            if (const int32_t r = pullProgram(); r != 0) report("B1TOOL", 10023, r);
        azmGuidePop();
        if (result != 0) azerr = result;
        return result;
    };
    auto normalEnd = [&] {
        *event = 0;
        *spare = 0;
        return end(0, true);
    };
    // The number is kept for later calls; while the lookup leaves 0, the next call tries again.
    if (program == 0) findProgram("B1TOOL", &program);
    if (program == 0) return end(2, false);
    if (pushProgram(program) != 0) return end(3, false);
    bool endFlag = false;
    for (;;) {
        b1AutoBackup();
        // The arrays are zeroed anew for each command, so no argument of the previous one can be
        // taken for a present one.
        int32_t number = 0, count = 0, kinds[56] = {};
        void* addresses[56] = {};
        const int32_t status = nextCommand(&number, &count, addresses, kinds);
        if (status == 1) return end(1, true);
        if (status == 2 || status == 4) {
            report("B1TOOL", status == 2 ? 10018 : 10019, status);
            continue;
        }
        if (status == 5) continue;
        if (status == 3) {
            // An earlier tool of group 1, 2 or 7 has set endFlag, so the call ends here instead of
            // turning to interactive input.
            if (endFlag) return normalEnd();
            if (b1InputEnded()) return normalEnd();
            if (b1MenuMode() == 1) {
                const ScriptBetweenCommands between;
                do {
                    if (b1MenuPointWait(event, pick) == 0) b1MenuWaitPress(*event, *pick);
                } while (*pick != 999 && !b1InputEnded());
                continue;
            }
            azmGuideSet(316);
            char line[1024];
            int32_t length = 0;
            const int32_t r =
                kv::shell::api().readKeyinLine("B1TOOL SUBMAIN  Key in WINDOW", "COMMAND>", "", 0, line, 80, &length);
            azmGuideClear();
            if (r != 0) continue;  // no line: wait again in the same mode
            // An empty line or a leading blank switches to the menus and is not queued as a
            // command.
            if (length == 0 || line[0] == ' ') {
                b1ToggleMenuMode();
                continue;
            }
            // Results 1 to 3 are reported as 10020 to 10022: q = 2 gives 10019 + 2 = 10021.
            if (const int32_t q = acQueueCommandText(line, length); q >= 1 && q <= 3) report("B1TOOL", 10019 + q, q);
            continue;
        }
        if (count > 20) return end(4, true);
        if (number == 999) continue;
        // Subtracting 1 first puts a round hundred into the lower group: 200 gives 199 / 100 = 1,
        // 201 gives 200 / 100 = 2.
        const int32_t group = (number - 1) / 100;
        const bool ending = group == 1 || group == 2 || group == 7;
        const Tool tool = group == 1 || group == 2 || group == 7 || group == 8 ? toolOf(number) : Tool::Unlisted;
        if (tool == Tool::Unlisted) {
            if (ending) endFlag = true;
            report("B1TOOL", 10025, number);
            continue;
        }
        // Tools of group 1 need a current slot. The refusal comes before endFlag is set, so it
        // does not end the call by itself.
        if (group == 1 && b1CurrentSlot() == 0) {
            report("B1TOOL", 10062, number);
            continue;
        }
        if (ending) endFlag = true;
        bool post = tool == Tool::NothingPost || tool == Tool::RunPost;
        switch (tool) {
        case Tool::Run:
        case Tool::RunPost:
            // A zero from b1RunShellTool passes the number on to the registered rows; shellRunTool
            // does nothing for a number without a row.
            if (!b1RunShellTool(number, event, pick, count, addresses, kinds))
                kv::shell::shellRunTool(number, event, pick, count, addresses, kinds);
            break;
        case Tool::Own:
            switch (number) {
            case 131: *pick = -1; break;
            case 143: b1Sysdef(1); break;
            case 202: {
                const int32_t record = integerArg(1, count, addresses, kinds);
                // continue leaves both switches and takes the next command, so an abandoned pick
                // skips the post test at the end of the loop.
                if (record <= 0 && !pickElement(event, pick)) continue;
                // A positive *event is not run here: post hands it to the caller instead.
                if (*event <= 0) kv::shell::shellRunTool(202, event, pick, count, addresses, kinds);
                post = true;
                break;
            }
            case 203: report("B1TOOL", 10025, number); break;
            case 216: {
                int32_t previous = 0;
                m_a5xvcb(integerArg(1, count, addresses, kinds), &previous);
                if (count >= 2 && kinds[1] == 1 && addresses[1]) *static_cast<int32_t*>(addresses[1]) = previous;
                break;
            }
            case 218: {
                int32_t id = 0;
                m_a2qvcb(&id);
                if (count >= 1 && kinds[0] == 1 && addresses[0]) *static_cast<int32_t*>(addresses[0]) = id;
                break;
            }
            case 235: {
                // A negative kind is a text whose byte count is the kind without its sign: -12
                // reads 12 bytes and needs no terminator. Any other kind gives an empty path,
                // which openDocument refuses.
                const std::string path =
                    count >= 1 && kinds[0] < 0 && addresses[0]
                        ? std::string(static_cast<const char*>(addresses[0]), static_cast<size_t>(-kinds[0]))
                        : std::string();
                openDocument(path);
                post = true;
                break;
            }
            case 702: {
                int32_t element = integerArg(1, count, addresses, kinds);
                if (element <= 0) {
                    if (!pickElement(event, pick)) continue;
                    // Event 7 asks for the number by hand, and any other positive event goes to
                    // the caller through post. A view click leaves *event at 0 or less and reaches
                    // elementInfo with element still 0 or less.
                    if (*event > 0 && *event != 7) {
                        post = true;
                        break;
                    }
                    if (*event == 7) {
                        char text[16];
                        int32_t n = 0;
                        if (kv::shell::api().inputTextBox(-1, -1, 803, nullptr, "INPUT ID?", "", text, 10, &n) != 0)
                            continue;
                        if (acTextToInt(text, n, &element) != 0) continue;
                    }
                }
                s.elementInfo(element);
                break;
            }
            case 801: b1ToggleMenuMode(); break;
            case 804: return normalEnd();
            default: break;
            }
            break;
        default: break;
        }
        // Unlike normalEnd this leaves *event as it stands for the caller. Tool 147 does no work,
        // yet it ends the call if *event is 5 and *pick is 1, and stays in the loop if *event is
        // 0.
        if (post && *pick != 999 && *event != 0) return end(0, true);
    }
}

// The last pick goes back to the caller in *event and *pick. Once pushProgram has succeeded, each
// return must be preceded by pullProgram, or the program stack stays one level too deep.
void B1AUEX(int32_t* event, int32_t* pick)
{
    static int32_t program = 0;
    if (program == 0) findProgram("B1AUEX", &program);
    if (program == 0) {
        report("B1AUEX", 1, 1);
        return;
    }
    if (pushProgram(program) != 0) {
        report("B1AUEX", 2, 2);
        return;
    }
    for (;;) {
        int32_t number = 0, count = 0, kinds[56] = {};
        void* addresses[56] = {};
        const int32_t status = nextCommand(&number, &count, addresses, kinds);
        if (count > 20) {
            pullProgram();
            report("B1AUEX", 3, 3);
            return;
        }
        bool wait = false;
        switch (status) {
        case 0:
            // Numbers 1 to 4 need no action here and lead straight to the next command.
            if (number < 1 || number > 4) {
                report("B1AUEX", 10025, number);
                wait = true;
            }
            break;
        case 1: pullProgram(); return;
        case 2:
            report("B1AUEX", 10018, number);
            wait = true;
            break;
        case 4:
            report("B1AUEX", 10019, number);
            wait = true;
            break;
        case 5: break;
        case 3: wait = true; break;
        default:
            report("B1AUEX", 10025, number);
            wait = true;
            break;
        }
        while (wait) {
            if (b1InputEnded()) {
                pullProgram();
                return;
            }
            if (b1PointWait(event, pick) != 0) continue;
            // 999 ends the wait but not the program, and the next command is fetched. A positive
            // event returns to the caller; anything else keeps waiting.
            if (*pick == 999) break;
            if (*event > 0) {
                pullProgram();
                return;
            }
        }
    }
}

}  // extern "C"
