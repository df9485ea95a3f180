// Compiler: statements, expressions, conditions and arguments.
//
// One pass over the text without a token list. Statements are parsed by
// recursive descent; expressions go through the operator-precedence machine
// (acPushOperator), which writes operands at once and keeps operators on
// ClOperatorStack until their priority lets them out.
//
// Invariants
//  - Every word is written through emit/acPushOperator, which check the
//    caller's capacity first; nothing is written past it.
//  - In statement mode the call returns after a statement's ";" once every
//    IF block and DO loop opened in the call is closed.
//  - ClOperatorStack is empty between expression blocks.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include "cmdlang/compiler.h"
#include "cmdlang/interp.h"
#include "cmdlang/varstore.h"
#include "code_internal.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "lexer_internal.h"
#include "state.h"
#include "store_internal.h"

namespace kv::cl {
namespace {

constexpr char kDelimiters[] = "+-*/%;,()=:&|<>^";
constexpr int32_t kDelimiterCount = 16;
// Size of the buffers for one word or quoted text; acNextWord and acQuotedText are given it as
// their limit, and a longer one ends the compile with status 2.
constexpr int32_t kWordCapacity = 256;
constexpr int32_t kMaxOpenIf = 104;
constexpr int32_t kMaxOpenDo = 200;
constexpr int32_t kMaxForwardGotos = 100;

CompilerState& C() { return clState().compiler; }


// A higher number binds tighter. Unary minus (113) lies between multiplication and power, so -A**2
// negates the square while -A*B negates A first. The open bracket (116) ranks below every
// operator, which stops the popping loop at it. 0 marks a code that is no operator.
int32_t priority(int32_t code)
{
    switch (code) {
    case 101: case 102: return 4;
    case 103: case 104: return 5;
    case 105: return 7;
    case 106: return 8;
    case 107: case 108: case 109: case 110: case 111: case 112: return 3;
    case 113: return 6;
    case 114: case 115: return 2;
    case 116: return 1;
    default:
        if ((code >= 126 && code <= 129) || (code >= 136 && code <= 139) || (code >= 161 && code <= 172))
            return 8;
        return 0;
    }
}

struct CompileError {
    int32_t status;
};

struct FunctionName {
    std::string_view name;
    int32_t code;
};
constexpr FunctionName kFunctions[] = {
    {"SIN", 161}, {"COS", 162}, {"TAN", 163}, {"ASIN", 166}, {"ACOS", 167}, {"ATAN", 168},
    {"ATAN2", 169}, {"ABS", 164}, {"SQRT", 165}, {"LOG", 170}, {"LOG10", 171}, {"EXP", 172},
};

// A declared function name stands for the first built-in it begins.
int32_t functionCode(std::string_view name)
{
    // The shorter string is the declared name, so table order decides: "LOG" gives 170 because LOG
    // stands before LOG10, "LOG1" gives 171, and "A" gives 166, the first entry that begins with
    // A.
    for (const auto& f : kFunctions)
        if (name.size() <= f.name.size() && f.name.compare(0, name.size(), name) == 0) return f.code;
    return 0;
}

// Numbers of the nested parse steps as the JBUF line of a failure prints them, outermost first. An
// error in a command's argument shows 1, 8, 12; one in an IF condition shows 1, 4, 11.
enum StatementState : int32_t {
    kStateStatement = 1, kStateLabel, kStateDeclaration, kStateIf, kStateDo, kStateGoto,
    kStateAssignment, kStateCommand, kStateData, kStateCall, kStateExpression, kStateArgument,
};

// One object serves one call. With whole set, it compiles the text to its end and GOTOs become
// offsets in the code; otherwise it stops after a complete statement and GOTOs and labels use
// positions in the text. Errors leave the recursive descent as a CompileError, which run turns
// into a status.
class Compiler {
public:
    Compiler(const char* text, int32_t length, int32_t position, int32_t* code, int32_t capacity,
             int32_t codeLength, bool whole)
        : t_(text), len_(length), pos_(position), code_(code), cap_(capacity), n_(codeLength),
          startN_(codeLength), whole_(whole)
    {
    }

    int32_t run()
    {
        // The operator stack is shared state that outlives the object. It is emptied here and
        // again after a failure, since an exception can leave operators on it that would otherwise
        // enter the next expression.
        acClearOperators();
        try {
            compileStatements();
            return finish();
        } catch (const CompileError& e) {
            acClearOperators();
            // Statuses 1 (no statement seen) and 5 (statements that gave no code) are ordinary
            // outcomes and print no diagnostics.
            if (e.status != 1 && e.status != 5) report(e.status);
            return e.status;
        }
    }

    int32_t position() const { return pos_; }
    int32_t codeLength() const { return n_; }

private:
    // ---- failure and diagnostics ----
    [[noreturn]] void fail(int32_t status)
    {
        // The state list is copied before the throw because unwinding runs the State destructors,
        // which bring stateCount_ down before report can print it.
        failStateCount_ = stateCount_;
        std::copy(states_, states_ + stateCount_, failStates_);
        throw CompileError{status};
    }
    [[noreturn]] void failLong()
    {
        m_aziout1("ST = ", 2);
        fail(2);
    }
    void report(int32_t status)
    {
        m_aziout1("ERROR", status);
        char buffer[22] = {};
        // Shows up to 21 bytes starting one before the read position. The buffer has 22 zeroed
        // bytes, so the text stays NUL-ended; with 30 bytes of text and position 15 it holds the
        // last 16.
        const int32_t from = std::max(pos_ - 1, 0);
        const int32_t count = std::clamp(len_ - from, 0, 21);
        if (count > 0) std::memcpy(buffer, t_ + from, static_cast<size_t>(count));
        m_azcout("TCBUF", buffer);
        m_aziout1("INDEX", pos_);
        m_aziout("JBUF", failStates_, failStateCount_);
    }
    // Scope guard for the state list: the destructor takes the entry off on every way out, early
    // returns and exceptions included. Entries past 100 are counted but not stored.
    struct State {
        Compiler& c;
        State(Compiler& compiler, int32_t s) : c(compiler)
        {
            if (c.stateCount_ < 100) c.states_[c.stateCount_] = s;
            ++c.stateCount_;
        }
        ~State() { --c.stateCount_; }
    };

