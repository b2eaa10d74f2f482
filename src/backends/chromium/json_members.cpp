/*
 * Typed lookups on JSON objects. member walks the object's entries in order and returns the first
 * whose key equals the name. The other lookups build on it: a missing member, or one of the wrong
 * type, becomes null, an empty string or an empty optional.
 */
#include "src/backends/chromium/json_members.hpp"

namespace kandrel::chromium {

const json::Value* member(const json::Value& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    // The members themselves, in their order: a plain walk.
    for (const auto& entry : object.get_ref<const json::Value::object_t&>()) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

const json::Value* object_member(const json::Value& object, std::string_view name) {
    const json::Value* found = member(object, name);
    return found != nullptr && found->is_object() ? found : nullptr;
}

std::string string_member(const json::Value& object, std::string_view name) {
    const json::Value* found = member(object, name);
    return found != nullptr && found->is_string() ? found->get<std::string>() : std::string{};
}

std::optional<std::int64_t> integer_member(const json::Value& object, std::string_view name) {
    const json::Value* found = member(object, name);
    if (found == nullptr || !found->is_number_integer()) {
        return std::nullopt;
    }
    // An unsigned value above INT64_MAX, such as 2^63, cannot fit the signed result, so it counts
    // as absent rather than wrapping to a negative number.
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    return found->get<std::int64_t>();
}

std::optional<bool> bool_member(const json::Value& object, std::string_view name) {
    const json::Value* found = member(object, name);
    if (found == nullptr || !found->is_boolean()) {
        return std::nullopt;
    }
    return found->get<bool>();
}

}  // namespace kandrel::chromium
