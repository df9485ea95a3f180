// The window-definition script reader (BXTSET), saving every definition and
// the closing of every sub-window.
#include "forms/script.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/delete.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/database.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"
#include "hlwaz/diag.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "toolkit.h"
#include "state.h"

namespace {

constexpr int32_t kLineBytes = 256;  // a line holds at most 255 bytes
constexpr int32_t kMessageBytes = 200;


void message(std::string_view text) { bxScriptMessage(text.data(), static_cast<int32_t>(text.size())); }

// What a command asks of the reader next.
enum class Next { Fetch, ReadLine, End };

// Carries out the script's commands one at a time and holds what lasts between them: the open
// window W, the open pane P and the final status. BXTSET hands it each line with setLine, for the
// messages, and each command with run, and follows the Next it returns.
class Reader {
public:
    explicit Reader(const char* path) : path_(path ? path : "") {}

    int32_t status = 0;

    void header() {
        // The path is printed once, ahead of the first error, so a run without errors does not
        // print it.
        if (headerGiven_) return;
        headerGiven_ = true;
        message("　" + path_);
    }
    void lineMessage() {
        char text[kMessageBytes];
        const int written = std::snprintf(text, sizeof text, "　　　Line %4d：      %s", lineNumber_, line_.c_str());
        // snprintf returns the length it wanted, which can exceed the buffer, or a negative value
        // on error. The clamp keeps the view within the 199 bytes that can have been written.
        message(std::string_view(text, static_cast<size_t>(std::clamp(written, 0, kMessageBytes - 1))));
    }
    void report(const char* what) {
        header();
        message(what);
        lineMessage();
    }
    void setLine(const std::string& line, int32_t number) {
        line_ = line;
        lineNumber_ = number;
    }

