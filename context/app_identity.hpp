#pragma once

#include <string_view>

namespace kandrel::context {

namespace identity_texts {
// Each text is one array, so every reader refers to the same characters: two equal string
// literals need not be one object (under AddressSanitizer they are not).
inline constexpr char product_name[] = "Kandrel";
inline constexpr char version_text[] = "1.0.0";
inline constexpr char identifier[] = "com.quellmark.palvery.desktop";
inline constexpr char authors[] = "Quellmark LLC";
inline constexpr char description[] = "Tolvane - Social Media AI (Quellmark)";
inline constexpr char package_name[] = "tolvane-desktop";
}  // namespace identity_texts

// The application's identity, fixed at build time.
inline constexpr std::string_view product_name = identity_texts::product_name;
inline constexpr std::string_view version_text = identity_texts::version_text;
inline constexpr std::string_view identifier = identity_texts::identifier;
inline constexpr std::string_view authors = identity_texts::authors;
inline constexpr std::string_view description = identity_texts::description;
inline constexpr std::string_view package_name = identity_texts::package_name;

}  // namespace kandrel::context
