#include "src/ipc/json_payload.hpp"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/json/read_json.hpp"

namespace kandrel::ipc {
namespace {

void collapse_members(json::Value& object) {
    // Walked as the vector it is: the map's own lookups are linear.
    auto& members =
        static_cast<json::Value::object_t::Container&>(object.get_ref<json::Value::object_t&>());
    // Where each key stands first; looked up by hash, since a page may send large objects.
    std::unordered_map<std::string_view, std::size_t> first_place;
    first_place.reserve(members.size());
    std::vector<std::size_t> place_of(members.size());
    bool repeated = false;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto [it, inserted] = first_place.emplace(members[i].first, i);
        place_of[i] = it->second;
        repeated = repeated || !inserted;
    }
    if (!repeated) {
        return;
    }
    json::Value::object_t kept;
    auto& storage = static_cast<json::Value::object_t::Container&>(kept);
    storage.reserve(first_place.size());
    std::vector<std::size_t> slot_of(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (place_of[i] == i) {
            slot_of[i] = storage.size();
            storage.emplace_back(members[i].first, std::move(members[i].second));
        } else {
            storage[slot_of[place_of[i]]].second = std::move(members[i].second);
        }
    }
    object.get_ref<json::Value::object_t&>() = std::move(kept);
}

}  // namespace

void collapse_repeated_keys(json::Value& value) {
    // The reader bounds nesting (json::kNestingLimit), so recursion depth is bounded too.
    if (value.is_object()) {
        collapse_members(value);
        for (auto& member : value.items()) {
            collapse_repeated_keys(member.value());
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            collapse_repeated_keys(element);
        }
    }
}

std::expected<json::Value, json::ReadError> read_json_payload(std::string_view text) {
    auto value = json::read_json(text, json::DuplicateKeys::keep);
    if (value) {
        collapse_repeated_keys(*value);
    }
    return value;
}

}  // namespace kandrel::ipc
