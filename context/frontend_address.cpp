#include "context/frontend_address.hpp"

#ifndef KANDREL_FRONTEND_HOST
#error "KANDREL_FRONTEND_HOST must name the maker's web host"
#endif

namespace kandrel::context {

namespace {
constexpr std::string_view text = "https://" KANDREL_FRONTEND_HOST "/?app=palvery";
}  // namespace

std::string_view frontend_address_text() {
    return text;
}

}  // namespace kandrel::context
