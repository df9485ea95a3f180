// A parts database of names for the SXF converters: classes and parts are
// records of the drawing (so that figures can be linked to them), each part
// filed under the class whose part file was open when it was registered.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "hlwa4/record.h"
#include "parts/api.h"

namespace sxftest {

struct PartsNames {
    std::map<std::string, int32_t> classes;                    // name -> id
    std::map<std::pair<int32_t, std::string>, int32_t> parts;  // (class, name) -> id
    std::map<int32_t, int32_t> classOfPart;
    int32_t openFile = 0;
    int32_t slot = 4;
    int32_t registered = 0;
    int32_t slotAtRegister = 0;
    int32_t failOpen = 0;  // a class whose part file does not open
};
inline PartsNames g_names;

inline int32_t newNamesRecord()
{
    int32_t r = 0;
    m_a4cd(&r);
    return r;
}

// Installs the double; give it back with lateTable<PartsApi>().install(nullptr).
inline void installPartsNames()
{
    g_names = PartsNames{};
    PartsApi p = kv::parts::api();
    p.abFindClass = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        auto it = g_names.classes.find(std::string(name, static_cast<size_t>(length)));
        *id = it == g_names.classes.end() ? 0 : it->second;
        return 0;
    };
    p.abAddClassName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        *id = newNamesRecord();
        g_names.classes[std::string(name, static_cast<size_t>(length))] = *id;
        return 0;
    };
    p.abOpenPartFile = [](int32_t item) -> int32_t {
        if (item == g_names.failOpen) return 1005;
        g_names.openFile = item;
        return 0;
    };
    p.abCurrentPartFile = [] { return g_names.openFile; };
    p.abSetDbSlot = [](int32_t slot) { g_names.slot = slot; };
    p.abGetDbSlot = [] { return g_names.slot; };
    p.abFindName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        auto it = g_names.parts.find({g_names.openFile, std::string(name, static_cast<size_t>(length))});
        *id = it == g_names.parts.end() ? 0 : it->second;
        return 0;
    };
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        const std::pair<int32_t, std::string> key{g_names.openFile, std::string(name, static_cast<size_t>(length))};
        if (g_names.parts.count(key)) return 2;
        *id = newNamesRecord();
        g_names.parts[key] = *id;
        g_names.classOfPart[*id] = g_names.openFile;
        ++g_names.registered;
        g_names.slotAtRegister = g_names.slot;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);
}

}  // namespace sxftest
