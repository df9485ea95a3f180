// ExternalCommandTable: commands defined from outside at run time (ADDCOM
// definition files, user command files). Filled once per run by their
// readers; read by the program and command lookups of the program stack.
//
// Invariants
//  - Group g (1-based) runs from groupFirst[g - 1] to one before the first
//    command of group g + 1; the last group runs to the end of the list.
//    Within a group the commands are sorted ascending by their 8 bytes.
//  - outsideNames are sorted ascending; outsideGroups is parallel to them.
//  - storeProgramGroup is indexed by the position of a program in the
//    program store: the group whose commands are added to it, 0 for none.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace kv::cl {

using Name8 = std::array<char, 8>;

struct ExternalCommandTable {
    int32_t callMode = 0;  // ExternalCallMode: 0 none, 1 user libraries, 2 extension host
    int32_t groupCount = 0;
    int32_t storeProgramGroup[200] = {};
    int32_t groupFirst[200] = {};
    std::vector<Name8> outsideNames;
    std::vector<int32_t> outsideGroups;
    std::vector<Name8> commandNames;
    std::vector<int32_t> commandValues;

    // Commands of group g: first .. last, 1-based (last < first: none or no such group).
    void groupRange(int32_t g, int32_t& first, int32_t& last) const
    {
        first = 1;
        last = 0;
        if (g < 1 || g > groupCount || g > 200) return;
        first = groupFirst[g - 1];
        last = g < groupCount && g < 200 ? groupFirst[g] - 1 : static_cast<int32_t>(commandNames.size());
        if (first < 1) first = 1;
        if (last > static_cast<int32_t>(commandNames.size())) last = static_cast<int32_t>(commandNames.size());
    }
};

ExternalCommandTable& externalCommandTable();

}  // namespace kv::cl