    // ---- output ----
    void ensure(int32_t k)
    {
        // Status 4 stands for lack of room. Callers that write a header and patch it later ask for
        // its full size first, so a header is not left half written.
        if (n_ + k > cap_) fail(4);
    }
    void emit(int32_t w)
    {
        ensure(1);
        code_[n_++] = w;
    }
    void pushOp(const int32_t* item, int32_t length)
    {
        const int32_t r = acPushOperator(item, length, code_, cap_, &n_);
        // Result 3 (unbalanced bracket or unknown operator) is a syntax error and becomes 2; a
        // full code buffer (1) or a full operator stack (2) becomes 4.
        if (r == 3) fail(2);
        if (r != 0) fail(4);
    }
    void pushOp(int32_t w) { pushOp(&w, 1); }
    void flushOps() { pushOp(0); }
    void storeFailure(int32_t status)
    {
        // Status 1 means that the name exists already and is accepted. Others are packed with a 3
        // at the end: no room (2) becomes 2003, a bad extent (4) becomes 4003.
        if (status >= 2) fail(status * 1000 + 3);
    }

    // ---- reading ----
    void skipBlanks()
    {
        while (pos_ < len_ && t_[pos_] == ' ') ++pos_;
    }
    int peek()
    {
        skipBlanks();
        return pos_ < len_ ? static_cast<unsigned char>(t_[pos_]) : -1;
    }
    // Reads a word into word_; the delimiter that ended it stays in the text.
    // Returns the delimiter: a blank, or 0 when only blanks were left.
    char readWord()
    {
        int32_t length = 0;
        char delimiter = ' ';
        const int32_t r = acNextWord(t_, len_, &pos_, word_, kWordCapacity, &length, kDelimiters,
                                     kDelimiterCount, &delimiter);
        if (r == 1) failLong();
        if (r == 2) {
            wordLen_ = 0;
            return 0;
        }
        wordLen_ = length;
        // Steps back onto the delimiter, because the callers look at it again through peek or
        // expect. A blank needs no such step.
        if (delimiter != ' ') --pos_;
        return delimiter;
    }
    std::string_view word() const { return {word_, static_cast<size_t>(wordLen_)}; }
    void expect(char c)
    {
        if (peek() != static_cast<unsigned char>(c)) fail(2);
        ++pos_;
    }
    void expectEnd()
    {
        // An end of statement inside an unfinished expression block is refused, as the block's
        // length word would not be set yet.
        if (exprOpen_) fail(2);
        expect(';');
    }
    void skipComment()
    {
        char buffer[kWordCapacity];
        for (;;) {
            int32_t length = 0;
            char delimiter = ' ';
            const int32_t r = acNextWord(t_, len_, &pos_, buffer, kWordCapacity, &length, "*", 1, &delimiter);
            if (r == 1) failLong();
            if (r == 2) fail(2);
            if (delimiter == '*' && pos_ < len_ && t_[pos_] == '/') {
                ++pos_;
                return;
            }
            if (pos_ >= len_) fail(2);
        }
    }

    // ---- statements ----
    enum class Begin { End, Statement, LabelOnly };

    // Passes over whatever may stand before a statement (line markers, comments, empty statements,
    // labels) and returns with the first word in word_ and its delimiter still unread.
    Begin beginStatement(char& delimiter)
    {
        bool labelPending = false;
        for (;;) {
            while (pos_ < len_ && (t_[pos_] == ' ' || t_[pos_] == '\t')) ++pos_;
            if (pos_ >= len_) return Begin::End;
            if (t_[pos_] == 0x01) {
                if (pos_ + 4 > len_) fail(2);
                const auto b = [&](int k) { return static_cast<int32_t>(static_cast<unsigned char>(t_[pos_ + k])); };
                const int32_t line = b(1) | (b(2) << 8) | (b(3) << 16);
                if (line >= 8388608) fail(2);
                emit(kClLineMarker + line);
                pos_ += 4;
                continue;
            }
            delimiter = readWord();
            if (wordLen_ == 0 && delimiter == 0) return Begin::End;
            if (delimiter == '/' && pos_ + 1 < len_ && t_[pos_ + 1] == '*') {
                pos_ += 2;
                skipComment();
                continue;
            }
            if (wordLen_ == 0) {
                if (delimiter != ';') fail(2);
                // The ";" is left in the text here because compileStatements reads it through
                // expectEnd; a stray ";" without a label is consumed on the spot.
                if (labelPending) return Begin::LabelOnly;
                ++pos_;
                continue;
            }
            // Set only once a real word is met, so a text of blanks, comments and lone ";" ends
            // with status 1.
            statementSeen_ = true;
            if (delimiter == ':') {
                ++pos_;
                defineLabel();
                labelPending = true;
                continue;
            }
            return Begin::Statement;
        }
    }

    void compileStatements()
    {
        for (;;) {
            char delimiter = ' ';
            const Begin b = beginStatement(delimiter);
            if (b == Begin::End) return;
            if (b == Begin::Statement) statement(delimiter);
            expectEnd();
            // In statement mode an open IF or DO keeps the loop going, so the caller receives the
            // whole construct up to its ENDIF or ENDDO in one piece.
            if (!whole_ && ifDepth_ == 0 && doDepth_ == 0) return;
        }
    }

