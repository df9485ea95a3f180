// Message boxes answered by the tests of key-in and file choice: each box
// shown is answered OK and its text kept.
#pragma once
#include <string>
#include <vector>

#include "kvui/headless.h"
#include "kvui/window.h"

namespace kvforms_test {

class BoxCatcher {
public:
    void start() {
        texts.clear();
        kvui::headless::setIdleHandler([this] { return answer(); });
    }
    void stop() { kvui::headless::setIdleHandler({}); }
    // Answers a box that is up; true when there was one.
    bool answer() {
        for (const auto& w : kvui::headless::listWindows()) {
            if (w.className != "KvMessageBox" || w.text == "answered") continue;
            std::string text;
            for (const auto& c : kvui::headless::listWindows())
                if (c.parent == w.hwnd && c.className == "KvMessageBoxText") text = c.text;
            texts.push_back(text);
            kvui::setWindowText(w.hwnd, "answered");
            kvui::postMessage(w.hwnd, kvui::WM_COMMAND, kvui::IDOK, 0);
            return true;
        }
        return false;
    }
    std::vector<std::string> texts;
};

}  // namespace kvforms_test
