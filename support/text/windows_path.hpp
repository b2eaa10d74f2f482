#pragma once
// A Windows file system path in its native UTF-16 form, with the few operations the program
// needs, answering as the toolchain's std::filesystem::path does on Windows: "C:" is a root name,
// '\' and '/' both separate, a trailing separator leaves an empty last name. The Windows
// program uses it in place of std::filesystem::path, whose conversions bring the C++ runtime's
// whole locale machinery along.

#include <string>
#include <string_view>
#include <utility>

namespace kandrel::text {

class WindowsPath {
  public:
    using value_type = wchar_t;
    using string_type = std::wstring;

    WindowsPath() = default;
    // Implicit, as a standard path is made from its text.
    WindowsPath(std::wstring text) : text_{std::move(text)} {}
    WindowsPath(const wchar_t* text) : text_{text} {}

    [[nodiscard]] const std::wstring& native() const noexcept { return text_; }
    [[nodiscard]] const wchar_t* c_str() const noexcept { return text_.c_str(); }
    [[nodiscard]] bool empty() const noexcept { return text_.empty(); }

    [[nodiscard]] bool has_root_name() const noexcept;
    [[nodiscard]] bool has_root_directory() const noexcept;
    [[nodiscard]] bool has_relative_path() const noexcept;
    // A root name and a root directory: "C:\x"; "\x", "C:x" and "\\server\share" are not.
    [[nodiscard]] bool is_absolute() const noexcept;

    // The last name, empty after a trailing separator or for a root alone.
    [[nodiscard]] WindowsPath filename() const;
    // Everything before the last name; the path itself when it has no relative part.
    [[nodiscard]] WindowsPath parent_path() const;

    // `next` in this path: an absolute one (or one of another root name) replaces it, one with
    // a root directory keeps only this path's root name, anything else follows a separator.
    WindowsPath& operator/=(const WindowsPath& next);
    WindowsPath& operator+=(std::wstring_view tail) {
        text_ += tail;
        return *this;
    }
    friend WindowsPath operator/(WindowsPath path, const WindowsPath& next) {
        path /= next;
        return path;
    }

    // Name by name: "C:\a\\b" equals "C:/a/b"; root names compare as they are written.
    friend bool operator==(const WindowsPath& a, const WindowsPath& b);

  private:
    std::wstring text_;
};

}  // namespace kandrel::text
