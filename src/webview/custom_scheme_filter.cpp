#include "src/webview/custom_scheme_filter.hpp"

namespace kandrel::webview {

std::string custom_scheme_filter(std::string_view scheme, bool https_scheme) {
    std::string filter{https_scheme ? "https" : "http"};
    filter += "://";
    filter += scheme;
    filter += ".*";
    return filter;
}

}  // namespace kandrel::webview
