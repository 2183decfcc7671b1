// The program's three windows and the one list of them; every table kept per
// window is sized and walked by it.
#pragma once

#include <array>
#include <cstddef>

namespace tarvix {

enum class WindowId { Start, Main, About };

inline constexpr auto kWindowIds = std::to_array({WindowId::Start, WindowId::Main, WindowId::About});
inline constexpr std::size_t kWindowCount = kWindowIds.size();

// The window's place in kWindowIds and in every table indexed like it.
constexpr std::size_t indexOf(WindowId id) {
    return static_cast<std::size_t>(id);
}

static_assert([] {
    for (std::size_t i = 0; i < kWindowCount; ++i)
        if (indexOf(kWindowIds[i]) != i) return false;
    return true;
}());

}  // namespace tarvix