    // One command of the program; what to do next.
    Next run(int32_t number, int32_t count, void* const* at, const int32_t* kinds) {
        // The operand arrays belong to the caller and change with the next command, so the
        // pointers kept here hold for this call only.
        count_ = count;
        at_ = at;
        kinds_ = kinds;
        switch (number) {
        case 1: {
            // A window cannot begin inside another: command 7 must close the first one. Unlike a
            // missing window or pane, this ends the run.
            if (W != 0) return syntaxError(true);
            if (!ints(0, 5)) return syntaxError(true);
            const int32_t n = num(0);
            bxDeleteWindowDef(n);
            if (bxDefineWindow(n, num(1), num(2), num(3), num(4)) != 0) return definingFailed();
            W = n;
            return Next::Fetch;
        }
        // These numbers are accepted without effect, and their operands are not checked.
        case 2: case 14: case 17: case 24: case 25: case 26: case 27: return Next::Fetch;
        case 3:
            if (!W) return missingContext();
            if (!ints(0, 6)) return syntaxError(true);
            P = num(0);
            return check(bxDefinePane(W, P, num(1), num(2), num(3), num(4), num(5)));
        case 4: {
            if (!W || !P) return missingContext();
            // Twelve operands are required. The text offset is read only when both its values are
            // there, so a count of 13 is treated like 12.
            if (!ints(0, 12) || (count_ > 13 && !ints(12, 2))) return syntaxError(true);
            if (bxDefineField(W, P, num(0), num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8), num(9),
                              num(10), num(11)) != 0)
                return definingFailed();
            if (count_ > 13) {
                if (bxSetFieldTextOffset(W, P, num(0), num(12), num(13)) != 0) return definingFailed();
                return Next::Fetch;
            }
            // Without the offset, nothing more is taken from this line.
            return Next::ReadLine;
        }
        case 5:
            if (!ints(0, 7)) return syntaxError(true);
            return check(bxDefineControl(W, P, num(0), num(1), num(2), num(3), num(4), num(5), num(6)));
        case 6:
            if (!W || !P) return missingContext();
            if (!ints(0, count_ > 9 ? 10 : 9)) return syntaxError(true);
            // The tenth operand may be left out and is then 1.
            return check(bxAddPaneLine(W, P, num(0), num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8),
                                       count_ > 9 ? num(9) : 1));
        case 7:
            // Closes the innermost thing open: a first call leaves the pane, a second releases the
            // window, which writes it back if it was changed. With neither open it does nothing.
            if (P) {
                P = 0;
            } else if (W) {
                bxReleaseWindowDef(W);
                W = 0;
            }
            return Next::Fetch;
        case 8:
            if (!ints(0, 1) || !isText(1)) return syntaxError(true);
            return check(bxDefineFont(num(0), text(1), textLength(1)));
        case 9:
            if (!ints(0, 1)) return syntaxError(true);
            bxDeleteWindowDef(num(0));
            return Next::Fetch;
        case 10:
            if (!ints(0, 2)) return syntaxError(true);
            bxDeletePane(num(0), num(1));
            return Next::Fetch;
        case 11:
            if (!ints(0, 3)) return syntaxError(true);
            bxDeleteField(num(0), num(1), num(2));
            return Next::Fetch;
        case 12:
            // Without an open window and pane the rest of the line is passed over with no message.
            if (!W || !P) return Next::ReadLine;
            bxClearPaneDrawing(W, P);
            return Next::Fetch;
        case 13:
            if (!ints(0, 1)) return syntaxError(true);
            bxDeleteFont(num(0));
            return Next::Fetch;
        case 16:
            if (!W || !P) return missingContext();
            if (!ints(0, 3) || !isText(3) || (count_ > 4 && !ints(4, 1))) return syntaxError(true);
            return check(bxddef(W, P, num(0), num(1), num(2), text(3), textLength(3), count_ > 4 ? num(4) : 1));
        case 18:
            if (!W || !P) return missingContext();
            if (!isText(0)) return syntaxError(true);
            return check(bxSetPanePalette(W, P, text(0), textLength(0)));
        case 19:
            if (!W || !P) return missingContext();
            if (!ints(0, 1)) return syntaxError(true);
            return check(bxSetPaneColour(W, P, num(0)));
        case 20: {
            if (!ints(0, 1) || !isText(1)) return syntaxError(true);
            // An operand is a pointer and a length, while the call takes a zero-terminated string,
            // so the text is copied.
            const std::string title(text(1), static_cast<size_t>(textLength(1)));
            return check(bxSetWindowTitleText(num(0), title.c_str()));
        }
        case 21:
            if (!W || !P) return missingContext();
            if (!ints(0, 2)) return syntaxError(true);
            bxSetFieldColour(W, P, num(0), num(1));
            return Next::Fetch;
        case 22: {
            if (!W || !P) return missingContext();
            // Operands five to eight must be numbers as far as they are given: a count of 6 checks
            // two of them. Anything after the eighth is not looked at.
            if (!ints(0, 3) || !isText(3) || (count_ > 4 && !ints(4, std::min(count_, 8) - 4)))
                return syntaxError(true);
            const int32_t colour = count_ > 4 ? num(4) : 1;
            // Up to five operands use the plain call. From six on bxddf3 is used, with a missing
            // seventh or eighth passed as 0.
            if (count_ <= 5) return check(bxAddPaneText(W, P, num(0), num(1), num(2), text(3), textLength(3), colour));
            return check(bxddf3(W, P, num(0), num(1), num(2), text(3), textLength(3), colour, num(5), optional(6),
                                optional(7)));
        }
        case 23:
            if (!W || !P) return missingContext();
            if (!ints(0, 2) || !isText(2)) return syntaxError(true);
            return check(bximgd(W, P, num(0), num(1), text(2), textLength(2)));
        case 28:
            if (!ints(0, 1)) return syntaxError(true);
            m_a4dbg1(num(0));
            return Next::Fetch;
        case 29:
            if (!W) return missingContext();
            if (!ints(0, 5)) return syntaxError(true);
            return check(bxSetWindowStyle(W, num(0), num(1), num(2), num(3), num(4)));
        case 30: {
            if (!isText(0) || !isText(1)) return syntaxError(true);
            int32_t record = 0;
            if (BIKFC3(text(0), textLength(0), text(1), textLength(1), &record) != 0) {
                report("　　* ERROR !!  イメージ登録　エラー *");
                acLeaveLevel();
                status = 1;
                return Next::End;
            }
            return Next::Fetch;
        }
        case 31: {
            if (!isText(0)) return syntaxError(true);
            const std::string name(text(0), static_cast<size_t>(textLength(0)));
            int32_t record = 0;
            bxDeletePicture(name.c_str(), &record);
            // The deletion of the picture hands back a record id; 0 means there is no tree to
            // delete.
            if (record != 0) b4DeleteTree(&record, 1);
            return Next::Fetch;
        }
        case 32:
            if (!ints(0, 3)) return syntaxError(true);
            bxSetWindowOrigin(num(0), num(1), num(2));
            return Next::Fetch;
        case 33:
            if (!ints(0, 2)) return syntaxError(true);
            bxSetDockSide(num(0), num(1));
            return Next::Fetch;
        case 34: {
            if (!W) return missingContext();
            if (!ints(0, 7)) return syntaxError(true);
            // The service may not be installed; the command then fails like any other definition
            // error.
            const auto full = bxFormsServices().setWindowStyleFull;
            return check(full ? full(W, num(0), num(1), num(2), num(3), num(4), num(5), num(6)) : 1);
        }
        case 35: {
            // A named set of member type 2 in the window database: the names
            // that give layer names their meaning. One already there stays.
            if (!isText(0) || textLength(0) < 1) return syntaxError(true);
            int32_t current = 0, previous = 0, set = 0;
            m_a2qvcb(&current);
            // With no window database set, the set goes into the current database.
            const int32_t target = bxWindowDatabase() != 0 ? bxWindowDatabase() : current;
            if (target != current) m_a5xvcb(target, &previous);
            const int32_t saved = azerr;
            // Finding no such set is the normal reason to make one, so the error status of the
            // lookup is discarded. Success is judged below by set alone.
            if (m_a5iqsi(text(0), textLength(0), &set) != 0 || set == 0) {
                azerr = saved;
                m_a5cs(text(0), textLength(0), 2, &set);
            }
            azerr = saved;
            // Switched back before the result is examined, so a failure does not leave the other
            // database current.
            if (target != current) m_a5xvcb(current, &previous);
            return check(set != 0 ? 0 : 1);
        }
        default:
            // An unknown number is reported, but the run goes on and its status stays as it was.
            report("　　* ERROR !!  Not Defined Command Index !! *");
            return Next::Fetch;
        }
    }

    // The status-4 path of the command language: the run ends with 1.
    Next syntaxError(bool ends) {
        report("　　* ERROR !!  Syntax Error !! *");
        // Without ends the message is all that happens: a command given outside a window or pane
        // is skipped and does not fail the run.
        if (!ends) return Next::Fetch;
        status = 1;
        return Next::End;
    }

    // The open window and pane, 0 for none. BXTSET reads W after a failed run to learn which
    // definition to drop.
    int32_t W = 0, P = 0;