    // Keywords are compared exactly and before any variable lookup, so a variable named like a
    // keyword cannot be assigned to at the start of a statement.
    void statement(char delimiter)
    {
        State state(*this, kStateStatement);
        const std::string_view w = word();
        if (w == "IF") return ifStatement(145);
        if (w == "ELSEIF") return ifStatement(146);
        if (w == "DO") return doStatement(delimiter);
        if (w == "INT") return declareNumbers(1);
        if (w == "REAL" || w == "REAL8") return declareNumbers(3);
        if (w == "REAL4") return declareNumbers(2);
        if (w == "CHAR") return declareTexts();
        if (w == "ELSE") return emit(147);
        if (w == "ENDIF") return endIf();
        if (w == "ENDDO") return endDo();
        if (w == "GOTO") return gotoStatement();
        if (w == "DATA") return dataStatement();
        if (w == "CALL") return callStatement(delimiter);
        if (w == "IFUNC") return declareFunctions(11);
        if (w == "RFUNC") return declareFunctions(12);
        if (w == "DFUNC") return declareFunctions(13);
        if (w == "CFUNC") return declareFunctions(14);
        if (w == "LOPEN" || w == "LCLOSE" || w == "LOCAL" || w == "COMMON") {
            // The level and mode statements act while compiling and write no code; a call that
            // holds nothing else therefore ends with status 5.
            const int32_t saved = azerr;
            if (w == "LOPEN") acOpenLocalLevel();
            else if (w == "LCLOSE") acCloseLocalLevel();
            else if (w == "LOCAL") acDeclareLocal();
            else acDeclareCommon();
            azerr = saved;
            return;
        }
        if (delimiter == '=') return assignment();
        if (delimiter == ';' || delimiter == ' ') return command(delimiter);
        // Other delimiters leave it open whether a target or a command follows. The store decides:
        // "A(1)=2" is an assignment when A is already known, and a command otherwise.
        int32_t d = 0;
        if (findQuiet(w, d)) return assignment();
        command(delimiter);
    }

    bool findQuiet(std::string_view name, int32_t& descriptor)
    {
        // Not finding a name is a normal answer for the compiler, so the miss is kept out of
        // azerr.
        const int32_t saved = azerr;
        const bool found = acFindVariable(name.data(), static_cast<int32_t>(name.size()), &descriptor) == 0;
        azerr = saved;
        return found;
    }

    // Finds a name or declares it: INT when it begins with I to N, else REAL8.
    const int32_t* operandDescriptor(std::string_view name, bool forceInt = false)
    {
        // The name must not be empty, since its first byte picks the kind: COUNT becomes REAL8 and
        // INDEX becomes INT. forceInt overrides this for DO variables.
        int32_t d = 0;
        if (!findQuiet(name, d)) {
            const unsigned char first = static_cast<unsigned char>(name[0]);
            const int32_t kind = forceInt || (first >= 'I' && first <= 'N') ? 1 : 3;
            storeFailure(acDeclareNumber(name.data(), static_cast<int32_t>(name.size()), kind, &d));
        }
        return acDescriptorArea() + (d - 1);
    }

    void defineLabel()
    {
        State state(*this, kStateLabel);
        int32_t d = 0;
        if (findQuiet(word(), d)) {
            // A name already in use as a variable or function cannot become a label. An existing
            // label is accepted and simply takes its new position.
            if (acDescriptorArea()[d - 1] != 5) fail(2);
        } else {
            storeFailure(acDeclareLabel(word_, wordLen_, &d));
        }
        // Word 2 of the descriptor receives a 1-based position: that of the next code word for a
        // whole text, or that of the text byte behind the ":" in statement mode. gotoStatement and
        // finish read it in the same sense.
        acDescriptorArea()[d] = whole_ ? n_ + 1 : pos_ + 1;
    }

    // Serves IF (145, three words) and ELSEIF (146, two words). Only IF goes onto the stack, since
    // a single ENDIF closes the whole chain. The zero words are placeholders; endIf fills the
    // third word of the 145.
    void ifStatement(int32_t opcode)
    {
        State state(*this, kStateIf);
        expect('(');
        const int32_t at = n_;
        ensure(opcode == 145 ? 3 : 2);
        emit(opcode);
        emit(0);
        if (opcode == 145) emit(0);
        expressionBlock(true);
        expect(')');
        readWord();
        if (word() != "THEN") fail(2);
        if (opcode == 145) {
            if (ifDepth_ >= kMaxOpenIf) fail(4);
            // The entry is the index of the word behind the 145, which is also the 1-based
            // position of the 145 itself.
            ifStack_[ifDepth_++] = at + 1;
        }
    }

    void endIf()
    {
        emit(148);
        if (ifDepth_ > 0) {
            const int32_t operand = ifStack_[--ifDepth_];
            // The third word of the IF receives the number of words from the 145 through the 148.
            // With the 145 at index 10 and the 148 at index 29, n_ is 30 and the word becomes 20.
            code_[operand + 1] = n_ - (operand - 1);
        }
    }

    // Writes 143, a length, a spare word, the loop variable as 121 and its slot, then blocks for
    // the start, the limit and, if given, the step. The length is patched once the blocks are
    // known.
    void doStatement(char delimiter)
    {
        State state(*this, kStateDo);
        if (delimiter != ' ') fail(2);
        readWord();
        if (wordLen_ == 0) fail(2);
        int32_t d = 0;
        const int32_t* desc;
        if (findQuiet(word(), d)) {
            desc = acDescriptorArea() + (d - 1);
            // The loop variable must be a plain INT. An unknown name is declared INT whatever its
            // first letter, so "DO X=1,5" makes X an INT.
            if (desc[0] != 1) fail(2);
        } else {
            desc = operandDescriptor(word(), true);
        }
        const int32_t slot = desc[1];
        expect('=');
        ensure(5);
        const int32_t at = n_;
        emit(143);
        emit(0);
        emit(0);
        emit(121);
        emit(slot);
        expressionBlock(false);
        expect(',');
        expressionBlock(false);
        const int c = peek();
        if (c == ',') {
            ++pos_;
            expressionBlock(false);
        } else if (c != ';') {
            fail(4);
        }
        // Counts the words behind the length word, as instructionLength expects. Five header words
        // and two blocks of 4 words make 13, so 11 is stored and the instruction measures 2 + 11.
        code_[at + 1] = n_ - at - 2;
        if (doDepth_ >= kMaxOpenDo) fail(4);
        // Keeps the 1-based position of the 143, which endDo writes behind its 144 as the way back
        // to the loop head.
        doStack_[doDepth_++] = at + 1;
    }

