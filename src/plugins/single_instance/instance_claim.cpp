#include "src/plugins/single_instance/instance_claim.hpp"

#include <string>
#include <utility>

#include "src/plugins/single_instance/handover_message.hpp"

namespace kandrel::single_instance {

InstanceRole claim_instance(platform::Services& services, const InstanceNames& names,
                            platform::HandoverReceiver receiver) {
    auto created = services.create_named_mutex(names.mutex);
    if (created && created->already_existed) {
        const auto target = services.find_handover_window(names.window_class, names.window_title);
        if (!target) {
            if (auto refusal = services.lone_start_refusal()) {
                return LoneStartRefused{std::move(*refusal)};
            }
            return IndependentInstance{};
        }
        // An unreadable working directory is handed over as the empty text.
        const std::string working_directory = services.current_directory().value_or(std::string{});
        const std::vector<std::string> arguments = services.arguments();
        const auto payload = build_handover_payload(working_directory, arguments);
        services.send_handover(*target, handover_tag, payload, handover_send_timeout);
        return HandedOver{};
    }
    // Any other outcome, a refused mutex included, makes this the first instance; a hand-over
    // window the system refuses only means that later starts will not find this one.
    FirstInstance first;
    if (created) {
        first.mutex = std::move(created->mutex);
    }
    auto window = services.create_handover_window(names.window_class, names.window_title,
                                                  std::move(receiver));
    if (window) {
        first.window = std::move(*window);
    }
    return first;
}

}  // namespace kandrel::single_instance
