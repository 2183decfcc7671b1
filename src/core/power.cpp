#include "power.hpp"

#include <string>

namespace tarvix {
namespace {

std::int32_t widen(bool b) {
    return b ? -1 : 0;
}

}  // namespace

std::span<const PowerAction> powerActions() {
    return kPowerActions;
}

const PowerAction* findPowerAction(std::string_view text) {
    for (const auto& a : kPowerActions)
        if (a.mode == text) return &a;
    return nullptr;
}

bool SuspendSystem(Platform& platform, std::int32_t& hibernate, bool& force, bool& disableWakeEvent) {
    return platform.setSuspendState(hibernate, widen(force), widen(disableWakeEvent)) != 0;
}

PowerOutcome performPowerAction(Platform& platform, std::string_view text) {
    const PowerAction* a = findPowerAction(text);
    if (!a) return PowerOutcome::NoSuchMode;
    if (a->suspend) {
        std::int32_t hibernate = a->hibernate;
        bool force = a->force;
        bool wake = a->disableWakeEvent;
        SuspendSystem(platform, hibernate, force, wake);
        return PowerOutcome::Performed;
    }
    return platform.startSystemTool(std::string(a->commandLine), a->windowState) ? PowerOutcome::Performed
                                                                                 : PowerOutcome::NotStarted;
}

}  // namespace tarvix
