// Import file choice, the program folder and the shared small helpers.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boxes_fixture.h"
#include "forms/figurehooks.h"
#include "forms/guidance.h"
#include "forms/helpers.h"
#include "db/stream.h"
#include "forms_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvsys/path.h"
#include "schedule/api.h"
#include "shell/api.h"

namespace kvforms_helpers_test {
namespace {

using kvforms_test::FormsTest;

// The shell's side as the helpers see it.
struct FakeShell {
    std::vector<std::string> answers;  // paths the dialog gives, in turn; none left: cancelled
    std::vector<std::string> folders;  // the folder each dialog opened in
    std::map<std::string, std::string> config;
    int32_t recording = 0, journal = 0, step = 0;
};
// The services are plain function pointers and cannot carry an object, so they reach the running
// test's shell through this pointer. It is valid from SetUp to TearDown.
FakeShell* gShell = nullptr;

int32_t dialog(int32_t, int32_t, const char* folder, char* path, int32_t capacity, int32_t* length) {
    // Recorded before the answer is looked up, so a cancelled dialog counts as opened too.
    gShell->folders.emplace_back(folder);
    if (gShell->answers.empty()) return 1;
    const std::string chosen = gShell->answers.front();
    gShell->answers.erase(gShell->answers.begin());
    // At most capacity - 1 bytes are handed over, and the length reports what was copied.
    const auto n = static_cast<int32_t>(std::min<size_t>(chosen.size(), static_cast<size_t>(capacity - 1)));
    std::memcpy(path, chosen.data(), static_cast<size_t>(n));
    *length = n;
    return 0;
}
int32_t configValue(const char* key, int32_t keyLength, char* value, int32_t capacity, int32_t* length) {
    *length = 0;
    const auto at = gShell->config.find(std::string(key, static_cast<size_t>(keyLength)));
    // An unknown key is no error: the result is 0 with length 0. A value larger than the buffer
    // gives 5, also with length 0.
    if (at == gShell->config.end()) return 0;
    if (static_cast<int32_t>(at->second.size()) > capacity) return 5;
    *length = static_cast<int32_t>(at->second.size());
    std::memcpy(value, at->second.data(), at->second.size());
    return 0;
}
int32_t setConfigValue(const char* key, int32_t keyLength, const char* value, int32_t valueLength) {
    gShell->config[std::string(key, static_cast<size_t>(keyLength))] =
        std::string(value, static_cast<size_t>(valueLength));
    return 0;
}
int32_t slotCount() { return 3; }
// Slot 1 has an ordinary path and file 41, slot 2 is free, and slot 3 has a name of 300 bytes.
int32_t slotFile(int32_t slot, char* name, int32_t capacity, int32_t* length, int32_t* file) {
    if (slot == 2) return 0;  // free
    const std::string path = slot == 1 ? "C:\\DATA\\PLAN.KLV" : std::string(300, 'x');
    *length = static_cast<int32_t>(path.size());
    // Copies only what fits, but the length above stays the full one, so a caller with 64 bytes
    // can tell from 300 that the name was cut.
    std::memcpy(name, path.data(), std::min<size_t>(path.size(), static_cast<size_t>(capacity)));
    *file = 40 + slot;
    return 1;
}
void undoJournal(int32_t* database, int32_t* recording, int32_t* step) {
    *database = gShell->journal, *recording = gShell->recording, *step = gShell->step;
}

class Helpers : public FormsTest {
protected:
    FakeShell shell;
    kvforms_test::BoxCatcher boxes;
    void SetUp() override {
        FormsTest::SetUp();
        gShell = &shell;
        // Members not set below stay null, so just the four services of the fake shell are
        // available.
        FormsServices s{};
        s.openFileDialog = dialog;
        s.slotCount = slotCount;
        s.slotFile = slotFile;
        s.undoJournal = undoJournal;
        // Has to follow FormsTest::SetUp, which sets the services back to none.
        bxSetFormsServices(&s);
        // Takes the current table and exchanges two entries, leaving the rest of the shell's
        // functions as they are.
        ShellApi answers = kv::shell::api();
        answers.configValue = configValue;
        answers.setConfigValue = setConfigValue;
        kv::lateTable<ShellApi>().install(&answers);
        azmResetGuideLine();
        boxes.start();
    }
    void TearDown() override {
        boxes.stop();
        // The shell is a member of the fixture and goes away with it, so the pointer must not
        // survive the test.
        gShell = nullptr;
        kv::lateTable<ShellApi>().install(nullptr);
        FormsTest::TearDown();
    }
    // Creates a record in the current database and sets its two class words. The tests tell lights
    // (111) and light tasks (103) apart by the second.
    static int32_t record(int32_t classWord1, int32_t classWord2 = 0) {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, classWord1);
        m_a4pci2(id, classWord2);
        return id;
    }
};

TEST_F(Helpers, AnImportFileOfTheTypeSetsTheExchangeFolder) {
    shell.answers = {"C:\\DATA\\PLAN.DXF"};
    char path[260] = {};
    int32_t length = 0;
    ASSERT_EQ(b1gfnm(3, path, 260, &length), 0);
    EXPECT_STREQ(path, "C:\\DATA\\PLAN.DXF");
    EXPECT_EQ(length, 16);
    // The folder is remembered without its trailing separator, and the next dialog opens there.
    EXPECT_EQ(shell.config["DXSERVER"], "C:\\DATA");
    EXPECT_EQ(shell.folders, std::vector<std::string>{"..\\DX\\"}) << "the default exchange folder";
    EXPECT_TRUE(boxes.texts.empty());

    // Paths in either form are split at both separators.
    shell.answers = {"/home/user/plans/roof.stl"};
    ASSERT_EQ(b1gfnm(32, path, 260, &length), 0);
    EXPECT_EQ(shell.config["DXSERVER"], "/home/user/plans");
    EXPECT_EQ(shell.folders.back(), "C:\\DATA") << "the folder remembered last time";
}

TEST_F(Helpers, AFileOfAnotherTypeIsRefusedAndTheDialogOpensAgain) {
    // Type 16 takes the second file and not the first, so one request uses up both answers and
    // shows one message box between them.
    shell.answers = {"C:\\X\\A.jww", "C:\\Y\\B.JWC"};
    char path[260] = {};
    int32_t length = 0;
    ASSERT_EQ(b1gfnm(16, path, 260, &length), 0);
    EXPECT_STREQ(path, "C:\\Y\\B.JWC");
    EXPECT_EQ(shell.folders.size(), 2u);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("2803"), std::string::npos) << "no catalogue: the number is shown";