    void endDo()
    {
        ensure(2);
        if (doDepth_ == 0) fail(2);
        emit(144);
        emit(doStack_[--doDepth_]);
    }

    void gotoStatement()
    {
        State state(*this, kStateGoto);
        readWord();
        if (wordLen_ == 0) fail(2);
        // In a whole text the label may still follow, so the operand is left 0 and the name noted;
        // finish fills in forward and backward jumps alike.
        if (whole_) {
            ensure(2);
            emit(149);
            emit(0);
            if (gotoCount_ >= kMaxForwardGotos) fail(4);
            padName(word_, wordLen_, gotos_[gotoCount_].name);
            gotos_[gotoCount_++].index = n_ - 1;
            return;
        }
        // In statement mode the target is a text position. A label already passed is in the store;
        // one further on is looked for in the text. Status 20 reports a name that is no label or
        // cannot be found.
        int32_t target = 0, d = 0;
        if (findQuiet(word(), d)) {
            if (acDescriptorArea()[d - 1] != 5) fail(20);
            target = acDescriptorArea()[d];
        } else {
            target = searchLabel(word());
            if (target == 0) fail(20);
        }
        ensure(2);
        emit(152);
        emit(target);
    }

    // A later label of exactly this name: the 1-based position after its ":".
    int32_t searchLabel(std::string_view name)
    {
        const std::string label(name);
        int32_t p = pos_;
        while (acFindText(t_, len_, &p, label.data(), static_cast<int32_t>(label.size())) == 0) {
            // The byte before a hit must be able to end what came earlier: a blank, tab, ";", ":"
            // or a control byte such as a line end. Thus a search for END does not stop inside
            // "APPEND:".
            const unsigned char before = p > 0 ? static_cast<unsigned char>(t_[p - 1]) : ' ';
            const bool atStart = before == ' ' || before == '\t' || before == ';' || before == ':' ||
                                 before < 0x20;
            char buffer[kWordCapacity];
            int32_t q = p, length = 0;
            char delimiter = ' ';
            const int32_t r = acNextWord(t_, len_, &q, buffer, kWordCapacity, &length, kDelimiters,
                                         kDelimiterCount, &delimiter);
            // The whole word has to equal the name and be followed by ":", which rules out longer
            // names and plain uses. q is then behind the ":", so q + 1 is the same 1-based
            // position that defineLabel stores.
            if (atStart && r == 0 && delimiter == ':' && std::string_view(buffer, static_cast<size_t>(length)) == name)
                return q + 1;
            ++p;
        }
        azerr = 0;
        return 0;
    }

    // Writes 142, then the target in reference form, then the value as an expression block.
    void assignment()
    {
        State state(*this, kStateAssignment);
        emit(142);
        target();
        expect('=');
        expressionBlock(false);
    }

    // An assignment target: reference form of a scalar, an array, or a block
    // of subscripts ending in the element's reference.
    void target()
    {
        const int32_t* desc = operandDescriptor(word());
        const int32_t kind = desc[0];
        if (kind >= 1 && kind <= 4) {
            const int32_t length = descriptorLength(desc);
            ensure(length);
            // Kinds 1 to 4 become the reference codes 131 to 134, followed by the descriptor's
            // remaining words: slot, and for CHAR the length.
            emit(kind + 130);
            for (int32_t i = 1; i < length; ++i) emit(desc[i]);
            if (peek() == '(') fail(2);
            return;
        }
        if (kind < 6 || kind > 9) fail(2);
        // Large enough for the biggest descriptor: a CHAR array of 1000 extents takes 4 + 1000
        // words.
        std::array<int32_t, 1100> item{};
        const int32_t length = descriptorLength(desc);
        std::copy(desc, desc + length, item.begin());
        item[0] += 130;
        if (peek() != '(') {
            ensure(length);
            for (int32_t i = 0; i < length; ++i) emit(item[static_cast<size_t>(i)]);
            return;
        }
        ensure(2);
        emit(141);
        emit(0);
        const int32_t lengthAt = n_ - 1;
        exprOpen_ = true;
        // The array item waits on the operator stack while its subscripts are written, so it ends
        // up behind them. A(2) gives 141, 6, 121, slot of the 2, 136, slot of A, 1, extent.
        pushOp(item.data(), length);
        subscripts();
        flushOps();
        exprOpen_ = false;
        code_[lengthAt] = n_ - lengthAt - 1;
    }

    void command(char delimiter)
    {
        State state(*this, kStateCommand);
        ensure(4);
        char name[8];
        std::memset(name, ' ', 8);
        // The name field is 8 bytes, blank-filled, carried in two code words. A longer command
        // name is cut, so names that differ only after byte 8 are the same command.
        std::memcpy(name, word_, static_cast<size_t>(std::min(wordLen_, 8)));
        int32_t words[2];
        std::memcpy(words, name, 8);
        emit(151);
        emit(words[0]);
        emit(words[1]);
        emit(0);
        // The number of arguments is known only after they are parsed, so its word is written as 0
        // and patched at the end.
        const int32_t countAt = n_ - 1;
        int32_t count = 0;
        if (delimiter != ';') count = argumentList();
        code_[countAt] = count;
    }

    int32_t argumentList()
    {
        int32_t count = 0;
        int c = peek();
        if (c == ';' || c == ')' || c == -1) return 0;
        for (;;) {
            argument(count);
            c = peek();
            if (c == ',') {
                ++pos_;
                continue;
            }
            // A comma is optional: anything that cannot continue the expression starts the next
            // argument. "MOV A B" has two arguments, but "MOV A -B" has one, because the minus is
            // taken as a subtraction.
            if (c == ';' || c == ')' || c == -1) return count;
        }
    }

