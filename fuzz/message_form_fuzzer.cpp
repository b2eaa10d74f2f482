// The message-interface form of a page call: one JSON text as the page posts it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.hpp"
#include "src/ipc/message_form.hpp"
#include "support/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    auto message = ipc::parse_message_form(fuzz::as_text(data, size));
    if (!message) {
        fuzz::require(!message.error().empty());
        return 0;
    }
    auto document = url::parse("https://app.quellmark.example/?app=palvery");
    fuzz::require(document.has_value());
    const std::string cmd = message->cmd;
    const auto call = ipc::to_page_call(std::move(*message), std::move(*document));
    fuzz::require(call.call.cmd == cmd);
    return 0;
}
