// A JWC file dropped on the main window is imported silently: the shell
// clears the importer's own switch for the call and sets it back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "jww/api.h"
#include "jww/frame.h"
#include "jww/start.h"
#include "kvtest/fresh.h"
#include "shell/files.h"
#include "shell/services.h"
#include "shell/shellhooks.h"

namespace {

// One entry per import call: the name, a space, then the JWC and JWW switches as they stood during
// the call.
std::vector<std::string> gImports;

class JwwDrop : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        gImports.clear();
        kv::shell::ShellDropHooks drops{};
        drops.droppedFileCount = [] { return int32_t{1}; };
        drops.droppedFile = [](int32_t, char* b, int32_t, int32_t* length) {
            // Copies eight bytes without a terminator; the length alone tells where the name ends.
            std::memcpy(b, "plan.jwc", 8);
            *length = 8;
            return int32_t{0};
        };
        drops.droppedFilesFree = [] {};
        kv::shell::setShellDropHooks(&drops);
        kv::lateTable<JwwApi>().install(nullptr);
        kv::jww::start();
        // Taken after the start, so the table keeps the importer's own functions, including the
        // switch getters, and only the import call is replaced.
        JwwApi api = kv::jww::api();
        api.bjcadi = [](const char* name, int32_t length) {
            // Start at -1, so a getter that wrote nothing would show up in the entry.
            int32_t jwc = -1, jww = -1;
            bjcInteractiveGet(&jwc);
            bjwInteractiveGet(&jww);
            gImports.push_back(std::string(name, static_cast<size_t>(length)) + " " + std::to_string(jwc) +
                               std::to_string(jww));
            return int32_t{0};
        };
        kv::lateTable<JwwApi>().install(&api);
    }
    void TearDown() override
    {
        setShellServices(nullptr);
        kv::lateTable<JwwApi>().install(nullptr);
        kvtest::Fresh::TearDown();
    }
};

TEST_F(JwwDrop, TheJwcSwitchIsOffForTheImportOnly)
{
    b1DropFiles();
    // The 0 is the JWC switch, off during the call, and the 1 is the JWW switch, left on.
    EXPECT_EQ(gImports, std::vector<std::string>{"plan.jwc 01"});
    int32_t on = 0;
    bjcInteractiveGet(&on);
    EXPECT_EQ(on, 1);
}

}  // namespace
