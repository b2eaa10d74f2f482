#pragma once

#include <optional>
#include <vector>

#include "context/window/color.hpp"

namespace kandrel::window {

// Background effects a window may ask of the system, in the order of their JSON names.
enum class Effect {
    AppearanceBased,
    Light,
    Dark,
    MediumLight,
    UltraDark,
    Titlebar,
    Selection,
    Menu,
    Popover,
    Sidebar,
    HeaderView,
    Sheet,
    WindowBackground,
    HudWindow,
    FullScreenUi,
    Tooltip,
    ContentBackground,
    UnderWindowBackground,
    UnderPageBackground,
    Mica,
    MicaDark,
    MicaLight,
    Tabbed,
    TabbedDark,
    TabbedLight,
    Blur,
    Acrylic,
};

enum class EffectState { FollowsWindowActiveState, Active, Inactive };

struct WindowEffects {
    std::vector<Effect> effects{};
    std::optional<EffectState> state{};
    std::optional<double> radius{};
    std::optional<Color> color{};

    friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

}  // namespace kandrel::window
