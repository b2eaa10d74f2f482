#include "src/ipc/bridge/reply_conversion.hpp"

#include <utility>
#include <variant>

namespace kandrel::bridge {

ipc::PageCallReply to_ipc_reply(shell::PageCallReply reply) {
    if (auto* ok = std::get_if<shell::ReplyJson>(&reply)) {
        return ipc::ReplyJson{std::move(ok->json)};
    }
    if (auto* bytes = std::get_if<shell::ReplyBytes>(&reply)) {
        return ipc::ReplyBytes{std::move(bytes->bytes)};
    }
    return ipc::ReplyError{json::Value(std::get<shell::ReplyError>(reply).value)};
}

shell::PageCallReply to_shell_reply(ipc::PageCallReply reply) {
    if (auto* ok = std::get_if<ipc::ReplyJson>(&reply)) {
        return shell::ReplyJson{std::move(ok->json)};
    }
    if (auto* bytes = std::get_if<ipc::ReplyBytes>(&reply)) {
        return shell::ReplyBytes{std::move(bytes->bytes)};
    }
    return shell::ReplyError{nlohmann::json(std::get<ipc::ReplyError>(reply).value)};
}

shell::CallBody to_shell_body(ipc::CallBody body) {
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body)) {
        return std::move(*bytes);
    }
    return nlohmann::json(std::get<json::Value>(body));
}

}  // namespace kandrel::bridge