    // Cancelling, and a type not in the table, end without a file.
    shell.answers.clear();
    // An old path in the buffer shows that cancelling empties it rather than leaving the earlier
    // choice in place.
    std::strcpy(path, "old");
    EXPECT_EQ(b1gfnm(16, path, 260, &length), 1);
    EXPECT_EQ(path[0], '\0');
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(b1gfnm(4, path, 260, &length), 1);
    EXPECT_EQ(shell.folders.size(), 3u) << "no dialog for an unknown type";
}

TEST_F(Helpers, TypedComparisons) {
    const int32_t i1 = 5, i2 = 7;
    const float f1 = 1.5f, f2 = 1.5f;
    const double d1 = 2.0, d2 = 2.0, nan = std::nan("");
    struct Case {
        int32_t type;
        const void* a;
        int32_t la;
        const void* b;
        int32_t lb;
        int32_t result;
    };
    // Types 1, 2 and 3 compare int32, float and double values. Text compares by bytes, with a
    // prefix before the longer string. For type 15 a NaN gives 1 on either side, so swapping the
    // operands does not swap the sign.
    const Case cases[] = {
        {1, &i1, 4, &i2, 4, -1},    {1, &i2, 4, &i1, 4, 1},     {2, &f1, 4, &f2, 4, 0},
        {3, &d1, 8, &d2, 8, 0},     {15, &nan, 8, &d1, 8, 1},   {15, &d1, 8, &nan, 8, 1},
        {4, "AB", 2, "ABC", 3, -1}, {4, "ABD", 3, "ABC", 3, 1}, {7, "AB", 2, "AB", 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(bxCompareValues(c.type, c.a, c.la, c.b, c.lb), c.result) << c.type;
}

TEST_F(Helpers, TheProgramFolderEndsWithASeparator) {
    const std::string folder = kvsys::programPath(kvsys::programFolder()) + "/";
    char buffer[300] = {};
    int32_t length = 0;
    b1ProgramFolder(buffer, 300, &length);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), folder);
    std::memset(buffer, 'z', sizeof buffer);
    // One byte short of the folder with its separator. The length then comes back without the
    // separator, and the untouched 'z' shows that nothing was copied.
    b1ProgramFolder(buffer, static_cast<int32_t>(folder.size()) - 1, &length);
    EXPECT_EQ(length, static_cast<int32_t>(folder.size()) - 1) << "too small: the folder's length, nothing copied";
    EXPECT_EQ(buffer[0], 'z');
}

