// Everything the toolkit keeps between calls, in one place: the message
// catalogue, picture library and index, guidance line, window pool and roots,
// the target and progress poll, the number pad, fonts, the windows it made,
// the script message sink, scroll-bar tracking and the capture buffer. Each
// file reaches its part through formsState(); the library's one reset
// (libreset.cpp) puts back what a run starts without.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "forms/fonts.h"
#include "forms/guidance.h"
#include "forms/images.h"
#include "forms/messages.h"
#include "forms/numpad.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "forms/target.h"
#include "kvui/gdi.h"
#include "kvui/window.h"

namespace kv::forms {

struct PictureIndex {
    int32_t database = 0;
    int32_t list = 0;     // the keyed list's id
    int32_t set = 0;
    int32_t listRecord = 0;
};

struct Tracking {
    int32_t part = 0;
    kvui::Hwnd timerWindow = nullptr;
    bool timerRunning = false;
    int32_t pressCoordinate = 0;
    int32_t pressPosition = 0;
    int32_t repeat = 0;
    int32_t motion = 0, buttonUp = 0;
};

inline constexpr size_t kFontDefinitionBytes = 80;

struct FormsState {
    MessageCatalog catalog;
    IkLibrary ik;
    GuideLine guideLine;
    struct {
        WindowPool pool;
        WindowRoots roots;
        int32_t windowDb = 0;
        bool loading = false;  // a load runs: the number being loaded is not in the recency list
    } pool;
    struct {
        BxTarget target;
        int32_t progressShown = 0;
    } target;
    PictureIndex pictures;
    bx::NumPadMachine pad;
    struct {
        std::array<std::array<char, kFontDefinitionBytes + 1>, kBxFonts> definitions{};
        std::array<kvui::HFONT, kBxFonts> handles{};
    } fonts;
    struct {
        std::array<kvui::Hwnd, kBxWindows> madeFrame{};
        int32_t refreshHeld = 0;
    } opening;
    std::function<void(std::string_view)> scriptSink;
    Tracking track;
    struct {
        int32_t window = 0;
        void* buffer = nullptr;
    } capture;
};

FormsState& formsState();

}  // namespace kv::forms