    // Compiles the argument as a computed value first (150, two zero words, then a block) and
    // afterwards shrinks it to a reference when it turns out to be a lone variable, constant,
    // array or element. Only the finished block shows which case applies.
    void argument(int32_t& count)
    {
        State state(*this, kStateArgument);
        if (++count > kClMaxArguments) fail(2);
        const int32_t at = n_;
        ensure(5);
        emit(150);
        emit(0);
        emit(0);
        emit(141);
        emit(0);
        const int32_t lengthAt = n_ - 1;
        exprOpen_ = true;
        expression();
        flushOps();
        exprOpen_ = false;
        const int32_t d = n_ - lengthAt - 1;
        code_[lengthAt] = d;
        const int32_t* e = code_ + lengthAt + 1;
        // A lone number: 150, 0, 0, 141, 2, 121, 7 shrinks to 131, 7. Slot and code are read into
        // locals first because the writes go back over the start of the same words.
        if (d == 2 && e[0] >= 121 && e[0] <= 123) {
            const int32_t op = e[0] + 10, slot = e[1];
            code_[at] = op;
            code_[at + 1] = slot;
            n_ = at + 2;
            return;
        }
        if (d == 3 && e[0] == 124) {
            const int32_t slot = e[1], length = e[2];
            code_[at] = 134;
            code_[at + 1] = slot;
            code_[at + 2] = length;
            n_ = at + 3;
            return;
        }
        if (d == 3) return;  // a numeric operand and a unary minus: full form
        // A whole array without subscripts is one instruction that fills the block exactly; it
        // moves to the front and 126 to 129 become 136 to 139.
        if (e[0] >= 126 && e[0] <= 129 && instructionLength(e, d, 1) == d) {
            std::memmove(code_ + at, e, static_cast<size_t>(d) * sizeof(int32_t));
            code_[at] += 10;
            n_ = at + d;
            return;
        }
        bool arithmetic = false;
        int32_t last = -1;
        // Walks instruction by instruction, not word by word, since a slot or extent may equal an
        // operator code. last ends up at the final instruction.
        for (int32_t p = 1; p <= d;) {
            const int32_t length = instructionLength(e, d, p);
            if (length == 0) fail(2);
            const int32_t op = e[p - 1];
            if ((op >= 101 && op <= 106) || op == 113) arithmetic = true;
            last = p;
            p += length;
        }
        // Any arithmetic keeps the computed form, even inside a subscript: A(I+1) stays a 150
        // while A(I) goes on to become a reference.
        if (arithmetic) return;
        // Without arithmetic, the block must end in an array item, the element being referred to;
        // other endings are refused with status 2.
        if (last < 1 || e[last - 1] < 126 || e[last - 1] > 129) fail(2);
        // An element alone is passed by reference: the block without the header.
        std::memmove(code_ + at, code_ + lengthAt - 1, static_cast<size_t>(d + 2) * sizeof(int32_t));
        n_ = at + d + 2;
        // The final array item turns into its reference code. For A(2) last is 3, so the word at
        // index at + 4 goes from 126 to 136.
        code_[at + 2 + last - 1] += 10;
    }

    void callStatement(char delimiter)
    {
        State state(*this, kStateCall);
        if (delimiter != ' ') fail(2);
        readWord();
        if (wordLen_ == 0) fail(2);
        const std::string name(word());
        expect('(');
        // Rounds the name up to whole words: 5 bytes take 2 words, the rest blank. The byte length
        // stands in front so that instructionLength can find the end.
        const int32_t nameWords = (static_cast<int32_t>(name.size()) + 3) / 4;
        ensure(3 + nameWords);
        emit(154);
        emit(static_cast<int32_t>(name.size()));
        std::string padded = name;
        padded.resize(static_cast<size_t>(nameWords) * 4, ' ');
        for (int32_t i = 0; i < nameWords; ++i) {
            int32_t w;
            std::memcpy(&w, padded.data() + 4 * i, 4);
            emit(w);
        }
        emit(0);
        const int32_t countAt = n_ - 1;
        // Looks ahead for a word to tell an empty argument list from a filled one, then puts the
        // position back so that argumentList reads the same text.
        const int32_t save = pos_;
        readWord();
        pos_ = save;
        int32_t count = 0;
        if (wordLen_ > 0) count = argumentList();
        expect(')');
        code_[countAt] = count;
    }

    void dataStatement()
    {
        State state(*this, kStateData);
        readWord();
        if (wordLen_ == 0) fail(2);
        const int32_t* desc = operandDescriptor(word());
        const int32_t kind = desc[0];
        if (!((kind >= 1 && kind <= 3) || (kind >= 6 && kind <= 8))) fail(2);
        // The list may be shorter than the array but not longer: for INT A(2,3) up to 6 values are
        // taken and a seventh gives status 2. The product is held in 64 bits because extents
        // multiply quickly.
        int64_t allowed = 1;
        if (kind >= 6)
            for (int32_t i = 0; i < desc[2]; ++i) allowed *= desc[3 + i];
        // Scalars and arrays share one element code: kinds 1 and 6 both give 121, kinds 3 and 8
        // both give 123.
        const int32_t element = kind <= 3 ? 120 + kind : 115 + kind;
        const int32_t slot = desc[1];
        expect('/');
        ensure(4);
        emit(153);
        emit(element);
        emit(slot);
        emit(0);
        const int32_t countAt = n_ - 1;
        int32_t count = 0;
        for (;;) {
            while (pos_ < len_ && (t_[pos_] == ' ' || t_[pos_] == '\t')) ++pos_;
            const bool negative = pos_ < len_ && t_[pos_] == '-';
            if (negative) ++pos_;
            int32_t p = pos_, literalKind = 0, intValue = 0;
            double realValue = 0;
            const int32_t r = scanNumber(t_, len_, p, literalKind, intValue, realValue);
            if (r == 1) failLong();
            if (r != 0) fail(2);
            pos_ = p;
            if (++count > allowed) fail(2);
            if (element == 121) {
                // An INT takes only integer literals, with no silent truncation; the real kinds
                // accept both forms.
                if (literalKind != 1) fail(2);
                // Negated in unsigned arithmetic, where wrapping is defined; negating INT32_MIN as
                // a signed value would not be.
                emit(negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(intValue)) : intValue);
            } else if (element == 122) {
                float f = literalKind == 1 ? static_cast<float>(intValue) : static_cast<float>(realValue);
                if (negative) f = -f;
                int32_t w;
                std::memcpy(&w, &f, 4);
                emit(w);
            } else {
                double v = literalKind == 1 ? static_cast<double>(intValue) : realValue;
                if (negative) v = -v;
                int32_t w[2];
                std::memcpy(w, &v, 8);
                // A REAL8 value takes two words, and room for both is checked before the first is
                // written.
                ensure(2);
                emit(w[0]);
                emit(w[1]);
            }
            const int c = peek();
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == '/') {
                ++pos_;
                break;
            }
            fail(2);
        }
        code_[countAt] = count;
    }