TEST_F(Helpers, SlotFilesAndUndoData) {
    char name[64];
    int32_t file = -1;
    b1SlotFile(1, name, 64, &file);
    EXPECT_STREQ(name, "C:\\DATA\\PLAN.KLV");
    EXPECT_EQ(file, 41);
    // In each of these cases just one byte, a blank, is written to the name and the file becomes
    // 0; the 'q' behind it proves that the rest is left alone.
    for (int32_t slot : {0, 2, 3, 4}) {  // outside, free, a name that does not fit, beyond the count
        std::memset(name, 'q', sizeof name);
        b1SlotFile(slot, name, 64, &file);
        EXPECT_EQ(name[0], ' ') << slot;
        EXPECT_EQ(name[1], 'q') << slot;
        EXPECT_EQ(file, 0) << slot;
    }

    const int32_t words[] = {7, 8, 9};
    EXPECT_EQ(b1UndoJournalDb(), 0);
    // With recording off the call succeeds and stores nothing. With recording on, a missing
    // journal is an error, so the flag is looked at first.
    EXPECT_EQ(b1UndoAddData(words, 3), 0) << "recording off: nothing";
    shell.recording = 1;
    EXPECT_EQ(b1UndoAddData(words, 3), 1) << "no journal";
    shell.journal = windowDb.id;
    // The step record is created in the window database, the same one that is given as the
    // journal.
    shell.step = record(0);
    EXPECT_EQ(b1UndoJournalDb(), windowDb.id);
    ASSERT_EQ(b1UndoAddData(words, 3), 0);
    ASSERT_EQ(b1UndoAddData(words, 0), 0);
    ASSERT_EQ(b1UndoAddData(words + 1, 2), 0);
    // Word 7 of the step record leads to the record with the added data.
    const int32_t data = m_a4gd(shell.step, 7);
    ASSERT_NE(data, 0);
    std::vector<int32_t> stored(static_cast<size_t>(m_a4gdsz(data)));
    int32_t got = 0;
    m_a4gdn(data, 1, static_cast<int32_t>(stored.size()), stored.data(), &got);
    // Each call appends its count and then its words: 3 with 7 8 9, then a bare 0 for the empty
    // call, then 2 with 8 9. Eight words in all, in call order.
    EXPECT_EQ(stored, (std::vector<int32_t>{3, 7, 8, 9, 0, 2, 8, 9}));
}

