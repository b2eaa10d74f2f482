/*
 * Joins the caller's description with the standard library's generic message for an errno value,
 * e.g. ENOENT gives "cannot open x: No such file or directory".
 */
#include "src/backends/linux/system_error_text.hpp"

#include <system_error>

namespace kandrel::linux_platform {

std::string system_error_text(std::string_view what, int errno_value) {
    std::string text{what};
    text += ": ";
    text += std::generic_category().message(errno_value);
    return text;
}

}  // namespace kandrel::linux_platform
