// Helpers of the DXF import's tests: a DXF text as an open stream, a fresh
// import state, and the small case-file reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/services.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/measure.h"
#include "solid/solidtables.h"

namespace dxftest {

// A stream over a copy of the bytes, closed with the holder.
class Stream {
public:
    explicit Stream(const std::string& bytes) : bytes_(bytes)
    {
        if (bytes_.empty()) bytes_.push_back('\0');
        file_ = fmemopen(bytes_.data(), bytes.size(), "rb");
        if (bytes.empty()) std::fgetc(file_);  // an empty text: at its end at once
    }
    ~Stream()
    {
        if (file_) std::fclose(file_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    FILE* get() const { return file_; }
    operator FILE*() const { return file_; }

private:
    std::string bytes_;
    FILE* file_ = nullptr;
};

// The state of a program that has just started.
inline void freshState()
{
    bdFreeTables();
    *bdImportState() = DxfImportState{};
    bdResetShortNames();
    bdImageDefs()->count = 0;
}

// What the converters' checks and moves need, as the program sets it up:
// the work buffers, the element-kind tables and the figure store's
// geometric checks. false when the tables cannot be read.
inline bool figureChecks()
{
    m_adinit();
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
    FigureServices f = kv::db::figureServices();
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    f.planeCheck = a8PlChk;
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    f.intOption = agGetIntOption;
    kv::db::setFigureServices(&f);
    return tables;
}

// Groups written as a DXF text with LF line ends.
inline std::string dxf(std::initializer_list<std::pair<int, std::string>> groups)
{
    std::string s;
    for (const auto& [code, value] : groups) s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

// C-style escapes of a quoted case-file field: \r \n \t \\ \" \xNN.
inline std::string unescape(const std::string& quoted)
{
    std::string s = quoted;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        switch (c) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x':
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        default: out += c; break;
        }
    }
    return out;
}

// The blocks of a case file: lines up to a blank line, comments dropped.
inline std::vector<std::vector<std::string>> caseBlocks(const std::string& name)
{
    std::ifstream in(std::string(KV_DXF_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::vector<std::string>> blocks(1);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) {
            if (!blocks.back().empty()) blocks.emplace_back();
            continue;
        }
        blocks.back().push_back(line);
    }
    if (blocks.back().empty()) blocks.pop_back();
    return blocks;
}

}  // namespace dxftest
