// Program stack: program and command lookups, pending commands, bases.
#include <fstream>
#include "cmdlang/exttable.h"
#include "cmdlang/host.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "harness.h"
#include "hlwad/stacks.h"
#include "kvtest/tempdir.h"

namespace {

// Uses the same columns as the program source needs, but leaves the line at its full 44
// characters.
std::string line(const std::string& program, const std::string& command, int number,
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

// The tag service below is a lambda without captures, so it records its calls here; SetUp empties
// the list for each test.
std::vector<std::string> gTags;

class ProgramStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        // The directory lasts only until SetUp returns. That is enough, as actset has compiled the
        // source into memory by then.
        kvtest::TempDir dir;
        const std::string source = dir.file("s.src");
        {
            std::ofstream out(source);
            // The order of the lines numbers the programs: AMAIN 1, BMAIN 2, CMAIN 3. TWICE stands
            // twice in one program and SHARED in two, for the lookup test.
            for (const auto& l : {line("AMAIN", "ADD", 11, "Adding"), line("AMAIN", "TWICE", 12),
                                  line("AMAIN", "TWICE", 13), line("BMAIN", "BEE", 21, " no title"),
                                  line("BMAIN", "SHARED", 22), line("CMAIN", "SHARED", 31, "Third")})
                out << l << "\n";
        }
        // The inner block has closed the stream, so the source is completely on disk before it is
        // read.
        ASSERT_EQ(actset(source.c_str(), -1), 0);
        acResetProgramStack();
        gTags.clear();
        ClHostServices services{};
        services.guideSetTag = [](int32_t position, const char* text) {
            gTags.push_back(std::to_string(position) + ":" + text);
        };
        acSetHostServices(&services);
        auto& t = kv::cl::externalCommandTable();
        // The table is shared by the whole process, so each test starts from an empty one and
        // TearDown empties it again.
        t = kv::cl::ExternalCommandTable{};
    }
    void TearDown() override
    {
        acSetHostServices(nullptr);
        kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
        acResetProgramStack();
        m_adterm();
    }
    static int32_t program(const char* name)
    {
        int32_t index = 0;
        // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(findProgram(name, &index), 0) << name;
        return index;
    }
};

