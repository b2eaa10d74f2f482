#pragma once

#include <string>
#include <string_view>

namespace kandrel::single_instance {

// What instances of one application find each other by. Other starts see these names, so they
// never change between versions.
struct InstanceNames {
    std::string mutex;         // "<identifier>-sim"
    std::string window_class;  // "<identifier>-sic"
    std::string window_title;  // "<identifier>-siw"

    friend bool operator==(const InstanceNames&, const InstanceNames&) = default;
};

// The names from the application identifier alone.
[[nodiscard]] InstanceNames instance_names(std::string_view identifier);

}  // namespace kandrel::single_instance
