// Interpreter of intermediate code: statements (acExecCode) and postfix
// expression blocks (acEvalExpression).
//
// Invariants
//  - Every slot, subscript, distance and count read from code is checked
//    against the areas and the code length before it is used: malformed or
//    stored code ends the statement with an error, never touches memory
//    outside the areas and never loops without end.
//  - Operands are popped when consumed; the value and text stacks are freed
//    in the same (last in, first out) order.
//  - IF and DO entries below the current level's marks are never closed here.
#include <cmath>
#include <cstring>
#include "cmdlang/interp.h"
#include "cmdlang/varstore.h"
#include "code_internal.h"
#include "hlwa4/area.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvsys/dynlib.h"
#include "state.h"
#include "store_internal.h"

namespace kv::cl {
namespace {

struct ExecError {
    int32_t code;
};
[[noreturn]] void raise(int32_t code) { throw ExecError{code}; }

// Instructions left before the cap ends the run; negative: no cap.
int64_t stepsLeft = -1;

InterpState& I() { return clState().interp; }

void* defaultLookup(void* library, const char* name) { return kvsys::librarySymbol(library, name); }

int32_t truncToInt(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// ---- operand stack ----
void pushCell(int32_t kind, InterpState::Cell cell)
{
    if (I().valueCount >= InterpState::kValueCapacity) raise(10);
    if (I().operandCount >= InterpState::kOperandCapacity) raise(9);
    I().values[I().valueCount++] = cell;
    I().operands[I().operandCount++] = {kind, 2, I().valueCount};
}
void pushInt(int32_t v)
{
    InterpState::Cell c;
    c.raw = 0;
    c.i = v;
    pushCell(121, c);
}
void pushReal(double v)
{
    InterpState::Cell c;
    c.d = v;
    pushCell(123, c);
}
void pushReference(int32_t kind, int32_t length, int32_t slot)
{
    InterpState::Cell c;
    c.raw = 0;
    c.i = slot;
    pushCell(kind, c);
    I().operands[I().operandCount - 1].length = length;
}
void pushText(const char* text, int32_t length)
{
    if (I().textUsed + length > InterpState::kTextCapacity) raise(11);
    if (I().operandCount >= InterpState::kOperandCapacity) raise(9);
    if (length > 0) std::memcpy(I().textStack + I().textUsed, text, static_cast<size_t>(length));
    I().operands[I().operandCount++] = {124, length, I().textUsed + 1};
    I().textUsed += length;
}
InterpState::Operand pop(int32_t base)
{
    if (I().operandCount <= base) raise(2);
    const InterpState::Operand o = I().operands[--I().operandCount];
    if (o.kind == 124)
        I().textUsed = o.index - 1;
    else
        I().valueCount = o.index - 1;
    return o;
}
// The cell of a popped operand stays readable until the next push.
const InterpState::Cell& cell(const InterpState::Operand& o) { return I().values[o.index - 1]; }
const char* textOf(const InterpState::Operand& o) { return I().textStack + (o.index - 1); }
bool isReference(int32_t kind) { return (kind >= 131 && kind <= 139) || (kind >= 231 && kind <= 234); }

// ---- slots ----
void checkWord(int32_t slot)
{
    if (slot < 1 || slot > kNumericTotalWords) raise(2);
}
void checkUnit(int32_t unit)
{
    if (unit < 1 || unit > kNumericTotalWords / 2) raise(2);
}
void checkText(int32_t slot, int32_t length)
{
    if (length < 0) raise(2);
    if (length == 0) return;
    if (slot < 1 || int64_t{slot} + length - 1 > kTextTotalChars) raise(2);
}

// Element of an array instruction at w (op, slot, [length,] n, extents):
// pops n subscripts and gives the element's slot and its element length.
void arrayElement(const int32_t* w, int32_t available, int32_t base, int32_t& slot, int32_t& length)
{
    const bool text = w[0] == 129 || w[0] == 139;
    const int32_t head = text ? 4 : 3;
    if (available < head) raise(2);
    const int32_t n = w[head - 1];
    if (n < 1 || n > 1000 || available < head + n) raise(2);
    const int32_t* extents = w + head;
    length = text ? w[2] : 2;
    if (I().operandCount - base < n) raise(2);
    int64_t offset = 0, stride = 1;
    // The first subscript lies deepest.
    for (int32_t i = 0; i < n; ++i) {
        const InterpState::Operand& o = I().operands[I().operandCount - n + i];
        if (o.kind != 121) raise(isReference(o.kind) ? 2 : 8);
        const int32_t s = I().values[o.index - 1].i;
        if (s < 1 || s > extents[i]) raise(18);
        offset += (s - 1) * stride;
        stride *= extents[i];
    }
    for (int32_t i = 0; i < n; ++i) pop(base);
    const int32_t cls = (w[0] - 120) % 5;  // 1, 2 words; 3 units; 4 text
    const int64_t element = text ? int64_t{w[1]} + offset * length : int64_t{w[1]} + offset;
    if (element > INT32_MAX) raise(18);
    slot = static_cast<int32_t>(element);
    if (cls == 4)
        checkText(slot, length);
    else if (cls == 3)
        checkUnit(slot);
    else
        checkWord(slot);
}

void pushValueAt(int32_t kind, int32_t slot, int32_t length, const int32_t* num, const char* text)
{
    switch (kind) {
    case 1: checkWord(slot); pushInt(num[slot - 1]); break;
    case 2: checkWord(slot); pushReal(loadReal4(num, slot)); break;
    case 3: checkUnit(slot); pushReal(loadReal8(num, slot)); break;
    default: checkText(slot, length); pushText(text + (slot > 0 ? slot - 1 : 0), length); break;
    }
}

int compareTexts(const char* a, int32_t la, const char* b, int32_t lb)
{
    const int32_t n = la < lb ? la : lb;
    for (int32_t i = 0; i < n; ++i) {
        const auto x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    const char* rest = la > lb ? a : b;
    for (int32_t i = n; i < (la > lb ? la : lb); ++i)
        if (rest[i] != ' ') return la > lb ? 1 : -1;
    return 0;
}

void binary(int32_t op, int32_t base)
{
    const InterpState::Operand b = pop(base);
    const InterpState::Operand a = pop(base);
    if (isReference(a.kind) || isReference(b.kind)) raise(2);
    if (op >= 107) {  // comparisons
        int c;
        if (a.kind == 124 || b.kind == 124) {
            if (a.kind != 124 || b.kind != 124) raise(6);
            c = compareTexts(textOf(a), a.length, textOf(b), b.length);
        } else if (a.kind == 121 && b.kind == 121) {
            const int32_t x = cell(a).i, y = cell(b).i;
            c = x < y ? -1 : x > y ? 1 : 0;
        } else {
            const double x = a.kind == 121 ? cell(a).i : cell(a).d;
            const double y = b.kind == 121 ? cell(b).i : cell(b).d;
            c = x < y ? -1 : x > y ? 1 : 0;
        }
        bool r = false;
        switch (op) {
        case 107: r = c == 0; break;
        case 108: r = c < 0; break;
        case 109: r = c > 0; break;
        case 110: r = c != 0; break;
        case 111: r = c <= 0; break;
        case 112: r = c >= 0; break;
        }
        pushInt(r ? 1 : 0);
        return;
    }
    if (a.kind == 124 || b.kind == 124) raise(6);
    if (a.kind == 121 && b.kind == 121) {
        const int32_t x = cell(a).i, y = cell(b).i;
        switch (op) {
        case 101: pushInt(wrap(int64_t{x} + y)); return;
        case 102: pushInt(wrap(int64_t{x} - y)); return;
        case 103: pushInt(wrap(int64_t{x} * y)); return;
        case 104:
            if (y == 0) raise(17);
            pushInt(y == -1 ? wrap(-int64_t{x}) : x / y);
            return;
        case 105: pushInt(truncToInt(std::pow(static_cast<double>(x), static_cast<double>(y)))); return;
        case 106:
            if (y == 0) raise(17);
            pushInt(y == -1 ? 0 : x % y);
            return;
        }
    }
    const double x = a.kind == 121 ? cell(a).i : cell(a).d;
    const double y = b.kind == 121 ? cell(b).i : cell(b).d;
    switch (op) {
    case 101: pushReal(x + y); break;
    case 102: pushReal(x - y); break;
    case 103: pushReal(x * y); break;
    case 104: pushReal(x / y); break;
    case 105: pushReal(std::pow(x, y)); break;
    case 106: pushReal(x - std::trunc(x / y) * y); break;
    }
}

void function(int32_t op, int32_t base)
{
    double y = 0;
    if (op == 169) {
        const InterpState::Operand b = pop(base);
        if (b.kind == 124) raise(6);
        if (b.kind != 121 && b.kind != 123) raise(2);
        y = b.kind == 121 ? cell(b).i : cell(b).d;
    }
    const InterpState::Operand a = pop(base);
    if (a.kind == 124) raise(6);
    if (a.kind != 121 && a.kind != 123) raise(2);
    if (op == 164 && a.kind == 121) {
        const int32_t v = cell(a).i;
        pushInt(v < 0 ? wrap(-int64_t{v}) : v);
        return;
    }
    const double x = a.kind == 121 ? cell(a).i : cell(a).d;
    double r = 0;
    switch (op) {
    case 161: r = std::sin(x); break;
    case 162: r = std::cos(x); break;
    case 163: r = std::tan(x); break;
    case 164: r = std::fabs(x); break;
    case 165: r = std::sqrt(x); break;
    case 166: r = std::asin(x); break;
    case 167: r = std::acos(x); break;
    case 168: r = std::atan(x); break;
    case 169: r = std::atan2(x, y); break;
    case 170: r = std::log(x); break;
    case 171: r = std::log10(x); break;
    case 172: r = std::exp(x); break;
    default: raise(21);
    }
    pushReal(r);
}


void evalBlock(const int32_t* w, int32_t length, const int32_t* num, const char* text)
{
    const int32_t base = I().operandCount;
    int32_t p = 0;
    while (p < length) {
        const int32_t op = w[p];
        I().lastOpcode = op;
        const int32_t left = length - p;
        if (op >= kClLineMarker) {
            ++p;
            continue;
        }
        switch (op) {
        case 101: case 102: case 103: case 104: case 105: case 106:
        case 107: case 108: case 109: case 110: case 111: case 112:
            binary(op, base);
            ++p;
            break;
        case 113: {
            const InterpState::Operand a = pop(base);
            if (a.kind == 124) raise(6);
            if (a.kind == 121)
                pushInt(wrap(-int64_t{cell(a).i}));
            else if (a.kind == 123)
                pushReal(-cell(a).d);
            else
                raise(2);
            ++p;
            break;
        }
        case 114: case 115: {
            const InterpState::Operand b = pop(base);
            const InterpState::Operand a = pop(base);
            if (a.kind != 121 || b.kind != 121) raise(7);
            const bool x = cell(a).i == 1, y = cell(b).i == 1;
            pushInt(op == 114 ? (x && y) : (x || y));
            ++p;
            break;
        }
        case 121: case 122: case 123:
            if (left < 2) raise(2);
            pushValueAt(op - 120, w[p + 1], 2, num, text);
            p += 2;
            break;
        case 124:
            if (left < 3) raise(2);
            pushValueAt(4, w[p + 1], w[p + 2], num, text);
            p += 3;
            break;
        case 126: case 127: case 128: case 129:
        case 136: case 137: case 138: case 139: {
            int32_t slot = 0, elementLength = 0;
            arrayElement(w + p, left, base, slot, elementLength);
            if (op < 130)
                pushValueAt(op - 125, slot, elementLength, num, text);
            else
                pushReference(op, elementLength, slot);
            p += (op == 129 || op == 139 ? 4 : 3) + w[p + (op == 129 || op == 139 ? 3 : 2)];
            break;
        }
        case 131: case 132: case 133:
            if (left < 2) raise(2);
            pushReference(op, 2, w[p + 1]);
            p += 2;
            break;
        case 134:
            if (left < 3) raise(2);
            pushReference(op, w[p + 2], w[p + 1]);
            p += 3;
            break;
        case 141:
            if (left < 2 || w[p + 1] < 0 || w[p + 1] > left - 2) raise(2);
            p += 2 + w[p + 1];
            break;
        case 116: case 117: case 118:
            raise(2);
        default:
            if (op >= 161 && op <= 172) {
                if (left < 2) raise(2);
                function(op, base);
                p += 2;
                break;
            }
            m_aziout1(" ???   code", op);
            raise(21);
        }
    }
    if (I().operandCount != base + 1) raise(2);
}

// ---- statement level ----
enum ActionType : int32_t { kAssignTarget, kAssignValue, kToReference, kArgument };
struct Action {
    int32_t type;
    int32_t a;  // kAssignValue: target kind; kToReference: kind; kArgument: index
    int32_t b;  // kAssignValue: target slot; kToReference: slot
    int32_t c;  // kAssignValue: target length
};

class Exec {
public:
    Exec(int32_t* code, int32_t length, int32_t start, char* name8, int32_t* count, int32_t* slots,
         int32_t* kinds)
        : code_(code), len_(length), start_(start), pos_(start), name_(name8), count_(count),
          slots_(slots), kinds_(kinds)
    {
    }

    int32_t run();
    int32_t position() const { return pos_; }

private:
    int32_t word(int32_t p) const { return code_[p - 1]; }
    void need(int32_t p, int32_t words) const
    {
        if (p + words - 1 > len_) raise(2);
    }
    void pushAction(Action a)
    {
        if (actionCount_ >= 10) raise(2);
        actions_[actionCount_++] = a;
    }
    // Evaluates the block at p (must be 141); returns the position after it.
    int32_t block(int32_t p)
    {
        need(p, 2);
        if (word(p) != 141) raise(2);
        const int32_t n = word(p + 1);
        if (n < 0 || p + 1 + n > len_) raise(2);
        evalBlock(code_ + p + 1, n, acNumericArea(), acTextArea());
        return p + 2 + n;
    }
    int32_t integerBlock(int32_t& p, int32_t notInteger)
    {
        p = block(p);
        const InterpState::Operand o = pop(0);
        if (o.kind != 121) raise(isReference(o.kind) ? 2 : notInteger);
        return cell(o).i;
    }
    void jumpCheck(int32_t target) const
    {
        if (target < 1 || target > len_ + 1) raise(2);
    }
    // Cached distances lead forward only; stored code saying otherwise is malformed.
    void forwardCheck(int32_t from, int32_t target) const
    {
        if (target <= from) raise(2);
        jumpCheck(target);
    }
    int32_t scanFor(int32_t from, const int32_t* targets, int32_t count, int32_t open, int32_t close,
                    bool branches)
    {
        int32_t q = from, depth = 0;
        for (;;) {
            if (acFindOpcode(code_, len_, &q, targets, count) != 0) raise(2);
            const int32_t op = word(q);
            if (op == open) {
                ++depth;
            } else if (op == close) {
                if (depth == 0) return q;
                --depth;
            } else if (branches && depth == 0) {
                return q;
            }
        }
    }
    // Word after the closer matching the opener at p (the closer takes
    // closerWords words), cached in the opener's exit distance.
    int32_t blockExit(int32_t p, int32_t open, int32_t close, int32_t closerWords)
    {
        if (word(p + 2) == 0) {
            const int32_t targets[] = {open, close};
            const int32_t q = scanFor(p, targets, 2, open, close, false);
            code_[p + 1] = q + closerWords - p;
        }
        const int32_t target = p + word(p + 2);
        forwardCheck(p, target);
        return target;
    }
    // Word after the ENDDO of the DO at p.
    int32_t doExit(int32_t p) { return blockExit(p, 143, 144, 2); }
    int32_t afterEndIf(int32_t p) { return blockExit(p, 145, 148, 1); }
    int32_t nextBranch(int32_t p)
    {
        if (word(p + 1) == 0) {
            static constexpr int32_t targets[] = {145, 146, 147, 148};
            const int32_t q = scanFor(p, targets, 4, 145, 148, true);
            code_[p] = q - p;
            if (word(p) == 145 && word(q) == 148 && word(p + 2) == 0) code_[p + 1] = q + 1 - p;
        }
        const int32_t target = p + word(p + 1);
        forwardCheck(p, target);
        return target;
    }
    // An entry is trusted only while the word at its position is still its
    // opener: queued text compiles each statement over the code of the last,
    // so an entry left open by earlier code points at words that mean
    // something else now, and its cached distances are not its own.
    bool opensAt(int32_t p, int32_t opener) const { return p >= 1 && p + 2 <= len_ && word(p) == opener; }
    bool insideDo(int32_t entry, int32_t p)
    {
        return opensAt(I().dos[entry], 143) && p >= I().dos[entry] && p < doExit(I().dos[entry]);
    }
    bool insideIf(int32_t entry, int32_t p)
    {
        return opensAt(I().ifs[entry], 145) && p >= I().ifs[entry] && p < afterEndIf(I().ifs[entry]);
    }
    // A GOTO out of the piece closes every block opened since this call
    // started (queued text starts each statement at its opener), and older
    // ones unless they hold both the start and the GOTO.
    bool doKeptByGoto(int32_t entry, int32_t here)
    {
        return I().dos[entry] < start_ && insideDo(entry, start_) && insideDo(entry, here);
    }
    bool ifKeptByGoto(int32_t entry, int32_t here)
    {
        return I().ifs[entry] < start_ && insideIf(entry, start_) && insideIf(entry, here);
    }

    int32_t takeArgumentCell()
    {
        if (tempCount_ >= kArgumentCells) raise(3);
        return tempCount_++;
    }
    // Performs the top action; true when it left an operand for the next one.
    bool perform(const Action& a, bool& statementDone);
    void doLoop(int32_t p);
    void callFunction();

    int32_t* code_;
    int32_t len_;
    int32_t start_;
    int32_t pos_;
    char* name_;
    int32_t* count_;
    int32_t* slots_;
    int32_t* kinds_;
    Action actions_[10];
    int32_t actionCount_ = 0;
    int32_t argumentTotal_ = 0;
    int32_t tempCount_ = 0;
    void* callTarget_ = nullptr;
};

bool Exec::perform(const Action& a, bool& statementDone)
{
    int32_t* num = acNumericArea();
    char* text = acTextArea();
    switch (a.type) {
    case kAssignTarget: {
        const InterpState::Operand t = pop(0);
        if (t.kind < 131 || t.kind > 139 || t.kind == 135) raise(2);
        pushAction({kAssignValue, t.kind, cell(t).i, t.length});
        return false;
    }
    case kAssignValue: {
        const InterpState::Operand v = pop(0);
        if (v.kind != 121 && v.kind != 123 && v.kind != 124) raise(2);
        const int32_t cls = (a.a - 130) % 5;
        const int32_t slot = a.b;
        if (cls == 4) {
            if (v.kind != 124) raise(6);
            checkText(slot, a.c);
            const int32_t n = v.length < a.c ? v.length : a.c;
            if (n > 0) std::memmove(text + slot - 1, textOf(v), static_cast<size_t>(n));
            if (a.c > n) std::memset(text + slot - 1 + n, ' ', static_cast<size_t>(a.c - n));
            return false;
        }
        if (v.kind == 124) raise(6);
        const InterpState::Cell& c = cell(v);
        if (cls == 1) {
            checkWord(slot);
            num[slot - 1] = v.kind == 121 ? c.i : truncToInt(std::trunc(c.d));
        } else if (cls == 2) {
            checkWord(slot);
            storeReal4(num, slot, v.kind == 121 ? static_cast<float>(c.i) : static_cast<float>(c.d));
        } else {
            checkUnit(slot);
            storeReal8(num, slot, v.kind == 121 ? static_cast<double>(c.i) : c.d);
        }
        return false;
    }
    case kToReference: {
        const InterpState::Operand v = pop(0);
        if (v.kind != 121 && v.kind != 123 && v.kind != 124) raise(2);
        const InterpState::Cell c = cell(v);
        if (a.a == 0) {
            // A cell of this statement's own, so nothing shared can change.
            if (v.kind == 124) raise(3);
            const int32_t word = kArgumentFirstWord + 2 * takeArgumentCell();
            if (v.kind == 121) {
                num[word - 1] = c.i;
                pushReference(131, 2, word);
            } else {
                storeReal8(num, (word + 1) / 2, c.d);
                pushReference(133, 2, (word + 1) / 2);
            }
            return true;
        }
        if (a.a == 121) {
            if (v.kind != 121) raise(12);
            checkWord(a.b);
            num[a.b - 1] = c.i;
        } else if (a.a == 122 || a.a == 123) {
            if (v.kind != 123) raise(12);
            if (a.a == 122) {
                checkWord(a.b);
                storeReal4(num, a.b, static_cast<float>(c.d));
            } else {
                checkUnit(a.b);
                storeReal8(num, a.b, c.d);
            }
        } else {
            raise(12);
        }
        pushReference(a.a + 10, 2, a.b);
        return true;
    }
    case kArgument: {
        const InterpState::Operand o = pop(0);
        if (!isReference(o.kind) || o.kind == 135) raise(2);
        int32_t slot = cell(o).i;
        int32_t kind;
        switch (o.kind) {
        case 131: case 136: kind = 1; break;
        case 132: case 137: kind = 2; break;
        case 133: case 138: kind = 3; break;
        case 134: case 139: kind = -o.length; break;
        case 234: kind = 1000 + o.length; break;
        default: kind = o.kind - 130; break;  // 231-233: 101-103
        }
        // Hosts write through these slots: they must lie inside the areas.
        if (kind == 1 || kind == 2) checkWord(slot);
        else if (kind == 3) checkUnit(slot);
        else if (kind < 0) checkText(slot, -kind);
        // A constant is passed in a cell of its own for this statement.
        if ((o.kind == 131 || o.kind == 132) && isConstantWord(slot)) {
            const int32_t word = kArgumentFirstWord + 2 * takeArgumentCell();
            num[word - 1] = num[slot - 1];
            slot = word;
        } else if (o.kind == 133 && isConstantWord(2 * slot - 1)) {
            const int32_t word = kArgumentFirstWord + 2 * takeArgumentCell();
            std::memcpy(num + word - 1, num + 2 * slot - 2, 8);
            slot = (word + 1) / 2;
        } else if (o.kind == 134 && o.length > 0 && o.length <= kArgumentTextCell && isConstantText(slot)) {
            const int32_t at = kArgumentFirstChar + kArgumentTextCell * takeArgumentCell();
            std::memcpy(text + at - 1, text + slot - 1, static_cast<size_t>(o.length));
            slot = at;
        }
        slots_[a.a] = slot;
        kinds_[a.a] = kind;
        if (a.a + 1 < argumentTotal_) {
            pushAction({kArgument, a.a + 1, 0, 0});
            return false;
        }
        statementDone = true;
        return false;
    }
    }
    raise(2);
}

void Exec::doLoop(int32_t p)
{
    need(p, 5);
    const int32_t headerEnd = p + 2 + word(p + 1);
    if (word(p + 1) < 3 || headerEnd > len_ + 1) raise(2);
    if (word(p + 3) != 121) raise(2);
    const int32_t slot = word(p + 4);
    checkWord(slot);
    int32_t* num = acNumericArea();
    int32_t counter, limit, step;
    if (I().doTop > I().doMark && I().dos[I().doTop - 4] == p) {
        step = I().dos[I().doTop - 1];
        limit = I().dos[I().doTop - 2];
        const int64_t next = int64_t{I().dos[I().doTop - 3]} + step;
        if (next > INT32_MAX || next < INT32_MIN) {
            I().doTop -= 4;
            pos_ = doExit(p);
            return;
        }
        counter = static_cast<int32_t>(next);
        I().dos[I().doTop - 3] = counter;
        num[slot - 1] = counter;
    } else {
        if (I().doTop + 4 > 200) raise(14);
        int32_t q = p + 5;
        counter = integerBlock(q, 8);
        num[slot - 1] = counter;
        limit = integerBlock(q, 8);
        step = q < headerEnd ? integerBlock(q, 7) : 1;
        if (step == 0) raise(19);
        I().dos[I().doTop] = p;
        I().dos[I().doTop + 1] = counter;
        I().dos[I().doTop + 2] = limit;
        I().dos[I().doTop + 3] = step;
        I().doTop += 4;
    }
    const bool goOn = step >= 1 ? counter <= limit : counter >= limit;
    if (goOn) {
        pos_ = headerEnd;
    } else {
        I().doTop -= 4;
        pos_ = doExit(p);
    }
}

void Exec::callFunction()
{
    void* addresses[kClMaxArguments] = {};
    int32_t* num = acNumericArea();
    char* text = acTextArea();
    for (int32_t i = 0; i < argumentTotal_; ++i) {
        const int32_t k = kinds_[i], s = slots_[i];
        if (k == 1 || k == 2) addresses[i] = num + (s - 1);
        else if (k == 3) addresses[i] = reinterpret_cast<char*>(num) + 8 * static_cast<size_t>(s - 1);
        else if (k < 0) addresses[i] = text + (s - 1);
    }
    using P = void*;
    void** a = addresses;
    void* f = callTarget_;
    switch (argumentTotal_) {
    case 0: reinterpret_cast<int (*)()>(f)(); break;
    case 1: reinterpret_cast<int (*)(P)>(f)(a[0]); break;
    case 2: reinterpret_cast<int (*)(P, P)>(f)(a[0], a[1]); break;
    case 3: reinterpret_cast<int (*)(P, P, P)>(f)(a[0], a[1], a[2]); break;
    case 4: reinterpret_cast<int (*)(P, P, P, P)>(f)(a[0], a[1], a[2], a[3]); break;
    case 5: reinterpret_cast<int (*)(P, P, P, P, P)>(f)(a[0], a[1], a[2], a[3], a[4]); break;
    case 6: reinterpret_cast<int (*)(P, P, P, P, P, P)>(f)(a[0], a[1], a[2], a[3], a[4], a[5]); break;
    case 7:
        reinterpret_cast<int (*)(P, P, P, P, P, P, P)>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        break;
    case 8:
        reinterpret_cast<int (*)(P, P, P, P, P, P, P, P)>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                                             a[7]);
        break;
    case 9:
        reinterpret_cast<int (*)(P, P, P, P, P, P, P, P, P)>(f)(a[0], a[1], a[2], a[3], a[4], a[5],
                                                                a[6], a[7], a[8]);
        break;
    case 10:
        reinterpret_cast<int (*)(P, P, P, P, P, P, P, P, P, P)>(f)(a[0], a[1], a[2], a[3], a[4],
                                                                   a[5], a[6], a[7], a[8], a[9]);
        break;
    default: break;  // more than 10 arguments: the call is not made
    }
    callTarget_ = nullptr;
    argumentTotal_ = 0;
    *count_ = 0;
}

int32_t Exec::run()
{
    int32_t* num = acNumericArea();
    char* text = acTextArea();
    bool ready = false;
    for (;;) {
        bool done = false;
        while (ready && actionCount_ > 0) {
            const Action a = actions_[--actionCount_];
            ready = perform(a, done);
            if (done) {
                if (callTarget_ == nullptr) return 0;
                callFunction();
                ready = false;
            }
        }
        while (pos_ <= len_ && word(pos_) >= kClLineMarker) {
            I().line = word(pos_) - kClLineMarker;
            ++pos_;
        }
        if (pos_ > len_) {
            if (actionCount_ > 0) raise(2);
            return 1;
        }
        if (stepsLeft >= 0 && stepsLeft-- == 0) {
            stepsLeft = 0;
            raise(23);
        }
        const int32_t p = pos_;
        const int32_t op = word(p);
        I().lastOpcode = op;
        switch (op) {
        case 121: case 122: case 123:
            need(p, 2);
            pushValueAt(op - 120, word(p + 1), 2, num, text);
            pos_ += 2;
            ready = true;
            break;
        case 124:
            need(p, 3);
            pushValueAt(4, word(p + 1), word(p + 2), num, text);
            pos_ += 3;
            ready = true;
            break;
        case 126: case 127: case 128: case 129:
        case 136: case 137: case 138: case 139: {
            const int32_t length = instructionLength(code_, len_, p);
            if (length == 0) raise(2);
            const bool isText = op == 129 || op == 139;
            const int32_t slot = word(p + 1);
            const int32_t elementLength = isText ? word(p + 2) : 2;
            if (op < 130)
                pushValueAt(op - 125, slot, elementLength, num, text);
            else
                pushReference(op, elementLength, slot);
            pos_ += length;
            ready = true;
            break;
        }
        case 131: case 132: case 133: case 231: case 232: case 233:
            need(p, 2);
            pushReference(op, 2, word(p + 1));
            pos_ += 2;
            ready = true;
            break;
        case 134: case 234:
            need(p, 3);
            pushReference(op, word(p + 2), word(p + 1));
            pos_ += 3;
            ready = true;
            break;
        case 141:
            pos_ = block(p);
            ready = true;
            break;
        case 142:
            pushAction({kAssignTarget, 0, 0, 0});
            ++pos_;
            ready = false;
            break;
        case 143:
            doLoop(p);
            break;
        case 144: {
            need(p, 2);
            if (I().doTop <= I().doMark) raise(2);
            const int32_t d = I().dos[I().doTop - 4];
            if (word(d + 2) == 0) code_[d + 1] = p + 2 - d;
            pos_ = d;
            break;
        }
        case 145: {
            need(p, 3);
            if (I().ifTop + 2 > 100) raise(13);
            I().ifs[I().ifTop] = p;
            I().ifs[I().ifTop + 1] = 0;
            I().ifTop += 2;
            int32_t q = p + 3;
            const int32_t condition = integerBlock(q, 7);
            I().ifs[I().ifTop - 1] = condition != 0 ? 1 : 0;
            pos_ = condition != 0 ? q : nextBranch(p);
            break;
        }
        case 146: {
            need(p, 2);
            if (I().ifTop <= I().ifMark) raise(2);
            if (I().ifs[I().ifTop - 1] == 1) {
                pos_ = afterEndIf(I().ifs[I().ifTop - 2]);
                I().ifTop -= 2;
                break;
            }
            int32_t q = p + 2;
            const int32_t condition = integerBlock(q, 7);
            I().ifs[I().ifTop - 1] = condition != 0 ? 1 : 0;
            pos_ = condition != 0 ? q : nextBranch(p);
            break;
        }
        case 147:
            if (I().ifTop <= I().ifMark) raise(2);
            if (I().ifs[I().ifTop - 1] == 1) {
                pos_ = afterEndIf(I().ifs[I().ifTop - 2]);
                I().ifTop -= 2;
            } else {
                I().ifs[I().ifTop - 1] = 1;
                ++pos_;
            }
            break;
        case 148:
            if (I().ifTop > I().ifMark) I().ifTop -= 2;
            ++pos_;
            break;
        case 149: {
            need(p, 2);
            const int64_t target64 = int64_t{p} + word(p + 1);
            if (target64 < 1 || target64 > len_ + 1) raise(2);
            const auto target = static_cast<int32_t>(target64);
            while (I().doTop > I().doMark && insideDo(I().doTop - 4, p) && !insideDo(I().doTop - 4, target)) I().doTop -= 4;
            while (I().ifTop > I().ifMark && insideIf(I().ifTop - 2, p) && !insideIf(I().ifTop - 2, target)) I().ifTop -= 2;
            pos_ = target;
            break;
        }
        case 150:
            need(p, 3);
            pushAction({kToReference, word(p + 1), word(p + 2), 0});
            pos_ += 3;
            ready = false;
            break;
        case 151: {
            need(p, 4);
            const int32_t n = word(p + 2 + 1);
            if (n < 0 || n > kClMaxArguments) raise(22);
            std::memcpy(name_, code_ + p, 8);
            *count_ = n;
            argumentTotal_ = n;
            tempCount_ = 0;
            pos_ += 4;
            if (n == 0) return 0;
            pushAction({kArgument, 0, 0, 0});
            ready = false;
            break;
        }
        case 152: {
            need(p, 2);
            const int32_t s = word(p + 1);
            if (s < 1) raise(2);
            while (I().doTop > I().doMark && !doKeptByGoto(I().doTop - 4, p)) I().doTop -= 4;
            while (I().ifTop > I().ifMark && !ifKeptByGoto(I().ifTop - 2, p)) I().ifTop -= 2;
            pos_ += 2;
            return -s;
        }
        case 153: {
            const int32_t length = instructionLength(code_, len_, p);
            if (length == 0) raise(2);
            const int32_t element = word(p + 1), slot = word(p + 2), n = word(p + 3);
            const int32_t* values = code_ + p + 3;
            if (n > 0) {
                if (element == 121 || element == 122) {
                    checkWord(slot);
                    checkWord(slot + n - 1);
                    std::memcpy(num + slot - 1, values, 4 * static_cast<size_t>(n));
                } else if (element == 123) {
                    checkUnit(slot);
                    checkUnit(slot + n - 1);
                    std::memcpy(num + 2 * (slot - 1), values, 8 * static_cast<size_t>(n));
                } else {
                    checkText(slot, n);
                    std::memcpy(text + slot - 1, values, static_cast<size_t>(n));
                }
            }
            pos_ += length;
            break;
        }
        case 154: {
            const int32_t length = instructionLength(code_, len_, p);
            if (length == 0 || word(p + 1) < 1) raise(2);
            const int32_t nameLength = word(p + 1);
            char name[260] = {};
            std::memcpy(name, code_ + p + 1, static_cast<size_t>(nameLength < 259 ? nameLength : 259));
            const int32_t n = word(p + length - 1);
            if (n < 0 || n > kClMaxArguments) raise(22);
            void* target = nullptr;
            // No library registered: there is no function at hand at all (16),
            // which tells a missing registration from a missing name (15).
            if (I().libraryCount == 0) raise(16);
            for (int32_t i = I().libraryCount - 1; i >= 0 && target == nullptr; --i)
                target = (I().lookup ? I().lookup : defaultLookup)(I().libraries[i], name);
            if (target == nullptr) raise(15);
            callTarget_ = target;
            argumentTotal_ = n;
            tempCount_ = 0;
            pos_ += length;
            if (n == 0) {
                callFunction();
                break;
            }
            pushAction({kArgument, 0, 0, 0});
            ready = false;
            break;
        }
        default:
            raise(21);
        }
    }
}

void resetExpressionStacks()
{
    I().operandCount = 0;
    I().valueCount = 0;
    I().textUsed = 0;
}

}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t acExecCode(int32_t* code, int32_t codeLength, int32_t* position, char* name8,
                   int32_t* argumentCount, int32_t* argumentSlots, int32_t* argumentKinds)
{
    std::memset(name8, ' ', 8);
    *argumentCount = 0;
    const int32_t start = *position;
    if (start > codeLength) return kv::fail(1);
    if (start < 1) return kv::fail(2);
    resetExpressionStacks();
    Exec exec(code, codeLength, start, name8, argumentCount, argumentSlots, argumentKinds);
    int32_t result;
    try {
        result = exec.run();
    } catch (const ExecError& e) {
        result = e.code;
    }
    *position = exec.position();
    if (result > 1) {
        m_aziout1("code", I().lastOpcode);
        m_aziout("mcbuf", code + start - 1, codeLength - start + 1);
        m_aziout1("START INDEX", start);
        m_aziout1("INDEX", *position);
        *argumentCount = 0;
    }
    if (result != 0) azerr = result;
    return result;
}

void acSetStepLimit(int64_t steps) { stepsLeft = steps > 0 ? steps : -1; }

int32_t acStepLimitReached(void) { return stepsLeft == 0 ? 1 : 0; }

int32_t acEvalExpression(const int32_t* block, int32_t length, int32_t* numericArea, char* textArea)
{
    try {
        evalBlock(block, length, numericArea, textArea);
    } catch (const ExecError& e) {
        return kv::fail(e.code);
    }
    return 0;
}

int32_t acFindOpcode(const int32_t* code, int32_t codeLength, int32_t* position,
                     const int32_t* targets, int32_t targetCount)
{
    int32_t p = *position;
    if (p < 1) return kv::fail(2);
    if (p > codeLength) {
        *position = codeLength + 1;
        return kv::fail(1);
    }
    for (;;) {
        const int32_t length = instructionLength(code, codeLength, p);
        if (length == 0) return kv::fail(2);
        p += length;
        if (p > codeLength) {
            *position = codeLength + 1;
            return kv::fail(1);
        }
        const int32_t op = code[p - 1];
        for (int32_t i = 0; i < targetCount; ++i) {
            if (op == targets[i]) {
                *position = p;
                return 0;
            }
        }
    }
}

int32_t acCurrentLine(void) { return I().line; }
void acResetLine(void) { I().line = 0; }

int32_t acIfDepth(void) { return I().ifTop; }
int32_t acDoDepth(void) { return I().doTop; }
void acSetBlockDepths(int32_t ifDepth, int32_t doDepth)
{
    I().ifTop = ifDepth < 0 ? 0 : ifDepth > 100 ? 100 : ifDepth;
    I().doTop = doDepth < 0 ? 0 : doDepth > 200 ? 200 : doDepth;
}
void acSetBlockMarks(int32_t ifMark, int32_t doMark)
{
    I().ifMark = ifMark;
    I().doMark = doMark;
}

int32_t acAddCallLibrary(void* library)
{
    if (I().libraryCount >= 64) return kv::fail(1);
    I().libraries[I().libraryCount++] = library;
    return 0;
}
void acClearCallLibraries(void) { I().libraryCount = 0; }
void acSetSymbolLookup(ClSymbolLookup lookup) { I().lookup = lookup; }

int32_t* acCodeBuffer(void) { return I().code; }
int32_t* acCodeWork(void) { return I().codeWork; }

int32_t acReserveCode(int32_t n, int32_t* first)
{
    int32_t index = 0;
    const int32_t saved = azerr;
    if (n < 0 || m_a0wgnc(I().codeWork, 1, n, &index) != 0) {
        azerr = saved;
        *first = 0;
        return kv::fail(3);
    }
    *first = index + 1;
    return 0;
}

KV_END_C
