// The hatch pattern table at start-up from the files the configuration
// names: a good table, a damaged one, none (with or without the source's
// key) and no key at all; a failure is reported once and leaves the table
// empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "figset/hatching.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "materials/api.h"
#include "materials/userhatch.h"
#include "materials/start.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/services.h"

namespace {

// One call of the message sink: the message number and the value passed with it.
struct Reported {
    int32_t number, value;
};
// Global because the sink is a lambda without captures.
std::vector<Reported> gReported;

class HatchStart : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        gReported.clear();
        b1SetMessageSink([](const char*, int32_t number, int32_t value) { gReported.push_back({number, value}); });
        // Starts each test without a table, so that one found later was loaded by the test itself.
        apHatchTableFree();
    }
    void TearDown() override
    {
        // Removed so that messages after the test no longer land in gReported.
        b1SetMessageSink(nullptr);
        apHatchTableFree();
        kvtest::Fresh::TearDown();
    }
    // Sets one configuration key. Name and value go in with explicit lengths, and ASSERT_EQ
    // requires the function to return void.
    static void key(const char* name, const std::string& value)
    {
        ASSERT_EQ(b1SetConfigValue(name, static_cast<int32_t>(std::char_traits<char>::length(name)), value.data(),
                                   static_cast<int32_t>(value.size())),
                  0);
    }
    // Two patterns of one line each, in the compiled form.
    static std::vector<unsigned char> table()
    {
        HatchPatternTable t;
        t.capacity = 4;
        for (int32_t n = 1; n <= 2; ++n) {
            HatchPattern p;
            p.lines = 1;
            double header = 0;
            // The pattern number and a second integer share one 8-byte word. They are copied as
            // bits, because assigning them to a double would convert them.
            const int32_t h[2] = {n, 2};
            std::memcpy(&header, h, 8);
            // angle, origin, spacings, width, (73 | 1), (line type 1 | no dashes)
            double line[8] = {0.5 * n, 0, 0, 100, 200, 0, 0, 0};
            const int32_t code[2] = {73, 1}, type[2] = {1, 0};
            std::memcpy(&line[6], code, 8);
            std::memcpy(&line[7], type, 8);
            p.words.push_back(header);
            p.words.insert(p.words.end(), line, line + 8);
            t.patterns.push_back(p);
        }
        std::vector<unsigned char> bytes;
        apHatchTableEncode(t, &bytes);
        return bytes;
    }
    // Binary mode keeps the bytes unchanged. The stream is a temporary, so the file is flushed and
    // closed before the caller reads it.
    void write(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    kvtest::TempDir dir_;
};

TEST_F(HatchStart, AGoodTableIsReadAndHandedToTheFigureSettings)
{
    const std::string dat = dir_.file("HATCHING.DAT");
    write(dat, table());
    key("HATCHING.DAT", dat);
    EXPECT_EQ(APINITHP(), 0);
    EXPECT_TRUE(gReported.empty());
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(apHatchTableCurrent(), nullptr);
    EXPECT_EQ(apHatchTableCurrent()->patterns.size(), 2u);
}

TEST_F(HatchStart, FailuresAreReportedAndLeaveTheTableEmpty)
{
    const std::string dat = dir_.file("HATCHING.DAT"), src = dir_.file("HATCHING.SRC");
    std::vector<unsigned char> cut = table();
    // Five bytes short: the file exists and opens, but its contents are incomplete.
    cut.resize(cut.size() - 5);
    struct Case {
        const char* what;
        bool datKey, srcKey;
        std::vector<unsigned char> bytes;  // empty: no file
        int32_t status;
    };
    // The status tells the causes apart: 2 for a damaged table, 3 when both keys are set but
    // neither file exists, 1 when a key that is needed is missing. The source file is never
    // written.
    const Case cases[] = {
        {"truncated", true, true, cut, 2},
        {"no file and no source", true, true, {}, 3},
        {"no file, no source key", true, false, {}, 1},
        {"no key", false, true, {}, 1},
    };
    for (const Case& c : cases) {
        // Keys and file of the previous case must go, or "no key" would still find a table.
        b1ResetConfigTable();
        std::remove(dat.c_str());
        if (c.datKey) key("HATCHING.DAT", dat);
        if (c.srcKey) key("HATCHING.SRC", src);
        if (!c.bytes.empty()) write(dat, c.bytes);
        // A table read before stays no more.
        write(dat + ".good", table());
        // Loads a good table under another name first, so that an empty table afterwards shows
        // that APINITHP() dropped it.
        ASSERT_EQ(apHatchTableLoad((dat + ".good").c_str()), 0);
        // Cleared after the preparation, so the single report expected below belongs to
        // APINITHP().
        gReported.clear();
        EXPECT_EQ(APINITHP(), c.status) << c.what;
        ASSERT_EQ(gReported.size(), 1u) << c.what;
        EXPECT_EQ(gReported[0].number, 10139) << c.what;
        EXPECT_EQ(gReported[0].value, c.status) << c.what;
        // No table at all and a table without patterns both count as empty.
        EXPECT_TRUE(apHatchTableCurrent() == nullptr || apHatchTableCurrent()->patterns.empty()) << c.what;
    }
}

TEST_F(HatchStart, TheStartRoutineBindsTheTableAndItsLines)
{
    const std::string dat = dir_.file("HATCHING.DAT");
    write(dat, table());
    key("HATCHING.DAT", dat);
    kv::materials::start();
    // Goes through the shell's services, not APINITHP() directly, to show that start() has bound
    // the routine there.
    ASSERT_EQ(shellServices().apInitHatches(), 0);
    ASSERT_NE(kv::materials::api().HatchPatternTable(), nullptr);
    double out[16];
    int32_t count = 0;
    EXPECT_EQ(kv::materials::api().bcHatchPatternLines(2, out, 16, &count), 0);
    // One line of eight doubles; the pattern's header word is not part of the count.
    EXPECT_EQ(count, 8);
    EXPECT_DOUBLE_EQ(out[0], 1.0) << "the second pattern's angle";
    // The table holds patterns 1 and 2, so 3 is refused with status 2.
    EXPECT_EQ(kv::materials::api().bcHatchPatternLines(3, out, 16, &count), 2);
    // Takes the bindings back, as they are global and would otherwise outlast this test.
    kv::lateTable<MaterialsApi>().install(nullptr);
    setShellServices(nullptr);
}

}  // namespace