    // ---- declarations ----
    std::string declarationName()
    {
        const char delimiter = readWord();
        if (wordLen_ == 0) {
            // An empty name tells the caller that the list has ended; the ";" stays in the text
            // for expectEnd.
            if (delimiter == ';') return {};
            fail(2);
        }
        // The store would cut a longer name to 12 bytes, so a declaration refuses it here.
        if (wordLen_ > 12) fail(2);
        return std::string(word());
    }
    // Decimal extents up to ")" after the "(" already read.
    int32_t extents(std::array<int32_t, 1001>& dims)
    {
        int32_t n = 0;
        for (;;) {
            skipBlanks();
            const int32_t start = pos_;
            while (pos_ < len_ && t_[pos_] >= '0' && t_[pos_] <= '9') ++pos_;
            if (pos_ == start) fail(2);
            if (pos_ - start > 80) failLong();
            // The array holds one extent more than the store allows. The 1001st is passed on and
            // refused there as 4003, and a 1002nd stops here with the same status.
            if (n >= 1001) fail(4003);
            acDecimalDigits(t_ + start, pos_ - start, &dims[static_cast<size_t>(n++)]);
            const int c = peek();
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == ')') {
                ++pos_;
                return n;
            }
            fail(2);
        }
    }
    // After a name: "," goes on, ";" ends, anything else is the next name.
    bool nextName()
    {
        const int c = peek();
        if (c == ',') {
            ++pos_;
            return true;
        }
        return c != ';' && c != -1;
    }

    // Adding 5 turns a scalar kind into its array kind. A name that exists already is accepted and
    // keeps its kind and size, because storeFailure lets status 1 pass.
    void declareNumbers(int32_t kind)
    {
        State state(*this, kStateDeclaration);
        for (;;) {
            const std::string name = declarationName();
            if (name.empty()) return;
            const auto length = static_cast<int32_t>(name.size());
            int32_t d = 0;
            if (peek() == '(') {
                ++pos_;
                std::array<int32_t, 1001> dims{};
                const int32_t n = extents(dims);
                storeFailure(acDeclareNumericArray(name.data(), length, kind + 5, n, dims.data(), &d));
            } else {
                storeFailure(acDeclareNumber(name.data(), length, kind, &d));
            }
            if (!nextName()) return;
        }
    }

    void declareTexts()
    {
        State state(*this, kStateDeclaration);
        for (;;) {
            const std::string name = declarationName();
            if (name.empty()) return;
            const auto length = static_cast<int32_t>(name.size());
            std::array<int32_t, 1001> dims{};
            // The length defaults to 1 when no "*" follows the name.
            int32_t n = 0, textLength = 1, d = 0;
            if (peek() == '(') {
                ++pos_;
                n = extents(dims);
            }
            if (peek() == '*') {
                ++pos_;
                skipBlanks();
                const int32_t start = pos_;
                while (pos_ < len_ && t_[pos_] >= '0' && t_[pos_] <= '9') ++pos_;
                if (pos_ == start) fail(2);
                if (pos_ - start > 80) failLong();
                acDecimalDigits(t_ + start, pos_ - start, &textLength);
            }
            // Extents may stand on either side of the length: "CHAR A(3)*8" and "CHAR A*8(3)" both
            // declare 3 elements of 8 bytes. This second look is taken only if none came before.
            if (n == 0 && peek() == '(') {
                ++pos_;
                n = extents(dims);
            }
            if (n > 0)
                storeFailure(acDeclareTextArray(name.data(), length, textLength, n, dims.data(), &d));
            else
                storeFailure(acDeclareText(name.data(), length, textLength, &d));
            if (!nextName()) return;
        }
    }

    // Any name is accepted here; whether it stands for a built-in function is settled by
    // functionCode when an expression uses it.
    void declareFunctions(int32_t kind)
    {
        State state(*this, kStateDeclaration);
        for (;;) {
            const std::string name = declarationName();
            if (name.empty()) return;
            storeFailure(acDeclareFunction(name.data(), static_cast<int32_t>(name.size()), kind, 1));
            if (!nextName()) return;
        }
    }

    // ---- expressions ----
    void expressionBlock(bool condition)
    {
        // Writes 141, a length word and the expression in postfix order. flushOps must run before
        // the length is set, as it moves the operators still waiting on the stack into the block.
        State state(*this, kStateExpression);
        ensure(2);
        emit(141);
        emit(0);
        const int32_t lengthAt = n_ - 1;
        exprOpen_ = true;
        if (condition)
            this->condition();
        else
            expression();
        flushOps();
        exprOpen_ = false;
        code_[lengthAt] = n_ - lengthAt - 1;
    }

    void expression()
    {
        const int c = peek();
        // A leading plus has no effect and is dropped; a leading minus goes onto the stack as 113
        // and comes out behind its operand.
        if (c == '+') {
            ++pos_;
        } else if (c == '-') {
            ++pos_;
            pushOp(113);
        }
        // Operands and operators strictly alternate, and the order of evaluation is left to the
        // priorities in acPushOperator. A+B*C comes out as A, B, C, 103, 101.
        operand();
        for (;;) {
            int32_t op;
            switch (peek()) {
            case '*':
                ++pos_;
                op = 103;
                // Two stars mean power only when they touch.
                if (pos_ < len_ && t_[pos_] == '*') {
                    ++pos_;
                    op = 105;
                }
                break;
            case '/': ++pos_; op = 104; break;
            case '%': ++pos_; op = 106; break;
            case '+': ++pos_; op = 101; break;
            case '-': ++pos_; op = 102; break;
            default: return;
            }
            pushOp(op);
            operand();
        }
    }

    // "&" and "|" have the same priority and work from left to right: A=1|B=2&C=3 is taken as
    // (A=1|B=2)&C=3. Brackets cannot regroup them, since operand allows only an arithmetic
    // expression inside.
    void condition()
    {
        relation();
        for (;;) {
            const int c = peek();
            if (c == '&') {
                ++pos_;
                pushOp(114);
            } else if (c == '|') {
                ++pos_;
                pushOp(115);
            } else {
                return;
            }
            relation();
        }
    }

    // Exactly one comparison is required; a bare value such as "IF (A) THEN" ends with status 2.
    void relation()
    {
        expression();
        int32_t op;
        switch (peek()) {
        case '=': ++pos_; op = 107; break;
        case '<':
            ++pos_;
            op = 108;
            if (pos_ < len_ && t_[pos_] == '=') {
                ++pos_;
                op = 111;
            }
            break;
        case '>':
            ++pos_;
            op = 109;
            if (pos_ < len_ && t_[pos_] == '=') {
                ++pos_;
                op = 112;
            }
            break;
        case '^': case '!':
            ++pos_;
            if (pos_ >= len_ || t_[pos_] != '=') fail(2);
            ++pos_;
            op = 110;
            break;
        default: fail(2);
        }
        pushOp(op);
        expression();
    }

    // "(" expressions separated by "," ")" after a name.
    void subscripts()
    {
        expect('(');
        // The bracket marks the level on the operator stack. Each comma (118) writes out the
        // operators above it, so a subscript is complete before the next begins; 117 does the same
        // and removes the mark.
        pushOp(116);
        expression();
        while (peek() == ',') {
            ++pos_;
            pushOp(118);
            expression();
        }
        expect(')');
        pushOp(117);
    }

    bool numericWord() const
    {
        const bool hex = wordLen_ >= 2 && word_[0] == '0' && word_[1] == 'x';
        for (int32_t i = 0; i < wordLen_; ++i) {
            const char c = word_[i];
            if ((c >= '0' && c <= '9') || c == '.') continue;
            // "E" counts as part of a number only after the first byte, so "1E5" is numeric and
            // "E5" is a name.
            if (c == 'E' && i > 0) continue;
            if (c == 'x' && i == 1 && word_[0] == '0') continue;
            if (hex && i >= 2 && c >= 'A' && c <= 'F') continue;
            return false;
        }
        return true;
    }

    void numericLiteral(int32_t start)
    {
        // Scans again from the start of the text, not from word_: in "1E-5" the minus is a
        // delimiter, so word_ holds just "1E".
        int32_t p = start, kind = 0, intValue = 0;
        double realValue = 0;
        const int32_t r = scanNumber(t_, len_, p, kind, intValue, realValue);
        if (r == 1) failLong();
        if (r != 0) fail(2);
        pos_ = p;
        unsigned char value[8] = {};
        if (kind == 1)
            std::memcpy(value, &intValue, 4);
        else
            std::memcpy(value, &realValue, 8);
        // The literal becomes a hidden constant in the store, and the code refers to its slot as
        // it would to a variable's. An equal constant that is already there is reused.
        int32_t d = 0;
        storeFailure(acDeclareNumberConstant(value, kind, &d));
        const int32_t item[2] = {120 + kind, acDescriptorArea()[d]};
        pushOp(item, 2);
    }

    void textLiteral(int32_t start)
    {
        pos_ = start + 1;
        char buffer[kWordCapacity];
        int32_t length = 0;
        char quote = 0;
        const int32_t r = acQuotedText(t_, len_, &pos_, buffer, kWordCapacity, &length, &quote);
        if (r == 1) failLong();
        if (r != 0) fail(2);
        int32_t d = 0;
        storeFailure(acDeclareTextConstant(buffer, length, &d));
        const int32_t item[3] = {124, acDescriptorArea()[d], length};
        pushOp(item, 3);
    }

    void operand()
    {
        int32_t start = pos_;
        while (start < len_ && (t_[start] == ' ' || t_[start] == '\t')) ++start;
        // A quote has to be recognised before readWord, because quoted text may contain blanks and
        // delimiters that would split it.
        if (start < len_ && (t_[start] == '\'' || t_[start] == '"')) return textLiteral(start);
        const char delimiter = readWord();
        if (wordLen_ == 0) {
            if (delimiter == '(') {
                ++pos_;
                pushOp(116);
                expression();
                expect(')');
                pushOp(117);
                return;
            }
            return numericLiteral(start);
        }
        if (numericWord()) return numericLiteral(start);
        const std::string name(word());
        const int32_t* desc = operandDescriptor(name);
        const int32_t kind = desc[0];
        // The function item goes onto the stack like an array item and is therefore written behind
        // its arguments.
        if (kind >= 11 && kind <= 14) {
            const int32_t code = functionCode(name);
            if (code == 0) fail(2);
            const int32_t item[2] = {code, desc[1]};
            pushOp(item, 2);
            if (peek() == '(') subscripts();
            return;
        }
        if (kind == 5 || kind == 10 || kind < 1 || kind > 14) fail(2);
        std::array<int32_t, 1100> item{};
        const int32_t length = descriptorLength(desc);
        std::copy(desc, desc + length, item.begin());
        // Kinds 1 to 4 become 121 to 124 and are written at once; 6 to 9 become 126 to 129 and
        // wait on the stack for their subscripts.
        item[0] += 120;
        pushOp(item.data(), length);
        if (peek() == '(') subscripts();
    }

    // ---- end of a call ----
    int32_t finish()
    {
        // Thrown directly instead of through fail, since no report is printed for 1 and 5 and so
        // no state list is needed.
        if (!statementSeen_) throw CompileError{1};
        if (n_ == startN_) throw CompileError{5};
        if (whole_) {
            for (int32_t i = 0; i < gotoCount_; ++i) {
                int32_t d = 0;
                if (!findQuiet(std::string_view(gotos_[i].name, 12), d) || acDescriptorArea()[d - 1] != 5)
                    fail(20);
                // The offset counts from the 149 word. With that word at 1-based position 5, index
                // is 5; a label at position 9 gives 4.
                code_[gotos_[i].index] = acDescriptorArea()[d] - gotos_[i].index;
            }
        }
        return 0;
    }

    // A GOTO whose target is filled in by finish: the name in the store's 12-byte form and the
    // 0-based index of the operand word.
    struct ForwardGoto {
        char name[12];
        int32_t index;
    };

    const char* t_;
    int32_t len_;
    // Index of the next unread byte, counted from 0; label and GOTO targets in the text are one
    // higher.
    int32_t pos_;
    int32_t* code_;
    int32_t cap_;
    // Number of words written so far, and so also the index of the next one. Positions stored
    // inside the code count from 1.
    int32_t n_;
    int32_t startN_;
    bool whole_;
    bool statementSeen_ = false;
    // True while operators may be waiting on the stack for the current block.
    bool exprOpen_ = false;
    char word_[kWordCapacity];
    int32_t wordLen_ = 0;
    int32_t ifStack_[kMaxOpenIf];
    int32_t ifDepth_ = 0;
    int32_t doStack_[kMaxOpenDo];
    int32_t doDepth_ = 0;
    ForwardGoto gotos_[kMaxForwardGotos];
    int32_t gotoCount_ = 0;
    int32_t states_[100];
    int32_t stateCount_ = 0;
    int32_t failStates_[100];
    int32_t failStateCount_ = 0;
};

}  // namespace
}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t acCompileText(const char* text, int32_t length, int32_t* code, int32_t capacity,
                      int32_t* codeLength)
{
    // Lookups and declarations on the way may change azerr, so the entry value is put back and
    // only the final status is reported through kv::fail.
    const int32_t saved = azerr;
    C().compileMode = 1;
    Compiler compiler(text, length, 0, code, capacity, 0, true);
    const int32_t r = compiler.run();
    C().compileMode = 3;
    *codeLength = compiler.codeLength();
    azerr = saved;
    return r == 0 ? 0 : kv::fail(r);
}

