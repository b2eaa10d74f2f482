#include "context/window/app_url.hpp"

#include <string_view>
#include <type_traits>

namespace kandrel::window {

namespace {
// The app's entry page stands for the frontend address itself, so its query survives.
constexpr std::string_view entry_page = "index.html";
}  // namespace

std::expected<url::Url, url::ParseError> resolve_app_url(const ContentAddress& address,
                                                         const url::Url& frontend) {
    return std::visit(
        [&](const auto& kind) -> std::expected<url::Url, url::ParseError> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, AppPath>) {
                if (kind.path == entry_page) {
                    return frontend;
                }
                return url::parse(kind.path, &frontend);
            } else {
                return kind.address;
            }
        },
        address);
}

}  // namespace kandrel::window
