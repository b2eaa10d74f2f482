// The program as the page tests run it: the real shell on the Chromium platform with the seams
// of PageTestPlatform, and one application command that the product lacks,
// "kandrel_test_reply", which answers a JSON object or bytes of the size its payload asks for
// ({"kind": "json" | "bytes", "size": n}). No granted command answers anything larger than a
// boolean, so without it the channel road of large replies could not be seen from a page.
// Application commands from the frontend pass the permission gate (the authority does not
// guard them), so it is reached like any page call.
//
// With KANDREL_TEST_ADMIT_LISTEN=1 it also grants the frontend's page in `main` the command
// "plugin:event|listen", which no grant of the product admits, so that a page can hear host
// events through the page API; "kandrel_test_focus" then gives the window the focus, as the
// user would.
//
// The start-up is run_kandrel's, with that command handler set on the builder.
// The road log goes to the file that KANDREL_TEST_ROAD_LOG names.

#include <cstdlib>
#include <memory>
#include <string_view>
#include <variant>

#include "context/permissions/command_grant.hpp"
#include "src/app/run_kandrel.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/builder.hpp"
#include "support/fatal/process_main.hpp"
#include "tests/backends/chromium/page_test_platform.hpp"

namespace kandrel {
namespace {

constexpr std::string_view reply_command = "kandrel_test_reply";
// Large enough for every threshold of the reply roads, small enough to stay quick.
constexpr std::size_t largest_reply = std::size_t{1} << 20;

constexpr std::string_view focus_command = "kandrel_test_focus";

bool admits_listen() {
    const char* admit = std::getenv("KANDREL_TEST_ADMIT_LISTEN");
    return admit != nullptr && std::string_view{admit} == "1";
}

void grant_listen(context::AppContext& context) {
    auto main_window = wildcard::compile_label_pattern("main");
    if (!main_window) {
        return;
    }
    context.permissions.allowed["plugin:event|listen"].push_back(permissions::CommandGrant{
        .origin = permissions::LocalOrigin{},
        .window_patterns = {*main_window},
        .webview_patterns = {},
        .scope_id = std::nullopt,
    });
}

bool answer_test_command(const shell::AppHandle& app, shell::CommandCall& call) {
    if (call.command == focus_command && admits_listen()) {
        auto window = app.find_webview_window("main");
        if (window) {
            (void)window->set_focus();
        }
        (void)call.reply.answer(shell::ReplyJson{"null"});
        return true;
    }
    if (call.command != reply_command) {
        return false;
    }
    const auto* payload = std::get_if<0>(&call.body);
    const auto bad = [&] {
        (void)call.reply.answer(
            shell::reply_error("kandrel_test_reply wants {\"kind\": \"json\" or \"bytes\", "
                               "\"size\": a number up to 1 MiB}"));
        return true;
    };
    if (payload == nullptr || !payload->is_object()) {
        return bad();
    }
    const auto kind = payload->find("kind");
    const auto size = payload->find("size");
    if (kind == payload->end() || !kind->is_string() || size == payload->end() ||
        !size->is_number_unsigned() || size->get<std::size_t>() > largest_reply) {
        return bad();
    }
    const auto bytes = size->get<std::size_t>();
    constexpr std::string_view frame = R"({"pad":""})";
    if (*kind == "json" && bytes >= frame.size()) {
        (void)call.reply.answer(
            shell::ReplyJson{R"({"pad":")" + std::string(bytes - frame.size(), 'x') + R"("})"});
        return true;
    }
    if (*kind == "bytes") {
        std::vector<std::uint8_t> data(bytes);
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<std::uint8_t>(i % 256);
        }
        (void)call.reply.answer(shell::ReplyBytes{std::move(data)});
        return true;
    }
    return bad();
}

void main() {
    const char* log_path = std::getenv("KANDREL_TEST_ROAD_LOG");
    app::run_kandrel(
        std::make_shared<chromium::testing::PageTestPlatform>(
            std::make_shared<chromium::testing::RoadLog>(log_path != nullptr ? log_path
                                                                             : "/dev/null")),
        [](shell::ShellBuilder& builder) { builder.set_command_handler(&answer_test_command); },
        [](context::AppContext& context) {
            if (admits_listen()) {
                grant_listen(context);
            }
        });
}

}  // namespace
}  // namespace kandrel

int main() {
    return kandrel::fatal::run_process_main(&kandrel::main);
}