int32_t acCompileNext(const char* text, int32_t length, int32_t* position, int32_t* code,
                      int32_t capacity, int32_t* codeLength)
{
    const int32_t saved = azerr;
    // The caller's codeLength is one more than the number of words, so 1 stands for empty code; it
    // is converted here and back after the run. Both it and the position are written back after a
    // failure too.
    Compiler compiler(text, length, *position, code, capacity, *codeLength - 1, false);
    const int32_t r = compiler.run();
    *position = compiler.position();
    *codeLength = compiler.codeLength() + 1;
    azerr = saved;
    return r == 0 ? 0 : kv::fail(r);
}

int32_t acCompileMode(void) { return C().compileMode; }

void acClearOperators(void)
{
    C().ops.entries = 0;
    C().ops.used = 0;
}

// Operands go straight into the code, and operators wait until one of equal or lower priority
// arrives. A first word of 0 empties the stack at the end of an expression. Brackets steer the
// popping but are not written themselves.
int32_t acPushOperator(const int32_t* item, int32_t itemLength, int32_t* code, int32_t capacity,
                       int32_t* codeLength)
{
    CompilerState::OperatorStack& s = C().ops;
    auto append = [&](const int32_t* words, int32_t count) {
        // Checked for the entire item before copying, so an array item does not enter the code in
        // part.
        if (*codeLength + count > capacity) return false;
        std::copy(words, words + count, code + *codeLength);
        *codeLength += count;
        return true;
    };
    auto top = [&]() { return s.words[s.start[s.entries - 1]]; };
    // Pops the top entry into the code; false when the code is full.
    auto popToCode = [&]() {
        const int32_t start = s.start[s.entries - 1];
        if (!append(s.words + start, s.used - start)) return false;
        --s.entries;
        s.used = start;
        return true;
    };
    auto push = [&]() {
        // Both limits matter: array items take several words each, so the 100 words can run out
        // well before 100 entries.
        if (s.entries >= 100 || s.used + itemLength > 100) return kv::fail(2);
        s.start[s.entries++] = s.used;
        std::copy(item, item + itemLength, s.words + s.used);
        s.used += itemLength;
        return 0;
    };
    const int32_t first = item[0];
    if (first == 0) {
        while (s.entries > 0) {
            // An open bracket still on the stack when the expression ends was never closed.
            if (top() == 116) return kv::fail(3);
            if (!popToCode()) return kv::fail(1);
        }
        return 0;
    }
    if ((first >= 121 && first <= 124) || (first >= 131 && first <= 134))
        return append(item, itemLength) ? 0 : kv::fail(1);
    if (first == 116) return push();
    if (first == 117 || first == 118) {
        // Writes out what was stacked since the last "(". If none is found, the bracket or comma
        // has no partner and the result is 3.
        while (s.entries > 0 && top() != 116)
            if (!popToCode()) return kv::fail(1);
        if (s.entries == 0) return kv::fail(3);
        if (first == 117) {
            --s.entries;
            s.used = s.start[s.entries];
        }
        return 0;
    }
    const int32_t p = priority(first);
    if (p == 0) return kv::fail(3);
    // Equal priority pops as well, which makes operators work from left to right: A-B-C comes out
    // as A, B, 102, C, 102, and 2**3**2 is (2**3)**2.
    while (s.entries > 0 && priority(top()) >= p)
        if (!popToCode()) return kv::fail(1);
    return push();
}

KV_END_C