private:
    Next missingContext() { return syntaxError(false); }
    Next definingFailed() {
        report("　　* ERROR !!  フィールドテーブル　エラー *");
        acLeaveLevel();
        status = 1;
        return Next::End;
    }
    Next check(int32_t result) { return result == 0 ? Next::Fetch : definingFailed(); }

    // An integer, or a real whose whole part fits one: a real beyond it (or
    // not a number) is no operand the definitions can take.
    bool isNumber(int32_t i) const {
        // Kind 1 is a 32-bit integer, 2 a float and 3 a double. A missing operand or a null
        // pointer is no number.
        if (i >= count_ || at_[i] == nullptr) return false;
        switch (kinds_[i]) {
        case 1: return true;
        case 2: return fitsInt(*static_cast<const float*>(at_[i]));
        case 3: return fitsInt(*static_cast<const double*>(at_[i]));
        default: return false;
        }
    }
    // Converting a real outside the range of int32_t is undefined. The limits allow for
    // truncation: -2147483648.9 becomes -2147483648 and passes, 2147483648.0 does not.
    // Not-a-number fails both comparisons.
    static bool fitsInt(double v) { return v > -2147483649.0 && v < 2147483648.0; }
    bool ints(int32_t from, int32_t n) const {
        for (int32_t i = from; i < from + n; ++i)
            if (!isNumber(i)) return false;
        return true;
    }
    // A negative kind marks text, and its magnitude is the length in bytes: -5 is five bytes.
    bool isText(int32_t i) const { return i < count_ && at_[i] != nullptr && kinds_[i] < 0; }
    int32_t num(int32_t i) const {
        // Gives 0 for anything that is not a number, so run checks its operands with ints first.
        if (!isNumber(i)) return 0;
        switch (kinds_[i]) {
        case 2: return static_cast<int32_t>(*static_cast<const float*>(at_[i]));
        case 3: return static_cast<int32_t>(*static_cast<const double*>(at_[i]));
        default: return *static_cast<const int32_t*>(at_[i]);
        }
    }
    int32_t optional(int32_t i) const { return i < count_ ? num(i) : 0; }
    const char* text(int32_t i) const { return static_cast<const char*>(at_[i]); }
    int32_t textLength(int32_t i) const { return -kinds_[i]; }

    std::string path_;
    std::string line_;
    int32_t lineNumber_ = 0;
    bool headerGiven_ = false;
    int32_t count_ = 0;
    void* const* at_ = nullptr;
    const int32_t* kinds_ = nullptr;
};

