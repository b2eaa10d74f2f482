#pragma once

#include <string_view>

namespace kandrel::context {

// The application's identity, fixed at build time.
inline constexpr std::string_view product_name = "Kandrel";
inline constexpr std::string_view version_text = "1.0.0";
inline constexpr std::string_view identifier = "com.quellmark.palvery.desktop";
inline constexpr std::string_view authors = "Quellmark LLC";
inline constexpr std::string_view description = "Tolvane - Social Media AI (Quellmark)";
inline constexpr std::string_view package_name = "tolvane-desktop";

}  // namespace kandrel::context