// Light tasks (figure kind 103) under a light whose figure is read back as
// its element stream; their position and aim point kept by the fake schedule.
std::map<int32_t, std::array<double, 6>>& tasks() {
    // Six numbers for each record: the first three are the position, the last three the aim point.
    static std::map<int32_t, std::array<double, 6>> m;
    return m;
}
int32_t readLight(int32_t, double* stream, int32_t capacity, int32_t* length, int32_t*) {
    // The stream is a header and three coordinates, so it needs room for 4 doubles. Every record
    // read through this hook lies at 10, 20, 30.
    if (capacity < 4) return 1;
    stream[0] = kv::db::makeHeader(111, 3);
    stream[1] = 10, stream[2] = 20, stream[3] = 30;
    *length = 4;
    return 0;
}
int32_t taskGet(int32_t record, double* position, double* aim) {
    const auto it = tasks().find(record);
    // A record without an entry gives 1 and leaves both outputs unwritten, while taskPut below
    // creates the entry it needs.
    if (it == tasks().end()) return 1;
    std::copy(it->second.begin(), it->second.begin() + 3, position);
    std::copy(it->second.begin() + 3, it->second.end(), aim);
    return 0;
}
int32_t taskPut(int32_t record, const double* position, const double* aim) {
    auto& t = tasks()[record];
    std::copy(position, position + 3, t.begin());
    std::copy(aim, aim + 3, t.begin() + 3);
    return 0;
}

TEST_F(Helpers, LightTasksFollowTheirLight) {
    const kv::forms::FormsFigureHooks figures = {readLight, nullptr, nullptr};
    kv::forms::setFigureHooks(&figures);
    ScheduleApi schedule = kv::schedule::api();
    schedule.lightTaskGet = taskGet;
    schedule.lightTaskPut = taskPut;
    kv::lateTable<ScheduleApi>().install(&schedule);
    tasks().clear();
    const int32_t light = record(1, 111), first = record(1, 103), other = record(1, 5), second = record(1, 103);
    // The unrelated record is linked between the two tasks, so a walk that stopped at the first
    // non-task would miss the second.
    for (int32_t r : {first, other, second}) m_a4l(r, 0, light, 0);
    tasks()[first] = {0, 0, 0, 1, 1, 1};
    tasks()[second] = {5, 5, 5, 5, 5, 6};
    tasks()[other] = {9, 9, 9, 9, 9, 9};
    int32_t listed = 0, n = 0, cursor = 0;
    m_a4sf(light, 0, &listed, 1, &n, &cursor);
    ASSERT_NE(n, 0) << "the tasks are listed under the light";
    cjShiftLightOptions(light);
    // The position moves to the light and the aim keeps its distance from it: 1,1,1 from 0,0,0
    // becomes 11,21,31. For the second task the distance is 0,0,1, which gives 10,20,31.
    EXPECT_EQ(tasks()[first], (std::array<double, 6>{10, 20, 30, 11, 21, 31}));
    EXPECT_EQ(tasks()[second], (std::array<double, 6>{10, 20, 30, 10, 20, 31}));
    EXPECT_EQ(tasks()[other], (std::array<double, 6>{9, 9, 9, 9, 9, 9})) << "not a light task";
}

// A stored light option names its light only by its element word: it is
// found among the figures of the light's element record.
int32_t gWrappedLight = 0;
int32_t readLightOrOption(int32_t figure, double* stream, int32_t capacity, int32_t* length, int32_t* status) {
    // The light itself reads as a light; any other record reads as a member link whose second word
    // names that light.
    if (figure == gWrappedLight) return readLight(figure, stream, capacity, length, status);
    if (capacity < 2) return 1;
    stream[0] = kv::db::makeHeader(kv::db::EC::MemberLink, 21);
    // Clears the whole word first, since the next call sets just its low integer.
    stream[1] = 0;
    kv::db::setLowInt(&stream[1], gWrappedLight);
    *length = 2;
    return 0;
}

