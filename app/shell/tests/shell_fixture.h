// Set-up of the shell tests: the configuration table, slots, captions and
// late-bound entries at their start values; messages the shell shows are
// recorded instead of shown.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edit/api.h"
#include "attributes/api.h"
#include "dxf/api.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "input/api.h"
#include "materials/api.h"
#include "shell/api.h"
#include "shell/captions.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/files.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "jww/api.h"
#include "layers/api.h"
#include "parts/api.h"
#include "sxf/api.h"

namespace kvshell_test {

struct Shown {
    std::string routine;
    int32_t number;
    int32_t value;
    bool operator==(const Shown&) const = default;
};

inline std::vector<Shown>& shownMessages()
{
    static std::vector<Shown> shown;
    return shown;
}

// The current folder for the life of a test (paths are made from it).
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path saved_;
};

// The provider tables the shell calls (imports, parts, materials, ...), back
// on their neutral defaults: the shell's tests bind no subsystem above it.
inline void resetProviderTables()
{
    kv::lateTable<DxfApi>().install(nullptr);
    kv::lateTable<JwwApi>().install(nullptr);
    kv::lateTable<SxfApi>().install(nullptr);
    kv::lateTable<PartsApi>().install(nullptr);
    kv::lateTable<AttributesApi>().install(nullptr);
    kv::lateTable<MaterialsApi>().install(nullptr);
    kv::lateTable<EditApi>().install(nullptr);
    kv::lateTable<InputApi>().install(nullptr);
    kv::lateTable<ShellApi>().install(nullptr);
    kv::lateTable<LayersApi>().install(nullptr);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        azerr = 0;
        m_adinit();
        b1ResetConfigTable();
        b1ResetSlots();
        b1ResetCaptions();
        b1ResetDriver();
        b1PendingFile() = PendingFile{};
        setShellServices(nullptr);
        kv::shell::resetShellHooks();
        resetProviderTables();
        shownMessages().clear();
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            shownMessages().push_back({routine, number, value});
        });
    }
    void TearDown() override
    {
        b1SetMessageSink(nullptr);
        setShellServices(nullptr);
        kv::shell::resetShellHooks();
        resetProviderTables();
    }
};

}  // namespace kvshell_test
