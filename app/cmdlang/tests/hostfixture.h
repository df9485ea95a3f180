// A small program store and a recording menu double for tests of the host
// command interface, the action levels and the external commands.
#pragma once
#include <fstream>
#include <string>
#include <vector>
#include "cmdlang/exttable.h"
#include "cmdlang/external.h"
#include "cmdlang/host.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/menuctl.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "harness.h"
#include "hlwad/stacks.h"
#include "hlwaz/diag.h"
#include "kvtest/diagnostics.h"
#include "kvtest/tempdir.h"

namespace cltest {

using kvtest::captureDiagnostics;

// One source line of the program store: columns 1, 10, 19 and 25.
inline std::string storeLine(const std::string& program, const std::string& command, int number,
                             const std::string& title = "")
{
    std::string s(44, ' ');
    s.replace(0, program.size(), program);
    s.replace(9, command.size(), command);
    const std::string n = std::to_string(number);
    s.replace(18, n.size(), n);
    s.replace(24, title.size(), title);
    return s;
}

// What a host receives from one nextCommand.
struct Got {
    int32_t status = -1;
    int32_t number = 0;
    int32_t count = 0;
    void* addresses[kClMaxArguments] = {};
    int32_t kinds[kClMaxArguments] = {};

    int32_t intArg(int i) const { return *static_cast<int32_t*>(addresses[i]); }
    double realArg(int i) const { return *static_cast<double*>(addresses[i]); }
    std::string textArg(int i) const { return std::string(static_cast<char*>(addresses[i]), static_cast<size_t>(-kinds[i])); }
};

inline Got next()
{
    Got g;
    g.status = nextCommand(&g.number, &g.count, g.addresses, g.kinds);
    return g;
}

inline void queue(const std::string& text)
{
    ASSERT_EQ(acQueueCommandText(text.data(), static_cast<int32_t>(text.size())), 0) << text;
}

inline int32_t programIndex(const char* name)
{
    int32_t index = 0;
    EXPECT_EQ(findProgram(name, &index), 0) << name;
    return index;
}

inline void push(const char* name) { ASSERT_EQ(pushProgram(programIndex(name)), 0) << name; }

// Store: ACGCMD (menu control), KLVMAIN (main driver), ZSUB (a command loop).
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        resetAll();
        acSetMenuServices(nullptr);
        acSetHostServices(nullptr);
        kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
        loadStore(defaultStore());
    }
    void TearDown() override
    {
        resetAll();
        acSetMenuServices(nullptr);
        acSetHostServices(nullptr);
        acFreeExternalTables();
        kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
        ccReleaseLibraries();
        m_adterm();
    }
    static std::vector<std::string> defaultStore()
    {
        return {storeLine("ACGCMD", "MOPEN", 1, " "),  storeLine("ACGCMD", "MACT", 3),
                storeLine("ACGCMD", "MPOS", 9),         storeLine("ACGCMD", "MNOP", 9999),
                storeLine("ACGCMD", "MSKIP", 150),      storeLine("KLVMAIN", "LINE", 301, "Main"),
                storeLine("KLVMAIN", "OPEN", 101),      storeLine("KLVMAIN", "SHOW", 302),
                storeLine("ZSUB", "EDIT", 401, "Sub"), storeLine("ZSUB", "DONE", 402)};
    }
    void loadStore(const std::vector<std::string>& lines)
    {
        const std::string source = dir_.file("store.src");
        {
            std::ofstream out(source);
            for (const auto& l : lines) out << l << "\n";
        }
        ASSERT_EQ(actset(source.c_str(), -1), 0);
    }
    kvtest::TempDir dir_;
};

}  // namespace cltest