TEST_F(Helpers, StoredLightOptionsOfTheLightsElementFollowItToo) {
    const kv::forms::FormsFigureHooks figures = {readLightOrOption, nullptr, nullptr};
    kv::forms::setFigureHooks(&figures);
    ScheduleApi schedule = kv::schedule::api();
    schedule.lightTaskGet = taskGet;
    schedule.lightTaskPut = taskPut;
    kv::lateTable<ScheduleApi>().install(&schedule);
    tasks().clear();
    int32_t element = 0;
    m_a4ck(&element);
    const int32_t light = record(1, 111), option = record(1, 103);
    const int32_t foreign = record(1, 103), otherLight = record(1, 111);
    gWrappedLight = light;
    // Light and option are linked to the same element record. The foreign option reads as naming
    // the light too, so only its absence from this element keeps it in place.
    for (int32_t r : {light, option}) m_a4l(element, 5, r, 0);
    tasks()[option] = {0, 0, 0, 1, 1, 1};
    tasks()[foreign] = {9, 9, 9, 9, 9, 9};
    cjShiftLightOptions(light);
    EXPECT_EQ(tasks()[option], (std::array<double, 6>{10, 20, 30, 11, 21, 31}));
    EXPECT_EQ(tasks()[foreign], (std::array<double, 6>{9, 9, 9, 9, 9, 9})) << "not one of the element's";
    cjShiftLightOptions(otherLight);
    EXPECT_EQ(tasks()[option], (std::array<double, 6>{10, 20, 30, 11, 21, 31})) << "no element: nothing moves";
    // The id belongs to this test's database and would mean nothing in a later one.
    gWrappedLight = 0;
}

// An element with a ranged set of entries (from, to, record named).
class RangedSets : public Helpers {
protected:
    int32_t element = 0, set = 0;
    void make(const std::vector<std::array<int32_t, 3>>& entries) {
        element = record(1);
        set = record(2);
        std::vector<int32_t> words;
        // An entry takes six words: from, to, three zeros and the record it names. Five entries
        // thus fill 30 words.
        for (const auto& e : entries) words.insert(words.end(), {e[0], e[1], 0, 0, 0, e[2]});
        m_a4pdn(set, 1, static_cast<int32_t>(words.size()), words.data());
        m_a4l(set, 0, element, 0);
    }
    static int32_t task() {
        const int32_t r = record(0, 103);
        // Word 6 set to 1 marks the task as selected. A record of the same class without it is
        // passed over.
        m_a4pd(r, 6, 1);
        return r;
    }
};

TEST_F(RangedSets, TheRecordInForceAtATime) {
    const int32_t first = task(), second = task(), unselected = record(0, 103), other = record(0, 5);
    // Only two entries can be chosen: the others name a task that is not selected, a record of
    // another class and no record at all. The unselected one comes first and covers time 0, so it
    // would win if it were not skipped.
    make({{0, 5, unselected}, {0, 10, first}, {12, 14, other}, {20, 30, second}, {40, 50, 0}});
    int32_t listed = 0, n = 0, cursor = 0;
    m_a4sf(element, 0, &listed, 1, &n, &cursor);
    ASSERT_EQ(listed, set) << "the set is listed under the element";
    struct Case {
        int32_t t, mode, record, from, to;
    };
    // In mode 1 an entry stays in force through the gap after its end, and the next takes over
    // only once the time is past its start: 15 and 20 still give the first, 21 the second. In mode
    // 0 even time 35 gives the first.
    const Case cases[] = {
        {0, 1, first, 0, 10},    {10, 1, first, 0, 10},   {15, 1, first, 0, 10}, {20, 1, first, 0, 10},
        {21, 1, second, 20, 30}, {35, 1, second, 20, 30}, {0, 0, first, 0, 10},  {35, 0, first, 0, 10},
    };
    for (const Case& c : cases) {
        // Values of -1 show which outputs were really written.
        int32_t r = -1, from = -1, to = -1;
        ckFigureAtTime(element, c.t, c.mode, &r, &from, &to);
        EXPECT_EQ(r, c.record) << c.t << " mode " << c.mode;
        EXPECT_EQ(from, c.from) << c.t;
        EXPECT_EQ(to, c.to) << c.t;
    }
}

TEST_F(RangedSets, NoRecordLeavesTheTimesUnwritten) {
    make({{0, 10, task()}});
    int32_t r = -1, from = -1, to = -1;
    // The set still has a selected task covering time 5. Changing the element's first class word
    // from 1 to 2 is enough to give no record.
    m_a4pci1(element, 2);
    ckFigureAtTime(element, 5, 1, &r, &from, &to);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
    ckFigureAtTime(0, 5, 1, &r, &from, &to);
    EXPECT_EQ(r, 0);
}

}  // namespace
}  // namespace kvforms_helpers_test