// What a run changed outside the definitions, put back on every way out.
class HostState {
public:
    // Only records the state it finds. enterLocal, push and markLine each make a change and set a
    // flag for it; restore undoes just the flagged changes.
    HostState() : levels_(acLevelCount()) {
        m_a4qvcb(&database_);
        windowDb_ = bxWindowDatabase();
        localMode_ = acLocalMode();
    }
    // 0, or the status of a failed switch to local declarations or level.
    int32_t enterLocal() {
        // If declarations were local already, nothing is switched, and restore must not make them
        // common.
        if (localMode_ == 0) {
            if (const int32_t st = acDeclareLocal(); st != 0) return st;
            switched_ = true;
        }
        if (const int32_t st = acOpenLocalLevel(); st != 0) return st;
        localLevel_ = true;
        return 0;
    }
    int32_t push() {
        int32_t program = 0;
        if (const int32_t st = findProgram("BXTSET", &program); st != 0) return st;
        if (const int32_t st = pushProgram(program); st != 0) return st;
        pushed_ = true;
        return 0;
    }
    void markLine() {
        int32_t previous = 0;
        acSwapCommandValue(1, &previous);
        // Called for every line, but only the first call sees the host's own value; later ones
        // would get back the 1 set here.
        if (!swapped_) {
            remembered_ = previous;
            swapped_ = true;
        }
    }
    // Puts everything back; the status of the last step that failed (0 normally).
    int32_t restore() {
        // Undoes the steps in reverse: levels opened since the start, then the program, the local
        // level and the declarations. A failing step does not stop the ones after it. Flags are
        // cleared on the way, so a second call does not repeat them.
        int32_t last = 0;
        while (acLevelCount() > levels_) acDropLevel();
        *acPendingCommand() = ClPendingCommand{};
        if (pushed_ && pullProgram() != 0) last = azerr;
        pushed_ = false;
        if (localLevel_ && acCloseLocalLevel() != 0) last = azerr;
        localLevel_ = false;
        if (switched_ && acDeclareCommon() != 0) last = azerr;
        switched_ = false;
        if (swapped_) {
            int32_t ignored = 0;
            acSwapCommandValue(remembered_, &ignored);
            swapped_ = false;
        }
        bxSetWindowDatabase(windowDb_);
        if (database_ != 0) m_a4svcb(database_);
        return last;
    }
    ~HostState() {
        // The destructor runs after kv::fail has set the status of a failed run, and the steps of
        // restore may change it.
        const int32_t saved = azerr;
        restore();
        azerr = saved;
    }

private:
    int32_t levels_;
    int32_t database_ = 0, windowDb_ = 0, localMode_ = 0;
    bool switched_ = false, localLevel_ = false, pushed_ = false, swapped_ = false;
    int32_t remembered_ = 0;
};

