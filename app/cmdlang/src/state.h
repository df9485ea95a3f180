// Everything the command language keeps between calls, in one place: the
// compiler's operator stack, the interpreter's stacks and code buffer, the
// action levels, the variable store, the program store and stack, the user
// libraries and the host module. Each file reaches its part through
// clState(); the library's one reset (libreset.cpp) puts back what a run
// starts without. The services the program installs are kept across resets.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "argcells_internal.h"
#include "cmdlang/builtins.h"
#include "cmdlang/exttable.h"
#include "cmdlang/host.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/menuctl.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "store_internal.h"

namespace kv::cl {

struct CompilerState {
    struct OperatorStack {
        int32_t words[100];
        int32_t start[100];
        int32_t entries = 0;
        int32_t used = 0;
    } ops;
    int32_t compileMode = 3;
};

struct InterpState {
    struct Operand {
        int32_t kind;    // 121 integer, 123 real, 124 text, 131-139 / 231-234 references
        int32_t length;  // 2 for numbers, bytes for texts
        int32_t index;   // value cell (1-based) or text start (1-based)
    };
    union Cell {
        int32_t i;
        double d;
        int64_t raw;
    };
    static constexpr int32_t kOperandCapacity = 100 / 3;
    static constexpr int32_t kValueCapacity = 50;
    static constexpr int32_t kTextCapacity = 50;

    Operand operands[kOperandCapacity];
    int32_t operandCount = 0;
    Cell values[kValueCapacity];
    int32_t valueCount = 0;
    char textStack[kTextCapacity];
    int32_t textUsed = 0;

    int32_t ifs[100];
    int32_t ifTop = 0, ifMark = 0;
    int32_t dos[200];
    int32_t doTop = 0, doMark = 0;
    int32_t line = 0;
    int32_t lastOpcode = 0;

    ClSymbolLookup lookup = nullptr;  // null: the platform's own symbol lookup
    void* libraries[64];
    int32_t libraryCount = 0;

    int32_t code[kClCodeWords];
    int32_t codeWork[8] = {1, kClCodeWords + 1, kClCodeWords, 0, 0, 0, 0, 0};
};

struct LevelState {
    struct Level {
        int32_t kind = 1;
        char owner[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        int32_t saved = 0;
        int32_t ifTop = 0;
        int32_t doTop = 0;
    };
    Level levels[kClMaxLevels + 1];
    int32_t count = 0;
    char text[kClTextBufferBytes];
    int32_t textUsed = 0;
    int32_t textRegions[200];
    int32_t textFirst[100];  // first character of each text region, for GOTO checks
    int32_t textTop = 0;
    int32_t codeRegions[200];
    int32_t codeTop = 0;
    int32_t codeUsed = 0;
    int32_t value = 0;

    ClPendingCommand aside{};
    int32_t recorded = 0;
    ArgumentCells asideCells;
};

struct VariableState {
    char names[kClNameEntries][kClNameWidth];
    int32_t nameIndex[kClNameEntries];
    int32_t nameLevels[kClNameEntries];
    int32_t nameWork[8] = {1, kClNameEntries + 1, kClNameEntries, 0, 0, 0, kClNameEntries, 0};
    int32_t desc[kClDescriptorWords];
    int32_t descWork[8] = {1, kClDescriptorWords + 1, kClDescriptorWords, 0, 0, 0, 0, 0};
    alignas(8) int32_t num[kNumericTotalWords];
    int32_t numWork[8] = {1, kClNumericWords + 1, kClNumericWords, 0, 0, 0, 0, 0};
    char text[kTextTotalChars];
    int32_t textLevels[kClNameEntries];
    int32_t textWork[8] = {1, kClTextChars + 1, kClTextChars, 0, 0, 0, kClNameEntries, 0};
    int32_t localMode = 0;
    int32_t serial = 0;
    std::bitset<kClNumericWords + 1> constWords;
    std::bitset<kClTextChars + 1> constText;
    int32_t partsLock = 58293047;
    bool trace = false;
    int32_t used[100];
    int32_t usedCount = 0;
};

struct ProgramState {
    ClProgramStore store{};
    char image[kClProgramStoreBytes + 1];  // a store file read whole, one byte over to tell a longer file
    int32_t stack[kClProgramStackCapacity];
    int32_t depth = 0;
    ClPendingCommand pending{};
    ArgumentCells pendingCells;
    int32_t* intBase = nullptr;
    float* real4Base = nullptr;
    double* real8Base = nullptr;
    char* textBase = nullptr;
    ExternalCommandTable table;
};

struct ExternalState {
    struct UserLibraries {
        std::vector<std::string> paths;
        std::vector<void*> handles;
        std::vector<std::string> names;
        std::vector<int32_t> library;
        std::vector<void*> entries;
    } libs;
    struct Host {
        void* module = nullptr;
        void* init = nullptr;
        void* term = nullptr;
        void* run = nullptr;
        void* runx = nullptr;
    } host;
};

struct ClState {
    CompilerState compiler;
    InterpState interp;
    LevelState levels;
    VariableState variables;
    ProgramState programs;
    ExternalState external;
    int32_t acgcmd = 0;  // the host loop's command number
};

// One object for the whole library, initialised before any code runs (no
// guard on the interpreter's path).
extern constinit ClState clStateObject;
inline ClState& clState() { return clStateObject; }

}  // namespace kv::cl
