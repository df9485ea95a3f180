// Shared fixture of the renderer tests: a 64 x 64 GL canvas with a current
// context, the renderer installed in the window layer, the state lists taken,
// fresh renderer and window-layer state, the graphics entries replaced by the
// fakes, and a stand-in face drawer.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/facerepairhooks.h"
#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "graphics/generators.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/debugcapture.h"
#include "kvtest/glrecorder.h"
#include "kvtest/glwindow.h"
#include "kvtest/graphicsfakes.h"
#include "kvtest/streambuilder.h"
#include "window/gllight.h"
#include "window/glservices.h"
#include "window/glstate.h"
#include "window/tables.h"

namespace rendertest {

using kvtest::GlRecorder;
using kvtest::GlRecording;
using kvtest::GraphicsFakes;
using kvtest::StreamBuilder;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Stand-in for the face drawer: draws each face (25, 26, 65; point kind 8)
// of the run as one polygon and counts the faces it was handed.
inline int facesDrawn = 0;
inline int32_t drawFaceRun(const void* stream, int32_t words, int32_t* consumed) {
    int32_t pos = 0;
    while (pos < words) {
        int32_t head[2], kind[2];
        std::memcpy(head, static_cast<const char*>(stream) + pos * 8, 8);
        const int32_t code = head[0] > 10000 ? head[0] - 10000 : head[0];
        if ((code != 25 && code != 26 && code != 65) || pos + 1 + head[1] > words) break;
        std::memcpy(kind, static_cast<const char*>(stream) + (pos + 1) * 8, 8);
        const int stride = head[0] > 10000 ? 2 : 3;
        ajOpenBracket(GL_POLYGON);
        for (int32_t v = 0; v + stride <= kind[1]; v += stride) {
            double p[3] = {0, 0, 0};
            std::memcpy(p, static_cast<const char*>(stream) + (pos + 2) * 8 + v * 8, stride * 8);
            glVertex3dv(p);
        }
        ajCloseBracket();
        ++facesDrawn;
        pos += head[1] + 1;
    }
    *consumed = pos;
    return 0;
}

class Renderer : public kvtest::GlCanvas {
protected:
    void SetUp() override {
        kvtest::GlCanvas::SetUp();
        m_adinit();
        ajwSetGlServices(nullptr);
        ajwResetGlState();
        ajwAttrState() = GlAttrState{};
        ajwRendererState() = RendererState{};
        ajResetState();
        mySetPixelSize(0.291015, 0.309896);
        GraphicsFakes::get().reset();
        GraphicsFakes::get().install();
        kv::graphics::setFaceRepairHooks(nullptr);
        facesDrawn = 0;
        ajStartRenderer();
        kv::graphics::setPlayerDrawHooks(nullptr);
        withFaceDrawer();
        ajwTakeStateLists();
        // Flat, unlit drawing unless a test asks for more.
        ajwGlWords().lightingOn = 0;
        azerr = 0;
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        GlRecorder::get().stop();
        GlRecorder::get().injectErrors({});
        setGraphicsServices(nullptr);
        kv::graphics::setLineDrawHooks(nullptr);
        kv::graphics::setPlayerDrawHooks(nullptr);
        kv::graphics::setFaceRepairHooks(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        agSetGenerators(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        ajwSetGlServices(nullptr);
        kvtest::GlCanvas::TearDown();
    }

    // The fakes with the stand-in face drawer (again, after a test changed them).
    void withFaceDrawer() {
        kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
        s.ajdpln = drawFaceRun;
        s.ajdplv = drawFaceRun;
        kv::graphics::setPlayerDrawHooks(&s);
    }

    struct Played {
        int32_t status;
        int32_t flags;
    };
    static Played play(const StreamBuilder& s, int32_t flags = -7) {
        const int32_t status = ajdcrt(s.data(), s.size(), &flags);
        return {status, flags};
    }

    static GraphicsFakes& fakes() { return GraphicsFakes::get(); }
    static AjRenderer& state() { return *ajState(); }
    static GlAttrState& draw() { return ajwAttrState(); }
    static int32_t stateList(int k) { return ajwGetStateList(k + 1); }
    static std::string call(const char* name, int32_t list) { return std::string(name) + "(" + std::to_string(list) + ")"; }
};

}  // namespace rendertest