// Closes the file on every way out of BXTSET once it is open.
struct ScriptFile {
    FILE* f = nullptr;
    ~ScriptFile() {
        if (f) m_aifcls(f);
    }
};

// Drops the sub-window a failed run was defining, unwritten.
void dropUnfinished(int32_t n) {
    // W is 0 when no window was open, and then there is nothing to drop.
    if (!bx::inRange(n)) return;
    WindowPool& pool = bxWindowPool();
    if (pool.loaded[bx::slot(n)] != 0) {
        // bxhde1 is used in place of bxReleaseWindowDef because the latter would write the
        // unfinished definition back. It leaves the recency list alone, so the number is unlinked
        // here.
        bxhde1(n);
        m_a0ad(pool.recency.data(), pool.older.data(), pool.newer.data(), n);
    }
    // Left as changed, the number would come back from its next load as reloaded.
    pool.editState[bx::slot(n)] = kBxUnchanged;
}

// One line of the file: 1 a line, 0 the end, -1 a read error. A line longer
// than 255 bytes goes on as the next line; the line end is not kept.
int32_t readLine(FILE* f, std::string* line, bool* continued) {
    char buffer[kLineBytes];
    for (;;) {
        const int32_t r = m_aifgets(f, buffer, kLineBytes);
        if (r != 0) return r == 1 ? 0 : -1;
        size_t n = std::strlen(buffer);
        // A full buffer without a line end means the line goes on: 300 bytes arrive as 255 and
        // then 45.
        const bool ended = n > 0 && buffer[n - 1] == '\n';
        while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) --n;
        const bool wasContinued = *continued;
        *continued = !ended;
        // The line end of a line that filled the buffer is no line of its own.
        if (wasContinued && n == 0 && ended) continue;
        line->assign(buffer, n);
        return 1;
    }
}

// Numeric character references ("&#12354;", "&#x3042;") in a line become
// their character in the program's code page; a reference to no character,
// to NUL or to one the code page lacks stays as written. The bytes of a
// double-byte character are never taken for the start of a reference.
std::string decodeReferences(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        // Both bytes of a double-byte character are copied together. A lead byte that ends the
        // line has no partner and is copied alone further down.
        if (m_aaachk(line.data() + i) == 3 && i + 1 < line.size()) {
            out.append(line, i, 2);
            i += 2;
            continue;
        }
        if (line[i] == '&' && i + 2 < line.size() && line[i + 1] == '#') {
            const bool hex = line[i + 2] == 'x' || line[i + 2] == 'X';
            size_t j = i + (hex ? 3 : 2);
            uint32_t value = 0;
            size_t digits = 0;
            // Eight digits cannot overflow 32 bits: the largest values are 0xFFFFFFFF and
            // 99999999. With a ninth digit the next byte is not the semicolon, so the reference
            // stays as written.
            for (; j < line.size() && digits < 8; ++j, ++digits) {
                const char c = line[j];
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) break;
                value = value * (hex ? 16 : 10) + uint32_t(d);
            }
            // Surrogate halves, 0xD800 to 0xDFFF, are not characters by themselves, and Unicode
            // ends at 0x10FFFF.
            const bool valid = digits > 0 && j < line.size() && line[j] == ';' && value != 0 && value <= 0x10FFFF &&
                               (value < 0xD800 || value > 0xDFFF);
            if (valid) {
                std::u16string unit;
                if (value < 0x10000) {
                    unit = char16_t(value);
                } else {
                    // A character above 0xFFFF takes two UTF-16 units: 0x1F600 gives 0xD83D and
                    // 0xDE00. The low ten bits are the same with or without the subtraction.
                    unit = {char16_t(0xD800 + ((value - 0x10000) >> 10)), char16_t(0xDC00 + (value & 0x3FF))};
                }
                const std::string local = value < 0x80 ? std::string(1, char(value)) : kv::codepage::utf16ToSjis(unit);
                // A result of "?" is taken to mean that the code page lacks the character.
                if (!local.empty() && local != "?" && local.find('\0') == std::string::npos) {
                    out += local;
                    // Scanning goes on after the semicolon, so decoded text is not decoded again:
                    // "&#38;#65;" becomes "&#65;" and stays so.
                    i = j + 1;
                    continue;
                }
            }
        }
        out += line[i++];
    }
    return out;
}

}  // namespace

