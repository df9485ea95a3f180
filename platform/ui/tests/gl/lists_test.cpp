// Display lists compiled through the layer: a figure's list (padded to keep
// its own storage in the driver) does what its commands do and nothing
// else, in every matrix mode, compiled alone or compiled and run; it keeps
// storage of its own while a state list stays in the driver's small store.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "gl_fixture.h"

namespace kvgltest {
namespace {

using kvtest::GlCanvas;

struct Matrices {
    GLfloat m[3][16];
    GLint mode = 0, depth = 0;
    bool operator==(const Matrices& o) const {
        return std::memcmp(m, o.m, sizeof m) == 0 && mode == o.mode && depth == o.depth;
    }
};

Matrices matrices() {
    Matrices s;
    glGetFloatv(GL_MODELVIEW_MATRIX, s.m[0]);
    glGetFloatv(GL_PROJECTION_MATRIX, s.m[1]);
    glGetFloatv(GL_TEXTURE_MATRIX, s.m[2]);
    glGetIntegerv(GL_MATRIX_MODE, &s.mode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.depth);
    return s;
}

TEST_F(GlCanvas, AFigureListChangesNoMatrixInAnyModeAndDrawsWhereItsCommandsDo) {
    struct Case {
        const char* what;
        GLenum matrixMode, listMode;
    } cases[] = {
        {"model-view, compiled", GL_MODELVIEW, GL_COMPILE},
        {"model-view, compiled and run", GL_MODELVIEW, GL_COMPILE_AND_EXECUTE},
        {"projection, compiled", GL_PROJECTION, GL_COMPILE},
        {"texture, compiled and run", GL_TEXTURE, GL_COMPILE_AND_EXECUTE},
    };
    for (const Case& c : cases) {
        // Matrices other than the identity everywhere, so that a command
        // replacing one or multiplying by anything but the identity shows.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScaled(2, 3, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(8, 8, 0);
        glMatrixMode(c.matrixMode);
        const Matrices before = matrices();
        glClear(GL_COLOR_BUFFER_BIT);
        gl::newList(1, c.listMode);
        glColor3ub(255, 0, 0);
        fillRect(0, 0, 8, 8);  // (8,8)-(16,16) under the model-view translation
        gl::endList();
        EXPECT_TRUE(matrices() == before) << c.what << ": compiling";
        glClear(GL_COLOR_BUFFER_BIT);
        gl::callList(1);
        gl::callList(1);
        EXPECT_TRUE(matrices() == before) << c.what << ": called";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        const kvui::Surface p = picture();
        auto at = [&](int x, int y) { return p.at(x, kSize - 1 - y) & 0xFFFFFF; };
        EXPECT_EQ(at(12, 12), 0xFF0000u) << c.what;
        EXPECT_EQ(at(4, 4), 0x000000u) << c.what;
        EXPECT_EQ(at(20, 20), 0x000000u) << c.what;
    }
}

// Feedback mode is where a command that draws nothing could still be seen:
// a list gives what its commands give run directly.
TEST_F(GlCanvas, AFigureListGivesTheFeedbackOfItsCommands) {
    auto feedback = [](bool throughList) {
        std::vector<GLfloat> buffer(4096, -1.0f);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        if (throughList) {
            gl::callList(2);
        } else {
            glBegin(GL_POINTS);
            glVertex2d(10.5, 20.5);
            glEnd();
        }
        const GLint n = glRenderMode(GL_RENDER);
        buffer.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return buffer;
    };
    gl::newList(2, GL_COMPILE);
    glBegin(GL_POINTS);
    glVertex2d(10.5, 20.5);
    glEnd();
    gl::endList();
    const std::vector<GLfloat> direct = feedback(false);
    ASSERT_EQ(direct.size(), 3u);  // the point token, x, y
    EXPECT_EQ(direct[0], static_cast<GLfloat>(GL_POINT_TOKEN));
    EXPECT_EQ(feedback(true), direct);
}

// List numbers whose low bits agree (65,536 apart, as a lookup by the low
// bits would mix them) keep their own lists: called, deleted while another
// compiles, and defined again.
TEST_F(GlCanvas, ListNumbersSharingALookupPlaceKeepTheirOwnLists) {
    constexpr uint32_t kRed = 3, kGreen = 3 + 65536, kBlue = 3 + 2 * 65536;
    auto define = [](uint32_t list, GLubyte r, GLubyte g, GLubyte b) {
        gl::newList(list, GL_COMPILE);
        glColor3ub(r, g, b);
        fillRect(0, 0, 8, 8);
        gl::endList();
    };
    auto drawn = [&](uint32_t list) {
        glClear(GL_COLOR_BUFFER_BIT);
        gl::callList(list);
        return picture().at(4, kSize - 1 - 4) & 0xFFFFFF;
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    define(kRed, 255, 0, 0);
    define(kGreen, 0, 255, 0);
    EXPECT_EQ(drawn(kRed), 0xFF0000u);
    EXPECT_EQ(drawn(kGreen), 0x00FF00u);
    EXPECT_EQ(drawn(kRed), 0xFF0000u);
    EXPECT_NE(gl::sharedListName(kRed), gl::sharedListName(kGreen));
    // Deleted while a list compiles: the number is forgotten, the other kept.
    gl::newList(kBlue, GL_COMPILE);
    gl::deleteLists(kRed, 1);
    gl::endList();
    EXPECT_FALSE(gl::isList(kRed));
    EXPECT_EQ(gl::sharedListName(kRed), 0u);
    EXPECT_TRUE(gl::isList(kGreen));
    EXPECT_EQ(drawn(kGreen), 0x00FF00u);
    define(kRed, 0, 0, 255);
    EXPECT_EQ(drawn(kRed), 0x0000FFu);
    EXPECT_EQ(drawn(kGreen), 0x00FF00u);
    // Deleted outside a compile: emptied, its name kept.
    const GLuint green = gl::sharedListName(kGreen);
    gl::deleteLists(kGreen, 1);
    EXPECT_FALSE(gl::isList(kGreen));
    EXPECT_EQ(gl::sharedListName(kGreen), green);
    EXPECT_EQ(drawn(kGreen), 0x000000u);
    EXPECT_EQ(drawn(kRed), 0x0000FFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Numbers on either side of where the table's pages meet, far apart and
// above 2^31 each keep their own list; deleting some, inside a compile and
// outside, leaves their neighbours' lists as they were.
TEST_F(GlCanvas, NumbersAcrossTheTableKeepTheirOwnLists) {
    const uint32_t numbers[] = {1023u, 1024u, 1025u, 2047u, 2048u, 70000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    constexpr size_t kCount = sizeof numbers / sizeof numbers[0];
    auto colourOf = [](size_t i) { return static_cast<GLubyte>(20 + 25 * i); };
    auto drawn = [&](uint32_t list) {
        glClear(GL_COLOR_BUFFER_BIT);
        gl::callList(list);
        return picture().at(4, kSize - 1 - 4) & 0xFFFFFF;
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (size_t i = 0; i < kCount; ++i) {
        EXPECT_FALSE(gl::isList(numbers[i]));
        gl::newList(numbers[i], GL_COMPILE);
        glColor3ub(colourOf(i), 0, 0);
        fillRect(0, 0, 8, 8);
        gl::endList();
    }
    for (size_t i = 0; i < kCount; ++i) {
        EXPECT_TRUE(gl::isList(numbers[i])) << numbers[i];
        EXPECT_EQ(drawn(numbers[i]), uint32_t{colourOf(i)} << 16) << numbers[i];
    }
    gl::newList(5, GL_COMPILE);
    gl::deleteLists(numbers[1], 1);  // forgotten
    gl::endList();
    gl::deleteLists(numbers[7], 1);  // emptied
    EXPECT_EQ(gl::sharedListName(numbers[1]), 0u);
    EXPECT_NE(gl::sharedListName(numbers[7]), 0u);
    for (size_t i = 0; i < kCount; ++i) {
        const bool gone = i == 1 || i == 7;
        EXPECT_EQ(gl::isList(numbers[i]), !gone) << numbers[i];
        EXPECT_EQ(drawn(numbers[i]), gone ? 0u : uint32_t{colourOf(i)} << 16) << numbers[i];
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Numbers handed out are the lowest run free of every number in use,
// whether handed out before, compiled by the program itself or emptied.
TEST_F(GlCanvas, NewNumbersAreTheLowestRunNoListUses) {
    for (const uint32_t n : {1u, 2u, 4u, 6u, 7u, 8u}) {
        gl::newList(n, GL_COMPILE);
        glColor3ub(1, 2, 3);
        gl::endList();
    }
    gl::deleteLists(7, 1);
    EXPECT_EQ(gl::genLists(2), 9u);
    EXPECT_EQ(gl::genLists(1), 3u);
    EXPECT_EQ(gl::genLists(1), 5u);
    EXPECT_EQ(gl::genLists(3), 11u);
    EXPECT_EQ(gl::genLists(1), 14u);
    EXPECT_TRUE(gl::isList(6));
    EXPECT_FALSE(gl::isList(7));
    EXPECT_NE(gl::sharedListName(7), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

#ifdef __GLIBC__
// Heap in use, for the driver's storage of lists without vertices (nothing
// else is allocated for them). Each list holds a command the layer leaves
// to the driver, so that the driver holds the list.
size_t heapInUse() { return mallinfo2().uordblks; }

TEST_F(GlCanvas, AFigureListKeepsItsOwnStorageWhileAStateListStaysInTheSmallStore) {
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version.find("Mesa") == std::string::npos) GTEST_SKIP() << "the storage checked is Mesa's: " << version;
    constexpr int kLists = 1000;
    const uint32_t first = gl::genLists(4 * kLists);
    ASSERT_NE(first, 0u);
    auto perList = [&](uint32_t from, bool state) {
        const size_t before = heapInUse();
        for (uint32_t i = from; i < from + kLists; ++i) {
            if (state) gl::newStateList(i, GL_COMPILE);
            else gl::newList(i, GL_COMPILE);
            glPixelZoom(1, 1);  // the driver compiles the list
            glColor3ub(static_cast<GLubyte>(i), 0, 0);
            glLineWidth(1);
            gl::endList();
        }
        const size_t after = heapInUse();
        return after > before ? (after - before) / kLists : 0;
    };
    // A block of the driver's store is 256 words (1 KiB); the small store
    // takes a few words a list.
    EXPECT_GE(perList(first, false), 1024u);
    EXPECT_LT(perList(first + kLists, true), 512u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A state list opened inside a figure's compile is refused, and the
    // figure's list ends at its end: padded all the same.
    const size_t before = heapInUse();
    for (uint32_t i = first + 2 * kLists; i < first + 3 * kLists; ++i) {
        gl::newList(i, GL_COMPILE);
        glPixelZoom(1, 1);
        glColor3ub(static_cast<GLubyte>(i), 0, 0);
        gl::newStateList(i + kLists, GL_COMPILE);
        glLineWidth(1);
        gl::endList();
    }
    const size_t after = heapInUse();
    EXPECT_GE(after > before ? (after - before) / kLists : 0, 1024u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The small store walks the lists it holds at each allocation: a state list
// stays there only while the share group holds a thousand or so, and an
// emptied one no longer counts.
TEST_F(GlCanvas, StateListsArePaddedOnceTheSmallStoreHoldsMany) {
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version.find("Mesa") == std::string::npos) GTEST_SKIP() << "the storage checked is Mesa's: " << version;
    constexpr uint32_t kLists = 1500;
    const uint32_t first = gl::genLists(kLists);
    ASSERT_NE(first, 0u);
    auto perList = [&](uint32_t from, uint32_t count) {
        const size_t before = heapInUse();
        for (uint32_t i = from; i < from + count; ++i) {
            gl::newStateList(i, GL_COMPILE);
            glPixelZoom(1, 1);  // the driver compiles the list
            glColor3ub(static_cast<GLubyte>(i), 0, 0);
            gl::endList();
        }
        const size_t after = heapInUse();
        return after > before ? (after - before) / count : 0;
    };
    EXPECT_LT(perList(first, 500), 512u);
    perList(first + 500, 600);
    EXPECT_GE(perList(first + 1100, 400), 1024u);
    gl::deleteLists(first, static_cast<int>(kLists));
    EXPECT_LT(perList(first, 500), 512u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
#endif

}  // namespace
}  // namespace kvgltest
