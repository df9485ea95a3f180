// Test helper: a recorder of OpenGL and GLU calls.
//
// A test program that links the object library kvtest_glrecorder defines the
// gl* and glu* entry points the program's code calls (C linkage), so every
// such call passes through here: while recording is on, its name and
// arguments are logged, client arrays are copied at draw time, and the call
// is forwarded to the system's library (dlsym RTLD_NEXT), so pictures are
// drawn as usual. Display-list names are logged as the program's list
// numbers of the current context (kvui::gl::sharedListName), or as "#name"
// when no number maps to them. glGetError is not logged; a test can make it
// answer codes of its choice first.
//
// A call's text is its name and arguments: enums by name (GL_LIGHTING),
// booleans as GL_TRUE / GL_FALSE, numbers as %g, stipple patterns as 0xFFFF,
// vectors flattened: "glColor4fv(1, 0, 0, 0.5)", "glLineStipple(6, 0x00FF)".
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

struct GlCall {
    std::string name;
    std::vector<double> args;  // as logged (list names as program numbers)
    std::string text;
    // Client arrays copied at a draw: "vertex", "normal", "colour",
    // "texcoord", "indices", each with its values in draw order.
    std::vector<std::pair<std::string, std::vector<double>>> arrays;
};

class GlRecorder {
public:
    static GlRecorder& get();

    void start();  // forgets what was logged and records from now on
    void stop();
    bool recording() const { return on_; }

    const std::vector<GlCall>& calls() const { return calls_; }
    // The texts of every call, or of the calls with one of the names.
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(std::initializer_list<std::string_view> names) const;
    int count(std::string_view name) const;
    // The whole log, one call a line (for failure messages).
    std::string log() const;

    // The next glGetError calls answer these codes, in order, before the system's.
    void injectErrors(std::vector<unsigned> codes);
    // Program list numbers to map list names back to, besides 1 to 512.
    void knowLists(uint32_t first, uint32_t count);

    // Used by the entry points.
    void add(GlCall call);
    bool takeInjectedError(unsigned* code);
    const std::vector<std::pair<uint32_t, uint32_t>>& knownLists() const { return known_; }

private:
    bool on_ = false;
    std::vector<GlCall> calls_;
    std::vector<unsigned> errors_;
    std::vector<std::pair<uint32_t, uint32_t>> known_;
};

// Records for the life of the scope.
class GlRecording {
public:
    GlRecording() { GlRecorder::get().start(); }
    ~GlRecording() { GlRecorder::get().stop(); }
    GlRecording(const GlRecording&) = delete;
    GlRecording& operator=(const GlRecording&) = delete;
    GlRecorder& operator*() const { return GlRecorder::get(); }
    GlRecorder* operator->() const { return &GlRecorder::get(); }
};

}  // namespace kvtest