void bxSetScriptMessageSink(std::function<void(std::string_view)> sink) { kv::forms::formsState().scriptSink = std::move(sink); }

extern "C" {

KV_EXPORT void bxScriptMessage(const char* text, int32_t length) {
    if (!text || length <= 0) return;
    // The log gets at most 255 bytes, the sink the whole text.
    m_azcout1("BXTSET", text, std::min(length, 255));
    if (kv::forms::formsState().scriptSink) kv::forms::formsState().scriptSink(std::string_view(text, static_cast<size_t>(length)));
}

// Runs the script at path: each line is decoded and queued as command text, then nextCommand takes
// commands from it for the Reader to carry out. Returns 5 if the file cannot be opened, 6 on a
// read error, 7 if a line cannot be queued, and 1 for a syntax or definition error that ends the
// run.
KV_EXPORT int32_t BXTSET(const char* path) {
    // Declared first and so destroyed last: the host's state goes back after the file is closed,
    // on every return.
    HostState host;
    Reader reader(path);
    if (const int32_t st = host.enterLocal(); st != 0) return kv::fail(st);
    if (const int32_t st = host.push(); st != 0) {
        reader.header();
        message("　　* ERROR !!  動作系統スタックオーバーフロー *");
        return kv::fail(st);
    }
    ScriptFile file;
    const int32_t saved = azerr;
    if (!path || m_aifopn(&file.f, path, "r") != 0 || !file.f) {
        file.f = nullptr;
        azerr = saved;
        reader.header();
        message("　　* ERROR !!  File Open Error !! *");
        return kv::fail(5);
    }
    std::string line;
    int32_t lineNumber = 0;
    bool continued = false, ended = false;
    while (!ended) {
        const int32_t r = readLine(file.f, &line, &continued);
        if (r == 0) break;
        // Pieces of an overlong line count as lines of their own, so the numbers in messages can
        // run ahead of the file's after one.
        ++lineNumber;
        if (r > 0) line = decodeReferences(line);
        reader.setLine(r < 0 ? std::string() : line, lineNumber);
        if (r < 0) {
            reader.report("　　* ERROR !!  File Read Error !! *");
            reader.status = 6;
            break;
        }
        if (line.empty()) continue;
        if (acQueueCommandText(line.data(), static_cast<int32_t>(line.size())) != 0) {
            reader.report("　　* ERROR !!  ACTINM Error !! *");
            reader.status = 7;
            break;
        }
        host.markLine();
        // Takes commands until the line is used up, which is result 3. Result 0 is a command for
        // the Reader, 1 and 2 are words this program does not run, and anything else ends the run
        // as a syntax error.
        for (;;) {
            int32_t number = 0, count = 0, kinds[kClMaxArguments] = {};
            void* at[kClMaxArguments] = {};
            const int32_t s = nextCommand(&number, &count, at, kinds);
            if (s == 3) break;
            if (s == 0) {
                const Next next = reader.run(number, std::clamp(count, 0, int32_t{kClMaxArguments}), at, kinds);
                if (next == Next::ReadLine) break;
                if (next == Next::End) {
                    ended = true;
                    break;
                }
                continue;
            }
            if (s == 1 || s == 2) {
                // Unknown here, or a word of a program lower on the stack: never run for another host.
                *acPendingCommand() = ClPendingCommand{};
                // The remaining commands of the line are still taken, and the status is not
                // changed.
                reader.report("　　* ERROR !!  Not Define Command !! *");
                continue;
            }
            reader.syntaxError(true);
            ended = true;
            break;
        }
    }
    if (reader.status != 0) {
        // Only the window still open is dropped. Those already closed by command 7 stay as they
        // are.
        dropUnfinished(reader.W);
        return kv::fail(reader.status);
    }
    // A file that ends inside a definition leaves it in the pool; it reaches
    // the window database when it is next dropped or saved.
    const int32_t st = host.restore();
    // restore is called by hand here because its status counts after a good run; the destructor
    // discards it.
    return st == 0 ? 0 : kv::fail(st);
}

// Empties the pool from the oldest definition on, which writes the changed ones back, then stores
// the font definitions. The first failure ends it with status 2, leaving the definitions not yet
// reached in the pool.
KV_EXPORT int32_t bxtsav(void) {
    kv::WorkLevel level("bxtsav");
    BxWindowDbScope scope;
    if (bxEnsureWindowRoots() != 0) return kv::fail(2);
    WindowPool& pool = bxWindowPool();
    while (pool.recency[1] != 0) {
        const int32_t oldest = pool.recency[1];
        // A release that reports success but leaves the number at the end of the list would make
        // this loop endless, so that counts as a failure too.
        if (bxReleaseWindowDef(oldest) != 0 || pool.recency[1] == oldest) return kv::fail(2);
    }
    const int32_t table = bxWindowRoots().fonts;
    std::array<int32_t, kBxFonts> words{};
    int32_t got = 0;
    m_a4gdn(table, 1, kBxFonts, words.data(), &got);
    for (int32_t n = 1; n <= kBxFonts; ++n) {
        const std::string definition = bxFontDefinition(n);
        // A font with no definition, or one starting with a blank or control byte, is skipped, and
        // its table entry stays as it is.
        if (definition.empty() || static_cast<unsigned char>(definition[0]) <= 0x20) continue;
        // The table may be shorter than kBxFonts; entries past the words read count as empty.
        const int32_t old = n <= got ? words[static_cast<size_t>(n - 1)] : 0;
        // The id comes from the stored table, so the record is freed only if it passes as a
        // definition record. Otherwise the entry is merely replaced.
        if (old != 0 && bxIsDefinitionRecord(old)) m_a4finf(old);
        int32_t record = 0;
        if (m_a4cwk(&record) != 0 || record == 0) return kv::fail(2);
        std::array<char, 80> bytes{};
        // At most 79 bytes are copied into the zeroed 80, so the stored text always ends with a
        // zero.
        std::memcpy(bytes.data(), definition.data(), std::min<size_t>(definition.size(), 79));
        if (m_a4pd(table, n, record) != 0 || m_a4pdcn(record, 1, 80, bytes.data()) != 0) return kv::fail(2);
    }
    return 0;
}

// Closes windows from the top of the open stack down to its first entry, which stays open, and
// then saves. A stack entry can be negative, so its magnitude is used as the window number. The
// loop relies on bxCloseWindow to lower openCount.
KV_EXPORT int32_t bxCloseAllAndSave(void) {
    WindowPool& pool = bxWindowPool();
    while (pool.openCount > 1) bxCloseWindow(bx::magnitude(pool.openStack[static_cast<size_t>(pool.openCount - 1)]));
    return bxtsav();
}

}  // extern "C"
