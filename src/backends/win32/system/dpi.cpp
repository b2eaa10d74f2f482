/*
 * Wraps the DPI functions, looking up each per-monitor entry point at run time and falling back to
 * system-wide values when it is missing or returns nothing usable. system_dpi reads the screen's
 * horizontal pixels per inch and gives default_dpi when even that fails.
 */
#include "src/backends/win32/system/dpi.hpp"

#include <cstdint>

#include "src/backends/win32/system/module_function.hpp"

namespace kandrel::win32 {

namespace {

UINT system_dpi() noexcept {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return default_dpi;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // A reading that is not positive falls back to default_dpi, so callers never get zero.
    return dpi > 0 ? static_cast<UINT>(dpi) : default_dpi;
}

}  // namespace

void declare_per_monitor_dpi_awareness() noexcept {
    using SetContextFn = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
    auto* set_context =
        loaded_module_function<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext");
    if (set_context == nullptr) {
        return;
    }
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE, without the macros' casts.
    const auto context = [](std::intptr_t value) {
        return reinterpret_cast<DPI_AWARENESS_CONTEXT>(value);
    };
    // If v2 is refused, v1 is tried; a failure of v1 as well is ignored.
    if (set_context(context(-4)) == FALSE) {
        set_context(context(-3));
    }
}

UINT dpi_for_window(HWND window) noexcept {
    using GetDpiFn = UINT WINAPI(HWND);
    if (auto* get_dpi = loaded_module_function<GetDpiFn>(L"user32.dll", "GetDpiForWindow")) {
        // A zero from GetDpiForWindow falls through to the system DPI.
        if (const UINT dpi = get_dpi(window); dpi != 0) {
            return dpi;
        }
    }
    return system_dpi();
}

UINT dpi_for_monitor(HMONITOR monitor) noexcept {
    // shcore is not loaded by default; it stays loaded once asked for, like any system DLL.
    using GetDpiFn = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);
    HMODULE shcore = GetModuleHandleW(L"shcore.dll");
    if (shcore == nullptr) {
        // The DLL is loaded from System32 only, so no other folder can supply it.
        shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    if (auto* get_dpi = module_function<GetDpiFn>(shcore, "GetDpiForMonitor")) {
        UINT x = 0;
        UINT y = 0;
        constexpr int effective_dpi = 0;  // MDT_EFFECTIVE_DPI
        // Only the horizontal value is used; on failure or zero, the system DPI is returned.
        if (SUCCEEDED(get_dpi(monitor, effective_dpi, &x, &y)) && x != 0) {
            return x;
        }
    }
    return system_dpi();
}

int system_metric_for_dpi(int index, UINT dpi) noexcept {
    using GetMetricFn = int WINAPI(int, UINT);
    if (auto* get_metric =
            loaded_module_function<GetMetricFn>(L"user32.dll", "GetSystemMetricsForDpi")) {
        // Without GetSystemMetricsForDpi, the metric is the system's value at its own DPI, and
        // `dpi` is ignored.
        return get_metric(index, dpi);
    }
    return GetSystemMetrics(index);
}

bool adjust_window_rect_for_dpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi) noexcept {
    using AdjustFn = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
    if (auto* adjust =
            loaded_module_function<AdjustFn>(L"user32.dll", "AdjustWindowRectExForDpi")) {
        // The third argument says that the window has no menu.
        return adjust(&rect, style, FALSE, ex_style, dpi) != FALSE;
    }
    return AdjustWindowRectEx(&rect, style, FALSE, ex_style) != FALSE;
}

}  // namespace kandrel::win32
