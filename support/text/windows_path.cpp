/*
 * Answers Windows path questions over the stored UTF-16 text without normalising it. layout_of
 * splits the text into a root name, a root-directory flag and name ranges; filename, parent_path
 * and operator== read that layout. The has_ queries and operator/= scan the text directly with
 * root_name_length and is_path_separator. Every query recomputes from text_, so the object holds
 * nothing but the string.
 */
#include "support/text/windows_path.hpp"

#include <cstddef>
#include <vector>

namespace kandrel::text {
namespace {

bool is_path_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Where a path's parts lie: its root name [0, root_name), its root directory (one separator at
// root_name), and each name of its relative part as [first, last).
struct PathLayout {
    struct Name {
        std::size_t first;
        std::size_t last;
    };
    std::size_t root_name{0};
    bool root_directory{false};
    std::vector<Name> names;
};

// Only a drive, "C:": the C++ runtime of this toolchain takes "\\server\share" for a root
// directory and two names, and the program keeps to its answers.
std::size_t root_name_length(std::wstring_view text) {
    // Any character followed by ':' counts as a root name, so "C:" gives 2 and "\\server" gives 0.
    return text.size() >= 2 && text[1] == L':' ? 2 : 0;
}

PathLayout layout_of(std::wstring_view text) {
    PathLayout layout;
    layout.root_name = root_name_length(text);
    std::size_t at = layout.root_name;
    // Only the first separator after the root name is the root directory; the loop below skips any
    // that follow it.
    layout.root_directory = at < text.size() && is_path_separator(text[at]);
    while (at < text.size() && is_path_separator(text[at])) {
        ++at;
    }
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && !is_path_separator(text[end])) {
            ++end;
        }
        layout.names.push_back({at, end});
        at = end;
        while (at < text.size() && is_path_separator(text[at])) {
            ++at;
        }
        // A trailing separator yields a final empty name: "C:\a\\b\" gives names "a" [3,4), "b"
        // [6,7) and "" [8,8).
        if (at == text.size() && end < at) {
            layout.names.push_back({at, at});  // after a trailing separator
        }
    }
    return layout;
}

}  // namespace

bool WindowsPath::has_root_name() const noexcept {
    return root_name_length(text_) > 0;
}

bool WindowsPath::has_root_directory() const noexcept {
    const std::size_t root = root_name_length(text_);
    return root < text_.size() && is_path_separator(text_[root]);
}

bool WindowsPath::has_relative_path() const noexcept {
    std::size_t at = root_name_length(text_);
    while (at < text_.size() && is_path_separator(text_[at])) {
        ++at;
    }
    return at < text_.size();
}

bool WindowsPath::is_absolute() const noexcept {
    return has_root_name() && has_root_directory();
}

WindowsPath WindowsPath::filename() const {
    const PathLayout layout = layout_of(text_);
    // A root alone or empty text has no names, so the filename is empty.
    if (layout.names.empty()) {
        return {};
    }
    const PathLayout::Name last = layout.names.back();
    return text_.substr(last.first, last.last - last.first);
}

WindowsPath WindowsPath::parent_path() const {
    const PathLayout layout = layout_of(text_);
    if (layout.names.empty()) {
        return *this;
    }
    // Up to the end of the part before the last name: a name, the root directory or root name.
    if (layout.names.size() >= 2) {
        // The result ends at the name before the last, so the separators between them are dropped:
        // "C:\a\b" gives "C:\a", and "a\b\" gives "a\b".
        return text_.substr(0, layout.names[layout.names.size() - 2].last);
    }
    if (layout.root_directory) {
        // One name under a root directory: "C:\a" gives "C:\".
        return text_.substr(0, layout.root_name + 1);
    }
    // One relative name: "C:a" gives "C:", and "a" gives an empty path.
    return text_.substr(0, layout.root_name);
}

WindowsPath& WindowsPath::operator/=(const WindowsPath& next) {
    const std::size_t own_root = root_name_length(text_);
    const std::size_t next_root = root_name_length(next.text_);
    // Root names compare as written, so "c:" against "C:" counts as another root name and replaces
    // this path.
    if (next.is_absolute() ||
        (next_root > 0 && std::wstring_view{next.text_}.substr(0, next_root) !=
                              std::wstring_view{text_}.substr(0, own_root))) {
        return *this = next;
    }
    if (next.has_root_directory()) {
        // Keeps only this path's root name; the append below adds next's root directory and names.
        text_.resize(own_root);
    } else if (!filename().empty()) {
        text_ += L'\\';
    }
    // By now next's root name is either absent or equal to this path's, so it is skipped: "C:\a"
    // with "C:b" gives "C:\a\b".
    text_.append(next.text_, next_root);
    return *this;
}

bool operator==(const WindowsPath& a, const WindowsPath& b) {
    // Identical text is equal without building either layout.
    if (a.text_ == b.text_) {
        return true;
    }
    const std::wstring_view left{a.text_};
    const std::wstring_view right{b.text_};
    const PathLayout first = layout_of(left);
    const PathLayout second = layout_of(right);
    if (left.substr(0, first.root_name) != right.substr(0, second.root_name) ||
        first.root_directory != second.root_directory ||
        first.names.size() != second.names.size()) {
        return false;
    }
    for (std::size_t i = 0; i < first.names.size(); ++i) {
        const auto [a_first, a_last] = first.names[i];
        const auto [b_first, b_last] = second.names[i];
        // Names compare case-sensitively, UTF-16 unit by unit.
        if (left.substr(a_first, a_last - a_first) != right.substr(b_first, b_last - b_first)) {
            return false;
        }
    }
    return true;
}

}  // namespace kandrel::text
