// The point input on headless view windows: a small program store with the
// driver's programs, a scripted event queue for the view core's reader, the
// snap buffer made, and helpers that put records into it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "graphics/services.h"
#include "input/driver.h"
#include "input/pick.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "input/start.h"
#include "hlwa4/record.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/dispoverlay.h"
#include "view/toolkithooks.h"
#include "view/transform.h"

namespace inputtest {

// Element records (type 10) in a scratch database made current, so that
// every key from 2 (the kernel keeps 1) to last is one the pick accepts;
// false when the kernel hands out other ids.
inline bool elementRecords(kvtest::ScratchDatabases& dbs, int32_t last)
{
    dbs.open("elements");
    for (int32_t expected = 2; expected <= last; ++expected) {
        int32_t id = 0;
        if (m_a4cd(&id) != 0 || id != expected) return false;
    }
    return true;
}

inline int32_t hostFind(const char*, int32_t* index) { return *index = 7, 0; }
inline int32_t hostPush(int32_t) { return 0; }
inline void hostPull() {}
inline int32_t hostNext(int32_t*, int32_t*, void**, int32_t*) { return 3; }

class PointInput : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        const std::string source = dir_.file("store.src");
        {
            std::ofstream out(source);
            // The menus' program takes its turn before every command.
            out << "ACGCMD   MOPEN    1      \nACGCMD   MACT     3\nACGCMD   MPOS     9\nACGCMD   MSKIP    150\n"
                   "ACGCMD   MNOP     9999\n";
            out << "AQPN0    AQSNAP   1\nAQPN0    AQGUIDE  2\nAQPN0    AQSNAPFL 3\n"
                   "AQPNTA   AQCOORD  1\nAQPNTA   AQREDRAW 103\n"
                   "KLVMAIN  ZZEND    301\n";
        }
        ASSERT_EQ(actset(source.c_str(), -1), 0);
        // An empty queue answers a window message: the caller gets it at once.
        kvtest::ScriptedEvents::reset({151, 1300});
        ViewServices s{};
        kv::view::HostHooks host{};
        kvtest::ScriptedEvents::install(s);
        host.hostFind = hostFind;
        host.hostPush = hostPush;
        host.hostPull = hostPull;
        host.hostNext = hostNext;
        awSetViewServices(&s);
        kv::view::setHostHooks(&host);
        GraphicsServices g = graphicsServices();
        g.aqSnapStream = aqSnapBuffer;
        g.aqGrowSnapStream = aqSnapBufferGrow;
        setGraphicsServices(&g);
        ASSERT_EQ(aqSnapBufferInit(), 0);
        mySetButtonUpEvents(0);
        mySetMotionEvents(0);
    }
    void TearDown() override
    {
        aqSetInputServices(nullptr);
        setGraphicsServices(nullptr);
        ViewWindows::TearDown();
    }

    // The overlays (ids) the view windows show now.
    static int32_t shownOverlays()
    {
        std::set<int32_t> ids;
        for (const DisplayOverlayItem& item : kvview::overlayItems())
            if (item.window != 0) ids.insert(item.id);
        return static_cast<int32_t>(ids.size());
    }
    // The point input's XOR overlays drawn by the view core while window 1
    // is current, over a real view window 2 as well as window 1's slot.
    void drawOverlays()
    {
        kvview::overlayReset();
        ASSERT_EQ(open(2, 3, 1, 200, 100), 2);
        awCurWin = 1;
    }

    // Model point p in window n's view.
    static std::vector<double> view(int32_t n, const double* p)
    {
        std::vector<double> v(3);
        awModelToView(a7CurrentCoordSystem(), p, 1, n, v.data());
        return v;
    }

    // A record of the snap buffer for key with the hit primitive behind it,
    // then (when given) the whole primitive; a copy (model) inside it.
    static void record(int32_t key, int32_t code, const std::vector<double>& hit,
                       const std::vector<double>& whole = {}, const std::vector<double>& copy = {},
                       float priority = 0.0f)
    {
        std::vector<double> r(16, 0.0);
        r[0] = snapWord(kSnapRecordCode, 15 + static_cast<int32_t>(copy.size()) + static_cast<int32_t>(hit.size()));
        r[1] = snapWord(key, code);
        float pr[2] = {0.0f, priority};
        std::memcpy(&r[2], pr, 8);
        r[3] = snapWord(0, static_cast<int32_t>(copy.size()));
        r.insert(r.end(), copy.begin(), copy.end());
        r.insert(r.end(), hit.begin(), hit.end());
        r.insert(r.end(), whole.begin(), whole.end());
        SnapStream& b = *aqSnapBuffer();
        ASSERT_LE(b.length + static_cast<int32_t>(r.size()), b.capacity);
        std::memcpy(b.words + b.length, r.data(), sizeof(double) * r.size());
        b.length += static_cast<int32_t>(r.size());
    }
    static std::vector<double> segment(const std::vector<double>& a, const std::vector<double>& b)
    {
        return {snapWord(5, 6), a[0], a[1], a[2], b[0], b[1], b[2]};
    }

    kvtest::TempDir dir_;
};

}  // namespace inputtest
