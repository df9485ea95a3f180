// Choosing the backend of a run.
#include <cstdlib>
#include <cstring>
#include <optional>

#include "kvui/desktop.h"

namespace kvui::desktop {
namespace {

std::optional<Choice> named(std::string_view name) {
    if (name == "headless") return Choice::Headless;
    if (name == "desktop") return Choice::Desktop;
    return std::nullopt;
}

}  // namespace

Choice choose(int argc, const char* const* argv, std::string_view envBackend, std::string_view envDisplay,
              std::string_view envWayland) {
    constexpr std::string_view kOption = "--backend";
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        std::string_view a = argv[i];
        if (a.size() > kOption.size() && a.substr(0, kOption.size() + 1) == "--backend=") {
            if (auto c = named(a.substr(kOption.size() + 1))) return *c;
        } else if (a == kOption && i + 1 < argc && argv[i + 1]) {
            if (auto c = named(argv[i + 1])) return *c;
        }
    }
    if (auto c = named(envBackend)) return *c;
    return envDisplay.empty() && envWayland.empty() ? Choice::Headless : Choice::Desktop;
}

Choice choose(int argc, const char* const* argv) {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string_view(v ? v : "");
    };
    return choose(argc, argv, env("KLV_BACKEND"), env("DISPLAY"), env("WAYLAND_DISPLAY"));
}

}  // namespace kvui::desktop
