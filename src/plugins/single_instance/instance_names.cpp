#include "src/plugins/single_instance/instance_names.hpp"

namespace kandrel::single_instance {

InstanceNames instance_names(std::string_view identifier) {
    const std::string base{identifier};
    return InstanceNames{base + "-sim", base + "-sic", base + "-siw"};
}

}  // namespace kandrel::single_instance
