// What the parts' tests of the point-input loops on headless view windows
// share: the point input's own programs as the driver pushes them, and a
// host loop that finds every program and ends it at once.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "view/toolkithooks.h"

namespace partstest {

// Writes the programs to `path` and makes them the program store.
inline void setPointInputPrograms(const std::string& path)
{
    {
        std::ofstream out(path);
        out << "ACGCMD   MOPEN    1      \nACGCMD   MACT     3\nACGCMD   MPOS     9\nACGCMD   MSKIP    150\n"
               "ACGCMD   MNOP     9999\n";
        out << "AQPN0    AQSNAP   1\nAQPN0    AQGUIDE  2\nAQPN0    AQSNAPFL 3\n"
               "AQPNTA   AQCOORD  1\nAQPNTA   AQREDRAW 103\n"
               "KLVMAIN  ZZEND    301\n";
    }
    ASSERT_EQ(actset(path.c_str(), -1), 0);
}

inline kv::view::HostHooks pointInputHost()
{
    kv::view::HostHooks host{};
    host.hostFind = [](const char*, int32_t* index) { return *index = 7, 0; };
    host.hostPush = [](int32_t) { return 0; };
    host.hostPull = [] {};
    host.hostNext = [](int32_t*, int32_t*, void**, int32_t*) { return 3; };
    return host;
}

}  // namespace partstest
