// Lists the layer records itself: each draws what its commands draw run
// directly, in their order, whether the layer keeps every command or hands
// the list to the driver part way; a driver list calling one runs what it
// holds when called; nesting ends; what GL reports while a list compiles
// is what it reports of a compiled list.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gl_fixture.h"

#include <GL/glext.h>

namespace kvgltest {
namespace {

using kvtest::GlCanvas;

std::vector<uint32_t> pixelsOf(const kvui::Surface& s) {
    std::vector<uint32_t> p;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) p.push_back(s.at(x, y) & 0xFFFFFF);
    return p;
}

size_t litPixels(const std::vector<uint32_t>& p) {
    size_t n = 0;
    for (uint32_t v : p) n += v != 0;
    return n;
}

// Shapes in every command family the layer keeps, each drawn over the
// last in another colour so that order shows.
void lines() {
    glColor3f(1, 0, 0);
    glLineWidth(3);
    glBegin(GL_LINE_STRIP);
    glVertex2d(2, 2);
    glVertex2f(40.5f, 10.5f);
    glVertex3d(20, 50, 0);
    glEnd();
    glLineWidth(1);
}

void clientArrays(GLenum type) {
    static const GLfloat floats[] = {5, 5, 0, 60, 30, 0, 5, 60, 0, 30, 5, 0};
    static const GLdouble doubles[] = {5, 5, 0, 60, 30, 0, 5, 60, 0, 30, 5, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    if (type == GL_FLOAT) glVertexPointer(3, GL_FLOAT, 0, floats);
    else glVertexPointer(3, GL_DOUBLE, 0, doubles);
    const GLfloat green[] = {0, 1, 0, 1};
    glColor4fv(green);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void matricesAndStipple() {
    glPushMatrix();
    glTranslated(10, 10, 0);
    glRotatef(30, 0, 0, 1);
    glScaled(1.5, 1, 1);
    glColor3ub(0, 0, 255);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(2, 0xF0F0);
    glBegin(GL_LINES);
    glVertex2d(0, 0);
    glVertex2d(30, 0);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glPopMatrix();
    glRecti(50, 50, 60, 60);
}

void litFace() {
    const GLfloat white[] = {1, 1, 1, 1}, position[] = {0, 0, 1, 0}, grey[] = {0.2f, 0.2f, 0.2f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBegin(GL_QUADS);
    glNormal3f(0, 0.6f, 0.8f);
    glVertex2d(8, 8);
    glVertex2d(56, 8);
    glVertex2d(56, 56);
    glVertex2d(8, 56);
    glEnd();
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}

// Commands GL compiles that the layer leaves to the driver, between two
// recorded shapes.
void handedOnBetween() {
    glColor3f(1, 1, 0);
    glRecti(0, 0, 40, 40);
    glRasterPos2i(30, 30);
    static const GLubyte bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    glColor3f(1, 0, 1);
    glRasterPos2i(30, 30);  // the raster colour is the current colour here
    glBitmap(8, 8, 0, 0, 0, 0, bits);
    glColor3f(0, 1, 1);
    glRecti(20, 20, 34, 34);
}

// A client array with a colour array as well: the driver compiles it.
void colouredArray() {
    static const GLfloat v[] = {4, 4, 60, 4, 32, 60};
    static const GLubyte c[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, c);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// A vertex array in a buffer object, after one in client memory: the
// driver compiles the second draw, the offset into the buffer is no address.
void bufferArray() {
    static const GLfloat client[] = {2, 40, 20, 40, 11, 60};
    static const GLfloat v[] = {-1, -1, 4, 4, 60, 4, 32, 36};  // the first vertex is skipped
    // Through the entry points GL hands out, as a program asking for them
    // would (the prototypes may be left out of the headers here).
    auto genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(wglGetProcAddress("glGenBuffers"));
    auto bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(wglGetProcAddress("glBindBuffer"));
    auto bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(wglGetProcAddress("glBufferData"));
    auto deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(wglGetProcAddress("glDeleteBuffers"));
    ASSERT_TRUE(genBuffers && bindBuffer && bufferData && deleteBuffers);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, client);
    glColor3f(0.5f, 0.5f, 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    GLuint buffer = 0;
    genBuffers(1, &buffer);
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    bufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
    glVertexPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    bindBuffer(GL_ARRAY_BUFFER, 0);  // the pointer stays in the buffer
    glColor3f(1, 0.5f, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_VERTEX_ARRAY);
    deleteBuffers(1, &buffer);
}

// Arrays given inside a push of the client state and taken back by its
// pop: the draw after the pop reads the arrays as they were before.
void arraysPoppedBack() {
    static const GLfloat outer[] = {2, 2, 30, 2, 16, 30};
    static const GLdouble inner[] = {34, 34, 62, 34, 48, 62};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, outer);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glVertexPointer(2, GL_DOUBLE, 0, inner);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor3f(0, 1, 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glPopClientAttrib();
    glColor3f(1, 0, 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_VERTEX_ARRAY);
}

TEST_F(GlCanvas, AListDrawsWhatItsCommandsDrawWhetherRecordedOrHandedOn) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool recorded;
    } cases[] = {
        {"lines", lines, true},
        {"a float client array", [] { clientArrays(GL_FLOAT); }, true},
        {"a double client array", [] { clientArrays(GL_DOUBLE); }, true},
        {"matrices, stipple and a rectangle", matricesAndStipple, true},
        {"a lit face", litFace, true},
        {"a bitmap between recorded shapes", handedOnBetween, false},
        {"a coloured client array", colouredArray, false},
        {"a vertex array in a buffer object", bufferArray, false},
        {"client arrays popped back", arraysPoppedBack, true},
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    uint32_t list = 100;
    for (const Case& c : cases) {
        ++list;  // a number never used, so that the count shows this list alone
        glClear(GL_COLOR_BUFFER_BIT);
        c.draw();
        const std::vector<uint32_t> direct = pixelsOf(picture());
        ASSERT_GT(litPixels(direct), 20u) << c.what;

        const int recordedBefore = gl::testing::recordedLists();
        gl::newList(list, GL_COMPILE);
        c.draw();
        gl::endList();
        EXPECT_EQ(gl::testing::recordedLists(), recordedBefore + (c.recorded ? 1 : 0)) << c.what;
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(pixelsOf(picture()), std::vector<uint32_t>(direct.size(), 0u)) << c.what << ": compiling drew";
        gl::callList(list);
        EXPECT_EQ(pixelsOf(picture()), direct) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
}

// The layer counts only the lists it holds recorded.
TEST_F(GlCanvas, OnlyListsOfKeptCommandsAreRecorded) {
    const int before = gl::testing::recordedLists();
    gl::newList(1, GL_COMPILE);
    lines();
    gl::endList();
    gl::newList(2, GL_COMPILE);
    handedOnBetween();
    gl::endList();
    gl::newList(3, GL_COMPILE_AND_EXECUTE);
    lines();
    gl::endList();
    EXPECT_EQ(gl::testing::recordedLists(), before + 1);
    gl::newList(1, GL_COMPILE);
    colouredArray();
    gl::endList();
    EXPECT_EQ(gl::testing::recordedLists(), before);
    gl::deleteLists(1, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A list the driver holds runs a recorded list it calls as that list
// stands when called: defined after the caller, and defined again.
TEST_F(GlCanvas, ADriverListCallingARecordedListRunsItAsItStands) {
    auto colour = [](GLfloat r, GLfloat g, GLfloat b) {
        gl::newStateList(10, GL_COMPILE);
        glColor3f(r, g, b);
        gl::endList();
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gl::newList(11, GL_COMPILE);
    glPixelZoom(1, 1);  // the driver compiles the list
    gl::callList(10);
    glRecti(0, 0, 16, 16);
    gl::endList();
    colour(1, 0, 0);
    EXPECT_EQ(gl::testing::mirroredLists(), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callList(11);
    EXPECT_EQ(pixel(8, 8), 0xFF0000u);
    colour(0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callList(11);
    EXPECT_EQ(pixel(8, 8), 0x00FF00u);
    // A recorded list calling the driver's, and the driver's the recorded one.
    gl::newList(12, GL_COMPILE);
    glColor3f(0, 0, 1);
    glRecti(20, 20, 30, 30);
    gl::callList(11);
    gl::endList();
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callList(12);
    EXPECT_EQ(pixel(25, 25), 0x0000FFu);
    EXPECT_EQ(pixel(8, 8), 0x00FF00u);
    gl::deleteLists(10, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A list calling itself, recorded or the driver's, stops at GL's depth.
TEST_F(GlCanvas, AListCallingItselfEnds) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (bool driver : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT);
        gl::newList(20, GL_COMPILE);
        if (driver) glPixelZoom(1, 1);
        glTranslated(0.5, 0, 0);
        glColor3f(1, 1, 1);
        glRecti(0, 0, 1, 1);
        gl::callList(20);
        gl::endList();
        glPushMatrix();
        gl::callList(20);
        glPopMatrix();
        // Every level moved half a pixel: the 64 levels reach x = 32.
        EXPECT_EQ(pixel(31, 0), 0xFFFFFFu) << driver;
        EXPECT_EQ(pixel(40, 0), 0u) << driver;
        gl::deleteLists(20, 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << driver;
    }
}

// While the layer records, GL's answers are those of a compile: the list
// and its mode, nothing drawn, and a list opened inside refused.
TEST_F(GlCanvas, WhileRecordingGLAnswersAsWhileCompiling) {
    gl::newList(30, GL_COMPILE);
    GLint index = 0, mode = 0;
    glGetIntegerv(GL_LIST_INDEX, &index);
    glGetIntegerv(GL_LIST_MODE, &mode);
    GLfloat indexF = 0;
    GLdouble modeD = 0;
    GLboolean indexB = GL_FALSE;
    glGetFloatv(GL_LIST_INDEX, &indexF);
    glGetDoublev(GL_LIST_MODE, &modeD);
    glGetBooleanv(GL_LIST_INDEX, &indexB);
    glColor3f(1, 1, 1);
    glRecti(0, 0, 64, 64);
    glNewList(31, GL_COMPILE);
    glRecti(0, 0, 8, 8);
    glEndList();  // ends list 30, as GL ends the outer list
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    GLint after = -1;
    glGetIntegerv(GL_LIST_INDEX, &after);
    EXPECT_EQ(after, 0);
    EXPECT_NE(index, 0);
    EXPECT_EQ(mode, GL_COMPILE);
    EXPECT_EQ(indexF, GLfloat(index));
    EXPECT_EQ(modeD, GLdouble(GL_COMPILE));
    EXPECT_EQ(indexB, GL_TRUE);
    GLboolean none = GL_TRUE;
    glGetBooleanv(GL_LIST_INDEX, &none);
    EXPECT_EQ(none, GL_FALSE);
    EXPECT_EQ(pixel(32, 32), 0u);
    gl::callList(30);
    EXPECT_EQ(pixel(32, 32), 0xFFFFFFu);
    gl::deleteLists(30, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callList(30);
    EXPECT_EQ(pixel(32, 32), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A list copied into another window's context draws there what that
// context's own compile of the same commands would: the lists it calls are
// the second context's (its colour), a number defined in neither is called
// once the second defines it, and a later compile in the first leaves the
// copy as it was. A list calling what only the first defines, a driver list
// and a copy asked for while compiling are refused, the list left as it was.
TEST_F(GlCanvas, AListCopiedIntoAnotherContextCallsThatContextsLists) {
    HDC dc2 = nullptr;
    const Hwnd second = window(kSize, kSize, &dc2, 100);
    const HGLRC theirs = context(dc2), ours = wglGetCurrentContext();
    ASSERT_TRUE(theirs);
    auto colour = [](uint32_t list, GLfloat r, GLfloat g, GLfloat b) {
        gl::newStateList(list, GL_COMPILE);
        glColor3f(r, g, b);
        gl::endList();
    };
    auto figure = [](uint32_t list, uint32_t calls) {
        gl::newList(list, GL_COMPILE);
        gl::callList(calls);
        glRecti(0, 0, 16, 16);
        gl::callList(12);  // defined in neither context yet
        gl::endList();
    };
    auto secondPixel = [&](int x, int y) {
        SwapBuffers(dc2);
        return clientPixel(second, x, kSize - 1 - y);
    };
    auto inSecond = [&] {
        ASSERT_TRUE(wglMakeCurrent(dc2, theirs));
        pixelProjection(kSize, kSize);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    colour(10, 1, 0, 0);
    colour(14, 1, 1, 1);
    figure(11, 10);
    figure(13, 14);
    gl::newList(15, GL_COMPILE);
    glPixelZoom(1, 1);  // the driver's list
    glRecti(0, 0, 8, 8);
    gl::endList();
    inSecond();
    colour(10, 0, 1, 0);
    ASSERT_TRUE(gl::copyList(ours, 11));
    gl::callList(11);
    EXPECT_EQ(secondPixel(8, 8), 0x00FF00u);
    gl::newList(12, GL_COMPILE);
    glColor3f(0, 0, 1);
    glRecti(20, 20, 30, 30);
    gl::endList();
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callList(11);
    EXPECT_EQ(secondPixel(25, 25), 0x0000FFu);
    for (const uint32_t refused : {13u, 15u, 40u}) {
        EXPECT_FALSE(gl::copyList(ours, refused)) << refused;
        EXPECT_FALSE(gl::isList(refused)) << refused;
    }
    gl::newList(16, GL_COMPILE);
    EXPECT_FALSE(gl::copyList(ours, 11));
    gl::endList();
    EXPECT_FALSE(gl::copyList(theirs, 11));  // from itself
    ASSERT_TRUE(wglMakeCurrent(dc_, ours));
    figure(11, 14);
    inSecond();
    gl::callList(11);
    EXPECT_EQ(secondPixel(8, 8), 0x00FF00u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A list taken out of its number draws nowhere until it is put back; the
// number meanwhile compiles a list of its own, which the put deletes. A
// number without a list, or a take or put while a list compiles, gives or
// changes nothing; a list dropped is gone from the layer's store.
TEST_F(GlCanvas, AListTakenOutOfItsNumberIsPutBackAsItWas) {
    auto square = [](uint32_t list, GLfloat r, GLfloat g, GLfloat b) {
        gl::newList(list, GL_COMPILE);
        glColor3f(r, g, b);
        glRecti(0, 0, 16, 16);
        gl::endList();
    };
    auto drawn = [&](uint32_t list) {
        glClear(GL_COLOR_BUFFER_BIT);
        gl::callList(list);
        return pixel(8, 8);
    };
    const uint64_t compiled = gl::listsCompiled();
    square(20, 1, 0, 0);
    EXPECT_EQ(gl::listsCompiled(), compiled + 1);
    const uint32_t red = gl::takeListName(20);
    ASSERT_NE(red, 0u);
    EXPECT_FALSE(gl::isList(20));
    EXPECT_EQ(drawn(20), 0u);
    EXPECT_EQ(gl::takeListName(20), 0u) << "nothing left under the number";
    EXPECT_EQ(gl::takeListName(21), 0u) << "a number never compiled";
    square(20, 0, 1, 0);
    EXPECT_EQ(drawn(20), 0x00FF00u);
    gl::newList(22, GL_COMPILE);
    EXPECT_EQ(gl::takeListName(20), 0u);
    EXPECT_FALSE(gl::putListName(20, red));
    gl::endList();
    EXPECT_EQ(drawn(20), 0x00FF00u);
    const int held = gl::testing::recordedLists();  // red, green and 22
    ASSERT_TRUE(gl::putListName(20, red));
    EXPECT_TRUE(gl::isList(20));
    EXPECT_EQ(drawn(20), 0xFF0000u);
    EXPECT_EQ(gl::testing::recordedLists(), held - 1) << "the green list went with the put";
    const uint32_t again = gl::takeListName(20);
    EXPECT_EQ(again, red);
    gl::dropListName(again);
    EXPECT_EQ(gl::testing::recordedLists(), held - 2);
    EXPECT_EQ(drawn(20), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Lists called as a run draw what they draw called one by one, though the
// run leaves out a state command asking for what it last set: also where
// the state was set since by what the run does not follow (a driver's
// list, a pop of attributes), by a command setting part of the same
// material, or by the colour taken as the material; and though it leaves
// out whole a list of state called again with nothing handed on since.
TEST_F(GlCanvas, ListsCalledAsARunDrawWhatTheyDrawOneByOne) {
    auto line = [](int y) {
        glBegin(GL_LINES);
        glVertex2d(4, y + 0.5);
        glVertex2d(60, y + 0.5);
        glEnd();
    };
    auto face = [](int x) {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex2d(x, 8);
        glVertex2d(x + 12, 8);
        glVertex2d(x + 12, 56);
        glVertex2d(x, 56);
        glEnd();
    };
    // Drawn from client memory: the list keeps the vertices.
    auto arrays = [](std::vector<GLdouble> v, GLenum mode) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_DOUBLE, 0, v.data());
        glDrawArrays(mode, 0, static_cast<GLsizei>(v.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    };
    const GLfloat white[] = {1, 1, 1, 1}, red[] = {1, 0, 0, 1}, position[] = {0, 0, 1, 0};
    auto lit = [&](int x, GLenum face_, GLenum name, const GLfloat* value) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMaterialfv(face_, name, value);
        face(x);
        glDisable(GL_LIGHTING);
    };
    using Body = std::function<void()>;
    struct Case {
        const char* what;
        std::vector<Body> lists;
        bool skips;  // the run leaves something out
    } cases[] = {
        {"figures of one colour, width and switches",
         {[&] { gl::callList(50), line(4); }, [&] { gl::callList(50), line(12); }, [&] { gl::callList(50), line(20); },
          [&] {
              gl::callList(50);
              glEnable(GL_LINE_STIPPLE);
              line(28);
          },
          [&] { gl::callList(50), line(36); }},
         true},
        {"a driver's list between sets another colour",
         {[&] { glColor3f(1, 0, 0), line(4); },
          [&] {
              glPixelZoom(1, 1);
              glColor3f(0, 1, 0);
              glRecti(4, 30, 20, 40);
          },
          [&] { glColor3f(1, 0, 0), line(20); }},
         false},
        {"a pop puts an older width back",
         {[&] { glLineWidth(3), line(4); },
          [&] {
              glPushAttrib(GL_LINE_BIT);
              glLineWidth(1);
              line(20);
              glPopAttrib();
          },
          [&] { glLineWidth(1), line(40); }},
         false},
        {"a material of one face set between",
         {[&] { lit(4, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white); },
          [&] { lit(20, GL_FRONT, GL_DIFFUSE, red); },
          [&] { lit(36, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white); }},
         true},
        {"the colour taken as the material",
         {[&] {
              glColor3f(1, 0, 0);
              lit(4, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
          },
          [&] {
              glEnable(GL_COLOR_MATERIAL);  // the current colour, red, is the material now
              lit(20, GL_FRONT_AND_BACK, GL_SPECULAR, red);
              glDisable(GL_COLOR_MATERIAL);
          },
          [&] { lit(36, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white); }},
         true},
        {"a list of state called again after another list's colour",
         {[&] { gl::callList(50), line(4); }, [&] { gl::callList(51), line(12); }, [&] { gl::callList(50), line(20); }},
         true},
        // Each of its colours differs from the one before: only the list
        // left out whole skips anything.
        {"a list of state setting two colours, called again",
         {[&] { gl::callList(52), line(4); }, [&] { gl::callList(52), line(12); }},
         true},
        // Drawn together as one: lines and points each a run of their own,
        // ended by another colour and by the stipple.
        {"client-array lines and points of one colour, then another",
         {[&] { gl::callList(50), arrays({4, 4.5, 60, 4.5}, GL_LINES); },
          [&] { gl::callList(50), arrays({4, 12.5, 60, 12.5, 4, 20.5, 60, 16.5}, GL_LINES); },
          [&] { gl::callList(50), arrays({10.5, 26.5, 20.5, 28.5, 30.5, 30.5}, GL_POINTS); },
          [&] { gl::callList(50), arrays({4, 36.5, 60, 36.5}, GL_LINES); },
          [&] { gl::callList(51), arrays({4, 44.5, 60, 44.5}, GL_LINES); },
          [&] {
              glEnable(GL_LINE_STIPPLE);
              glLineStipple(2, 0x0F0F);
              arrays({4, 52.5, 60, 52.5, 4, 56.5, 60, 56.5}, GL_LINES);
              glDisable(GL_LINE_STIPPLE);
          },
          [&] { gl::callList(51), arrays({4, 60.5, 60, 60.5}, GL_LINES); }},
         true},
        // A line's odd vertex is not taken into the next list's line; a
        // strip is drawn as it stands between.
        {"an odd vertex and a strip among client-array lines",
         {[&] { arrays({4, 4.5, 60, 4.5, 30, 30}, GL_LINES); },
          [&] { arrays({4, 12.5, 60, 12.5}, GL_LINES); },
          [&] { arrays({4, 20.5, 30, 28.5, 60, 20.5}, GL_LINE_STRIP); },
          [&] { arrays({4, 40.5, 60, 40.5}, GL_LINES); }},
         false},
        // Its colour is left out the second time, not its rectangle: drawn
        // twice in exclusive or, it is gone again.
        {"a list that draws, called again",
         {[&] {
              glEnable(GL_COLOR_LOGIC_OP);
              glLogicOp(GL_XOR);
              gl::callList(53);
          },
          [&] { gl::callList(53); },
          [&] {
              glDisable(GL_COLOR_LOGIC_OP);
              line(20), line(40);
          }},
         true},
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    gl::newStateList(50, GL_COMPILE);
    glColor3f(0, 0.5f, 1);
    glLineWidth(1);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_LIGHTING);
    gl::endList();
    gl::newStateList(51, GL_COMPILE);
    glColor3f(1, 0.5f, 0);
    gl::endList();
    gl::newStateList(52, GL_COMPILE);
    glColor3f(1, 0, 0);
    glColor3f(0, 1, 0);
    gl::endList();
    gl::newList(53, GL_COMPILE);
    glColor3f(1, 0, 1);
    glRecti(4, 4, 20, 12);
    gl::endList();
    for (const Case& c : cases) {
        std::vector<int32_t> names;
        for (const Body& body : c.lists) {
            names.push_back(static_cast<int32_t>(60 + names.size()));
            gl::newList(static_cast<uint32_t>(names.back()), GL_COMPILE);
            body();
            gl::endList();
        }
        auto start = [] {
            glColor3f(1, 1, 1);
            glLineWidth(1);
            glDisable(GL_LINE_STIPPLE);
            glDisable(GL_COLOR_MATERIAL);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, std::array<GLfloat, 4>{0.8f, 0.8f, 0.8f, 1}.data());
            glClear(GL_COLOR_BUFFER_BIT);
        };
        start();
        for (const int32_t name : names) gl::callList(static_cast<uint32_t>(name));
        const std::vector<uint32_t> oneByOne = pixelsOf(picture());
        ASSERT_GT(litPixels(oneByOne), 100u) << c.what;
        start();
        const long skipped = gl::testing::runSkips();
        gl::callListRun(names.data(), static_cast<int>(names.size()));
        EXPECT_EQ(pixelsOf(picture()), oneByOne) << c.what;
        EXPECT_EQ(gl::testing::runSkips() > skipped, c.skips) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        gl::deleteLists(60, static_cast<int>(names.size()));
    }
    gl::deleteLists(50, 4);
}

// A run that draws its lists' client-array lines at once gives the
// program's own arrays back as they were: which are enabled, the vertex
// pointer and the buffer bound.
TEST_F(GlCanvas, ARunDrawingClientArrayLinesLeavesTheProgramsArraysAsTheyWere) {
    auto genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(wglGetProcAddress("glGenBuffers"));
    auto bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(wglGetProcAddress("glBindBuffer"));
    auto deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(wglGetProcAddress("glDeleteBuffers"));
    ASSERT_TRUE(genBuffers && bindBuffer && deleteBuffers);
    std::vector<int32_t> names;
    for (int y = 4; y < 60; y += 8) {
        names.push_back(70 + static_cast<int32_t>(names.size()));
        const GLdouble v[] = {4, y + 0.5, 60, y + 0.5};
        gl::newList(static_cast<uint32_t>(names.back()), GL_COMPILE);
        glColor3f(0, 1, 0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_DOUBLE, 0, v);
        glDrawArrays(GL_LINES, 0, 2);
        glDisableClientState(GL_VERTEX_ARRAY);
        gl::endList();
    }
    glClear(GL_COLOR_BUFFER_BIT);
    for (const int32_t name : names) gl::callList(static_cast<uint32_t>(name));
    const std::vector<uint32_t> oneByOne = pixelsOf(picture());
    ASSERT_GT(litPixels(oneByOne), 100u);

    static const GLfloat mine[9] = {};
    GLuint buffer = 0;
    genBuffers(1, &buffer);
    glVertexPointer(3, GL_FLOAT, 12, mine);
    glEnableClientState(GL_NORMAL_ARRAY);
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::callListRun(names.data(), static_cast<int>(names.size()));
    EXPECT_EQ(pixelsOf(picture()), oneByOne);
    EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), GL_TRUE);
    GLint size = 0, type = 0, stride = 0, vertexBuffer = -1, bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
    glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &type);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
    glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &vertexBuffer);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(type, GL_FLOAT);
    EXPECT_EQ(stride, 12);
    EXPECT_EQ(vertexBuffer, 0);
    EXPECT_EQ(bound, static_cast<GLint>(buffer));
    EXPECT_EQ(pointer, static_cast<const void*>(mine));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    bindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    deleteBuffers(1, &buffer);
    gl::deleteLists(70, static_cast<int>(names.size()));
}

}  // namespace
}  // namespace kvgltest
