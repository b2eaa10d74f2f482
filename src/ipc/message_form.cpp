#include "src/ipc/message_form.hpp"

#include <array>
#include <unordered_map>
#include <utility>

#include "src/ipc/http_headers.hpp"
#include "src/ipc/json_payload.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "support/json/document.hpp"
#include "support/json/error_texts.hpp"
#include "support/json/object_reader.hpp"
#include "support/text/ascii_case.hpp"

namespace kandrel::ipc {
namespace {

using json::ReadError;
using json::ValueRef;

// Walks an object's members in text order, as a record reader does: a known member seen again
// is a duplicate, each value is converted where it stands, and missing members are reported
// after the whole object. Unknown members are skipped.
template <std::size_t N>
class MemberWalk {
  public:
    MemberWalk(json::ObjectReader& object, const std::array<std::string_view, N>& names)
        : object_(object), names_(names) {}

    // Calls `read(field index, value)` for every known member, stopping at the first failure.
    template <class Read>
    std::expected<void, ReadError> each(Read&& read) {
        for (std::size_t i = 0; i < object_.size(); ++i) {
            const std::string_view key = object_.key(i);
            std::size_t field = 0;
            while (field < N && names_[field] != key) {
                ++field;
            }
            if (field == N) {
                continue;
            }
            if (seen_[field]) {
                return std::unexpected(object_.key_error(i, json::duplicate_field_text(key)));
            }
            seen_[field] = true;
            current_ = i;
            auto done = read(field, object_.value(i));
            if (!done) {
                return done;
            }
        }
        return {};
    }

    bool seen(std::size_t field) const { return seen_[field]; }
    // The member index of the value being read.
    std::size_t index() const { return current_; }
    ReadError missing(std::size_t field) const { return object_.missing_field(names_[field]); }

  private:
    json::ObjectReader& object_;
    const std::array<std::string_view, N>& names_;
    std::array<bool, N> seen_{};
    std::size_t current_ = 0;
};

constexpr std::array<std::string_view, 2> kOptionFields = {"headers", "customProtocolIpcBlocked"};

std::expected<std::vector<platform::HttpHeader>, ReadError> read_headers(ValueRef value) {
    auto object = json::ObjectReader::open(value, "a map");
    if (!object) {
        return std::unexpected(std::move(object.error()));
    }
    std::vector<platform::HttpHeader> headers;
    headers.reserve(object->size());
    // A name given again replaces the earlier value, as in a map; names compare without case.
    std::unordered_map<std::string, std::size_t> place_of;
    for (std::size_t i = 0; i < object->size(); ++i) {
        auto text = object->value(i).as_string();
        if (!text) {
            return std::unexpected(std::move(text.error()));
        }
        const std::string_view name = object->key(i);
        const auto [place, inserted] =
            place_of.emplace(text::ascii_lowercase(name), headers.size());
        if (inserted) {
            headers.push_back({std::string(name), std::string(*text)});
        } else {
            headers[place->second].value = *text;
        }
    }
    return headers;
}

std::expected<std::optional<MessageOptions>, ReadError> read_options(ValueRef value) {
    if (value.is_null()) {
        return std::optional<MessageOptions>();
    }
    auto object = json::ObjectReader::open(value, "struct Options");
    if (!object) {
        return std::unexpected(std::move(object.error()));
    }
    MessageOptions options;
    MemberWalk walk(*object, kOptionFields);
    auto read =
        walk.each([&options](std::size_t field, ValueRef member) -> std::expected<void, ReadError> {
            if (field == 0) {
                auto headers = read_headers(member);
                if (!headers) {
                    return std::unexpected(std::move(headers.error()));
                }
                options.headers = std::move(*headers);
                return {};
            }
            auto blocked = member.as_bool();
            if (!blocked) {
                return std::unexpected(std::move(blocked.error()));
            }
            options.custom_protocol_ipc_blocked = *blocked;
            return {};
        });
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    return std::optional<MessageOptions>(std::move(options));
}

enum Field : std::size_t { kCmd, kCallback, kError, kOptions, kPayload, kInvokeKey };
constexpr std::array<std::string_view, 6> kMessageFields = {
    "cmd", "callback", "error", "options", "payload", kInvokeKeyMember};

std::expected<void, ReadError> read_member(MessageCall& message, std::size_t field,
                                           ValueRef value) {
    switch (field) {
        case kCmd:
        case kInvokeKey: {
            auto text = value.as_string();
            if (!text) {
                return std::unexpected(std::move(text.error()));
            }
            (field == kCmd ? message.cmd : message.invoke_key) = *text;
            return {};
        }
        case kCallback:
        case kError: {
            auto number = value.as_integer<std::uint32_t>();
            if (!number) {
                return std::unexpected(std::move(number.error()));
            }
            (field == kCallback ? message.callback : message.error) = *number;
            return {};
        }
        case kOptions: {
            auto options = read_options(value);
            if (!options) {
                return std::unexpected(std::move(options.error()));
            }
            message.options = std::move(*options);
            return {};
        }
        default:
            // Taken out of the document once the whole object has been read.
            return {};
    }
}

std::expected<MessageCall, ReadError> read_message(std::string_view text) {
    auto document = json::read_document(text, json::DuplicateKeys::keep);
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    auto object = json::ObjectReader::open(document->root(), "struct Message");
    if (!object) {
        return std::unexpected(std::move(object.error()));
    }
    MessageCall message;
    std::size_t payload_index = 0;
    MemberWalk walk(*object, kMessageFields);
    auto read = walk.each([&](std::size_t field, ValueRef value) {
        if (field == kPayload) {
            payload_index = walk.index();
        }
        return read_member(message, field, value);
    });
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    for (const std::size_t field : {kCmd, kCallback, kError, kPayload, kInvokeKey}) {
        if (!walk.seen(field)) {
            return std::unexpected(walk.missing(field));
        }
    }
    json::Value root = std::move(*document).take();
    auto& members =
        static_cast<json::Value::object_t::Container&>(root.get_ref<json::Value::object_t&>());
    message.payload = std::move(members[payload_index].second);
    collapse_repeated_keys(message.payload);
    return message;
}

}  // namespace

std::expected<MessageCall, std::string> parse_message_form(std::string_view text) {
    auto message = read_message(text);
    if (!message) {
        return std::unexpected(message.error().message());
    }
    return std::move(*message);
}

MessagePageCall to_page_call(MessageCall message, url::Url document) {
    MessagePageCall result;
    result.call.cmd = std::move(message.cmd);
    result.call.callback = message.callback;
    result.call.error = message.error;
    result.call.url = std::move(document);
    result.call.body = CallBody(std::in_place_type<json::Value>, std::move(message.payload));
    result.call.invoke_key = std::move(message.invoke_key);
    if (message.options) {
        result.call.headers = std::move(message.options->headers);
        result.custom_protocol_ipc_blocked = message.options->custom_protocol_ipc_blocked;
    }
    return result;
}

}  // namespace kandrel::ipc
