// Pieces of the tests that open sub-windows as shipped: a copy of the
// shipped window database as the toolkit's window database, and what the
// headless idle handler does while a dialog waits for input (the next
// scripted step, a message box answered with OK and its text kept).
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/fonts.h"
#include "forms/plainfigures.h"
#include "forms/pool.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/tempdir.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "kvui/window.h"

namespace kvtest {

// Call open under ASSERT_NO_FATAL_FAILURE: it stops at the first refusal.
struct ShippedWindows {
    int32_t master = 0, work = 0, database = 0;

    void open(const TempDir& dir, const char* shipped)
    {
        const std::string copy = dir.file("CONFIG.KLV");
        std::filesystem::copy_file(shipped, copy);
        ASSERT_EQ(m_aicopn(copy.c_str(), "I", "INTO", &master), 0);
        ASSERT_EQ(m_aicopn(dir.file("CONFIGWK.TMP").c_str(), "OI", "TO", &work), 0);
        ASSERT_EQ(m_a4init(&database, master, work), 0);
        ASSERT_EQ(m_a4open(0), 0);
        bxSetWindowDatabase(database);
        bxUsePlainPictureRecords();
    }
    // Drops the pool and fonts made from it, then the database unsaved.
    void close()
    {
        bxResetWindowPool();
        bxResetFonts();
        bxSetWindowDatabase(0);
        if (database) {
            m_a4svcb(database);
            m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(database);
        }
        if (master) m_aiccls0(master);
        if (work) m_aiccls0(work);
    }
};

using ScriptedSteps = std::deque<std::function<void()>>;

// Gives the first of the steps; false when none is left.
inline bool runNextStep(ScriptedSteps& steps)
{
    if (steps.empty()) return false;
    auto step = steps.front();
    steps.pop_front();
    step();
    return true;
}

// Answers the first message box not yet answered with OK, its text added to
// boxes; false when none is shown.
inline bool answerMessageBox(std::vector<std::string>& boxes)
{
    for (const auto& w : kvui::headless::listWindows()) {
        if (w.className != "KvMessageBox" || w.text == "answered") continue;
        std::string shown;
        for (const auto& c : kvui::headless::listWindows())
            if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
        boxes.push_back(shown);
        kvui::setWindowText(w.hwnd, "answered");
        kvui::postMessage(w.hwnd, kvui::WM_COMMAND, kvui::IDOK, 0);
        return true;
    }
    return false;
}

}  // namespace kvtest
