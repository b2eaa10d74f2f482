#include "src/shell/builtin_plugins.hpp"

namespace kandrel::shell {

std::vector<std::unique_ptr<Plugin>> make_builtin_plugins() {
    return {};
}

}  // namespace kandrel::shell