TEST_F(ProgramStack, ProgramsAreFoundByTheirPaddedName)
{
    EXPECT_EQ(program("AMAIN"), 1);
    EXPECT_EQ(program("BMAIN   "), 2);
    // Starting at 7 shows that a failed search sets the index to 0 and does not just leave it
    // alone.
    int32_t index = 7;
    EXPECT_EQ(findProgram("CMAINXYZ", &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(findProgram("ZMAIN", &index), 1);
    EXPECT_EQ(index, 0);
    // The name ends at the NUL and is padded from there, so the XX behind it plays no part.
    EXPECT_EQ(findProgram(std::string("CMAIN\0XX", 8).c_str(), &index), 0);
    EXPECT_EQ(index, 3);

    auto& t = kv::cl::externalCommandTable();
    t.outsideNames = {{'O', 'M', 'A', 'I', 'N', ' ', ' ', ' '}};
    t.outsideGroups = {1};
    // A name from the outside list gets a negative index, which keeps it apart from the store's
    // programs; the first entry is -1.
    EXPECT_EQ(program("OMAIN"), -1);
}

TEST_F(ProgramStack, PushAndPullKeepTheDepthAndTheGuidanceTag)
{
    ASSERT_EQ(pushProgram(1), 0);
    ASSERT_EQ(pushProgram(2), 0);  // its title begins with a blank: no tag
    EXPECT_EQ(gTags, (std::vector<std::string>{"0:Adding              "}));
    ASSERT_EQ(pushProgram(3), 0);
    ASSERT_EQ(pullProgram(), 0);   // the new top (BMAIN) has no title
    ASSERT_EQ(pullProgram(), 0);   // AMAIN on top again
    EXPECT_EQ(gTags.back(), "0:Adding              ");
    // The three tags are AMAIN pushed, CMAIN pushed, and AMAIN uncovered by the second pull. BMAIN
    // sets none, either when pushed or when uncovered.
    EXPECT_EQ(gTags.size(), 3u);
    // Three programs are loaded, so 0 and 4 lie just outside the valid numbers.
    EXPECT_EQ(pushProgram(0), 2);
    EXPECT_EQ(pushProgram(4), 2);

    acResetProgramStack();
    for (int i = 0; i < 30; ++i) ASSERT_EQ(pushProgram(1), 0);
    // The stack holds 30 programs. The 31st is refused and the depth stays as it was.
    EXPECT_EQ(pushProgram(1), 1);
    EXPECT_EQ(acProgramStackDepth(), 30);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(pullProgram(), 0);
    EXPECT_EQ(pullProgram(), 1);
}

TEST_F(ProgramStack, CommandsAreLookedUpFromTheTopDown)
{
    pushProgram(1);
    pushProgram(3);
    // BMAIN is now on top at level 3, with CMAIN at level 2 and AMAIN at level 1.
    pushProgram(2);
    struct Case { const char* name; int32_t result, number; };
    // A result of 0 means found in the top program, a positive one is the stack level of a lower
    // program, and -1 is not found, with number 0.
    const Case cases[] = {
        {"BEE     ", 0, 21},
        {"SHARED  ", 0, 22},   // the top program's own entry wins
        {"ADD     ", 1, 11},   // found at stack level 1
        {"TWICE   ", -1, 0},   // twice in one range: absent
        {"NONE    ", -1, 0},
    };
    for (const auto& c : cases) {
        int32_t position = 0, number = 0;
        EXPECT_EQ(acFindCommand(c.name, &position, &number), c.result) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }

    // A command of the lowest program is ready once that program is on top.
    int32_t position = 0, number = 0;
    ASSERT_EQ(acFindCommand("ADD     ", &position, &number), 1);
    acPendingCommandNumber(1, position, &number);
    EXPECT_EQ(number, 0);  // still two programs above it
    pullProgram();
    // After two pulls AMAIN is the top program, and the position kept from the first lookup now
    // yields its number.
    pullProgram();
    acPendingCommandNumber(1, position, &number);
    EXPECT_EQ(number, 11);
}

TEST_F(ProgramStack, ExternalGroupsAddCommands)
{
    auto& t = kv::cl::externalCommandTable();
    t.groupCount = 2;
    // Groups are runs in one command list, counted from 1: group 1 holds EX1 and EX2, group 2
    // starts at the third entry, OUT.
    t.groupFirst[0] = 1;
    t.groupFirst[1] = 3;
    t.commandNames = {{'E', 'X', '1', ' ', ' ', ' ', ' ', ' '}, {'E', 'X', '2', ' ', ' ', ' ', ' ', ' '},
                      {'O', 'U', 'T', ' ', ' ', ' ', ' ', ' '}};
    t.commandValues = {-1, -2, 701};
    t.storeProgramGroup[0] = 1;  // group 1 adds to AMAIN
    t.outsideNames = {{'O', 'M', 'A', 'I', 'N', ' ', ' ', ' '}};
    t.outsideGroups = {2};
    pushProgram(1);
    int32_t position = 0, number = 0;
    EXPECT_EQ(acFindCommand("EX2     ", &position, &number), 0);
    // A command from the external table is told by its negative position.
    EXPECT_EQ(position, -2);
    EXPECT_EQ(number, -2);
    // OUT belongs to the group of OMAIN, which is not on the stack yet.
    EXPECT_EQ(acFindCommand("OUT     ", &position, &number), -1);
    int32_t outside = 0;
    ASSERT_EQ(findProgram("OMAIN", &outside), 0);
    ASSERT_EQ(pushProgram(outside), 0);
    EXPECT_EQ(acFindCommand("OUT     ", &position, &number), 0);
    EXPECT_EQ(number, 701);
    // OMAIN is both level 2 and the top, so the number is given at once.
    acPendingCommandNumber(2, position, &number);
    EXPECT_EQ(number, 701);
}

TEST_F(ProgramStack, ArgumentBasesShiftPositionsAndAddresses)
{
    int32_t positions[] = {5, 5, 5, 5};
    // Kinds 1, 2 and 3 address the numeric area as integers, floats and doubles; a negative kind
    // addresses the text area.
    const int32_t kinds[] = {1, 2, 3, -4};
    acRelocateArguments(positions, kinds, 4);
    EXPECT_EQ(positions[0], 5);  // own bases: unchanged

    void* addresses[5] = {nullptr, nullptr, nullptr, nullptr, &gTags};
    // These positions count from 0, in elements of their kind: position 2 of kind 3 is two
    // doubles, 16 bytes, into the area.
    const int32_t zeroBased[] = {0, 1, 2, 3, 9};
    const int32_t allKinds[] = {1, 2, 3, -2, 101};
    acArgumentAddresses(5, zeroBased, allKinds, addresses);
    EXPECT_EQ(addresses[0], acNumericArea());
    EXPECT_EQ(addresses[2], reinterpret_cast<double*>(acNumericArea()) + 2);
    EXPECT_EQ(addresses[3], acTextArea() + 3);
    EXPECT_EQ(addresses[4], &gTags);  // no address for that kind: left as passed

    acSetArgumentBases(acNumericArea() + 2, reinterpret_cast<float*>(acNumericArea()) + 2,
                       reinterpret_cast<double*>(acNumericArea()) + 1, acTextArea() + 10);
    acRelocateArguments(positions, kinds, 4);
    // Each position drops by the distance its base moved, in elements: 5 - 2 for integers and
    // floats, 5 - 1 for doubles. For text 5 - 10 gives -5, so a result may be negative.
    EXPECT_EQ(positions[0], 3);
    EXPECT_EQ(positions[1], 3);
    EXPECT_EQ(positions[2], 4);
    EXPECT_EQ(positions[3], -5);
    // The bases go back to the starts of the areas, so that later calls in the same process see
    // unshifted positions.
    acSetArgumentBases(acNumericArea(), reinterpret_cast<float*>(acNumericArea()),
                       reinterpret_cast<double*>(acNumericArea()), acTextArea());
}

}  // namespace
