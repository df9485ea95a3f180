// The compiled hatch table read and written, and its QVT source compiled.
//
// Invariants
//  - A file or source is checked whole before it replaces the table: the
//    compiled form through the figure settings' decoder, each compiled
//    pattern's line records walked within its words.
//  - The source is read a record at a time into one work area, so no record
//    runs past it and no read goes past a record.
#include "materials/hatchfile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "db/stream.h"
#include "figset/hatching.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "qvf/qvtread.h"

namespace {

// A source record is read into this many words.
constexpr int32_t kArea = 2000;
// The record word a pattern's block starts at, and the first pattern word.
constexpr int32_t kBlockWord = 9, kPatternWord = 10;
constexpr int32_t kGrowth = 20, kLineTypeCode = 73;

// The line records of a pattern's block (from word 1): six words, a
// line-type record (73 | k) and its k words; -1 when they do not fill it.
int32_t lineCount(const std::vector<double>& block)
{
    size_t at = 1;
    int32_t lines = 0;
    while (at < block.size()) {
        if (block.size() - at < 8) return -1;
        const double head = block[at + 6];
        const int32_t k = kv::db::highInt(&head);
        if (kv::db::lowInt(&head) != kLineTypeCode || k < 1 || static_cast<size_t>(k) > block.size() - at - 7)
            return -1;
        at += 7 + static_cast<size_t>(k);
        ++lines;
    }
    return lines > 0 ? lines : -1;
}

bool readFile(const char* path, std::vector<unsigned char>* bytes, bool* opened)
{
    std::ifstream f(path, std::ios::binary);
    *opened = static_cast<bool>(f);
    if (!f) return false;
    bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = kvsys::fileWrite(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

extern "C" {

int32_t apReadHatchTable(const char* path)
{
    if (!path || !*path) return kv::fail(1);
    std::vector<unsigned char> bytes;
    bool opened = false;
    if (!readFile(path, &bytes, &opened)) return kv::fail(opened ? 2 : 1);
    HatchPatternTable checked;
    if (apHatchTableDecode(bytes.data(), bytes.size(), &checked) != 0) return kv::fail(2);
    apHatchTableAdopt(&checked);
    return 0;
}

int32_t apHatchTableRead(const char* path) { return apReadHatchTable(path); }

int32_t apWriteHatchTable(const char* path)
{
    if (!path || !*path) return kv::fail(1);
    const HatchPatternTable* table = apHatchTableCurrent();
    std::vector<unsigned char> bytes;
    apHatchTableEncode(*table, &bytes);
    const std::string partial = std::string(path) + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return kv::fail(1);
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && kvsys::fileSync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(partial.c_str());
        return kv::fail(written ? 1 : 2);
    }
    if (kvsys::fileRename(partial.c_str(), path) != 0) {
        ::unlink(partial.c_str());
        return kv::fail(1);
    }
    return 0;
}

int32_t apHatchTableWrite(const char* path) { return apWriteHatchTable(path); }

int32_t apifilh(const char* path)
{
    std::vector<double> area;
    try {
        area.resize(kArea);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    if (!path || !*path) return kv::fail(3);
    FILE* in = std::fopen(path, "rb");
    if (!in) return kv::fail(3);
    HatchPatternTable table;
    int32_t status = 0;
    for (;;) {
        int32_t words = 0;
        const int32_t saved = azerr;
        const int32_t read = CETIN(in, area.data(), kArea, &words);
        azerr = saved;
        if (read != 0) {
            status = 3;
            break;
        }
        if (words == 0) break;
        // A record too short to hold a pattern word is no pattern.
        if (words <= kPatternWord || words > kArea) {
            status = 3;
            break;
        }
        HatchPattern p;
        p.words.assign(area.begin() + kBlockWord, area.begin() + words);
        const int32_t kind = kv::db::highInt(&area[1]);
        p.words[0] = kv::db::intPair(static_cast<int32_t>(table.patterns.size()) + 1, kind == 0 ? 2 : kind);
        p.lines = lineCount(p.words);
        if (p.lines < 0) {
            status = 3;
            break;
        }
        if (static_cast<int32_t>(table.patterns.size()) >= table.capacity) table.capacity += kGrowth;
        table.patterns.push_back(std::move(p));
    }
    std::fclose(in);
    if (status != 0) return kv::fail(status);
    apHatchTableAdopt(&table);
    return 0;
}

}  // extern "C"
