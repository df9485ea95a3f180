// Test helpers: a fresh command-language state per test, whole-text programs
// run end to end against a recording host.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "cmdlang/compiler.h"
#include "cmdlang/interp.h"
#include "cmdlang/varstore.h"
#include "kvtest/fresh.h"

namespace cltest {

inline void resetAll() { kvtest::resetAll(); }

// Base for tests that count on slot numbers: with the state reset before each test, the first
// variables and constants land in known places.
class Fresh : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
};

// One command statement as the run reported it. The name is blank-padded to eight characters, and
// slots and kinds run in parallel, one entry for each argument.
struct Command {
    std::string name;
    std::vector<int32_t> slots, kinds;
};

// Position of the variable's descriptor, counted from 1, or 0 if the name is not declared.
inline int32_t descriptorOf(const char* name)
{
    int32_t d = 0;
    acFindVariable(name, static_cast<int32_t>(std::strlen(name)), &d);
    return d;
}
// Points to the kind, followed by the slot and, for a text, its length. The name must be declared,
// since position 0 has no descriptor.
inline const int32_t* desc(const char* name) { return acDescriptorArea() + descriptorOf(name) - 1; }
inline int32_t slotOf(const char* name) { return desc(name)[1]; }
inline int32_t intOf(const char* name) { return acNumericArea()[slotOf(name) - 1]; }
inline double realOf(const char* name)
{
    double v;
    // A REAL8 slot counts pairs of words, an INT slot single words. Slot 5000 is therefore words
    // 9999 and 10000.
    std::memcpy(&v, acNumericArea() + 2 * (slotOf(name) - 1), 8);
    return v;
}
inline std::string textOf(const char* name)
{
    const int32_t* d = desc(name);
    // The text has its full declared length, trailing blanks included.
    return std::string(acTextArea() + d[1] - 1, static_cast<size_t>(d[2]));
}
// Slot of the hidden INT / REAL8 constant with this value (declared if new).
inline int32_t intConstantSlot(int32_t v)
{
    unsigned char value[8] = {};
    std::memcpy(value, &v, 4);
    int32_t d = 0;
    acDeclareNumberConstant(value, 1, &d);
    return acDescriptorArea()[d];
}
inline int32_t realConstantSlot(double v)
{
    int32_t d = 0;
    acDeclareNumberConstant(&v, 3, &d);
    return acDescriptorArea()[d];
}
inline std::vector<int32_t> compile(const std::string& text, int32_t* status = nullptr)
{
    std::vector<int32_t> code(kClCodeWords);
    int32_t n = 0;
    const int32_t r = acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(),
                                    static_cast<int32_t>(code.size()), &n);
    // A caller that asks for the status judges it alone; otherwise a failed compilation fails the
    // test here.
    if (status) *status = r;
    else EXPECT_TRUE(r == 0 || r == 5) << text << " status " << r;  // 5: declarations only
    code.resize(static_cast<size_t>(n));
    return code;
}

// Runs code to its end; each command statement goes to onCommand.
inline int32_t run(std::vector<int32_t>& code, std::vector<Command>* commands = nullptr,
                   const std::function<void(const Command&)>& onCommand = {})
{
    int32_t pos = 1;
    // The limit stops a program that loops over a command for ever; it then returns -999 instead
    // of hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
        char name[8];
        int32_t count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
        // Execution stops at each command and goes on from pos with the next call, so pos has to
        // live outside the loop.
        const int32_t r = acExecCode(code.data(), static_cast<int32_t>(code.size()), &pos, name, &count,
                                     slots, kinds);
        if (r != 0) return r;
        Command c{std::string(name, 8), {slots, slots + count}, {kinds, kinds + count}};
        // Called before execution goes on, so it sees the variables as they are at this command
        // and may change them.
        if (onCommand) onCommand(c);
        if (commands) commands->push_back(c);
    }
    return -999;
}

// Compiles and runs a whole text; the result of the run.
inline int32_t runText(const std::string& text, std::vector<Command>* commands = nullptr,
                       const std::function<void(const Command&)>& onCommand = {})
{
    auto code = compile(text);
    return run(code, commands, onCommand);
}

}  // namespace cltest
