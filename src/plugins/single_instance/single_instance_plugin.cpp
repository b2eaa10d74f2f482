#include "src/plugins/single_instance/single_instance_plugin.hpp"

#include <utility>

#include "context/app_context.hpp"
#include "src/plugins/single_instance/handover_message.hpp"
#include "src/plugins/single_instance/instance_claim.hpp"
#include "src/plugins/single_instance/instance_names.hpp"
#include "support/fatal/process_main.hpp"
#include "support/fatal/standard_error.hpp"

namespace kandrel::single_instance {

namespace {

// The hand-over window's side: it owns the application handle and the callback until the
// window is destroyed.
platform::HandoverReceiver make_receiver(shell::AppHandle app, SecondInstanceCallback callback) {
    auto shared = std::make_shared<SecondInstanceCallback>(std::move(callback));
    return [app = std::move(app), shared = std::move(shared)](std::uint64_t tag,
                                                              std::span<const std::uint8_t> bytes) {
        auto request = read_handover_message(tag, bytes);
        if (!request || !*shared) {
            return;
        }
        // The platform delivers on the event-loop thread, where this runs at once; should a
        // backend deliver elsewhere, the callback still runs on the loop.
        (void)app.run_on_loop([app, shared, request = std::move(*request)]() mutable {
            (*shared)(app, std::move(request.arguments), std::move(request.working_directory));
        });
    };
}

class SingleInstancePlugin final : public shell::Plugin {
  public:
    explicit SingleInstancePlugin(SecondInstanceCallback callback)
        : Plugin{shell::PluginName::make("single-instance").value()},
          callback_{std::move(callback)} {}

    std::expected<void, std::string> setup(const shell::AppHandle& app) override {
        const InstanceNames names = instance_names(app.context().configuration.identifier);
        InstanceRole role =
            claim_instance(app.services(), names, make_receiver(app, std::move(callback_)));
        callback_ = nullptr;
        if (auto* first = std::get_if<FirstInstance>(&role)) {
            first_ = std::move(*first);
        } else if (std::holds_alternative<HandedOver>(role)) {
            // No window or web view exists yet; the running instance takes it from here.
            app.end_process(0);
        } else if (auto* refused = std::get_if<LoneStartRefused>(&role)) {
            // Ending quietly would look like a hand-over to whoever started us.
            fatal::write_standard_error(
                "Cannot hand over to the running instance: " + refused->reason + "\n");
            app.end_process(fatal::fatal_exit_code);
        }
        return {};
    }

    void on_app_event(const shell::AppHandle&, const shell::AppEvent& event) override {
        if (!std::holds_alternative<shell::Exit>(event)) {
            return;
        }
        // The mutex first: a start from now on becomes a first instance of its own.
        first_.mutex.reset();
        first_.window.reset();
    }

  private:
    SecondInstanceCallback callback_;
    FirstInstance first_;
};

}  // namespace

std::unique_ptr<shell::Plugin> make_single_instance_plugin(SecondInstanceCallback callback) {
    return std::make_unique<SingleInstancePlugin>(std::move(callback));
}

}  // namespace kandrel::single_instance
