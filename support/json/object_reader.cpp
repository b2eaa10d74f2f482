/*
 * Reads a JSON object member by member for a record reader. It keeps one taken flag per member, so
 * fields claimed by optional_field or required_field are told apart from the rest when
 * reject_unknown runs. Members are reached by index into the object's ordered storage. When there
 * is a positions tree, the same index finds each member's node in it, so errors can point at a
 * key.
 */
#include "support/json/object_reader.hpp"

#include <algorithm>

#include "support/json/error_texts.hpp"

namespace kandrel::json {

std::expected<ObjectReader, ReadError> ObjectReader::open(ValueRef value,
                                                          std::string_view expected) {
    if (!value.json().is_object()) {
        return std::unexpected(value.invalid_type(expected));
    }
    return ObjectReader(value);
}

// members_ points into the object's value, so the reader is usable only while that value lives.
// taken_ starts all false, with one flag per member.
ObjectReader::ObjectReader(ValueRef object)
    : object_(object),
      members_(&object.json().get_ref<const Value::object_t&>()),
      taken_(members_->size(), false) {}

const ValuePositions* ObjectReader::member_positions(std::size_t index) const {
    const ValuePositions* positions = object_.positions();
    // With no positions tree, as from read_json, or no node for this index, errors come without a
    // position.
    if (positions == nullptr || index >= positions->items.size()) {
        return nullptr;
    }
    return &positions->items[index];
}

std::string_view ObjectReader::key(std::size_t index) const {
    return (members_->begin() + static_cast<std::ptrdiff_t>(index))->first;
}

ValueRef ObjectReader::value(std::size_t index) const {
    return ValueRef((members_->begin() + static_cast<std::ptrdiff_t>(index))->second,
                    member_positions(index));
}

ReadError ObjectReader::key_error(std::size_t index, std::string fault) const {
    const ValuePositions* positions = member_positions(index);
    if (positions == nullptr) {
        return ReadError{std::move(fault), std::nullopt};
    }
    return ReadError{std::move(fault), positions->key_end};
}

std::expected<std::optional<ValueRef>, ReadError> ObjectReader::optional_field(FieldNames names) {
    const auto spellings = names.spellings();
    std::optional<std::size_t> found;
    // Every member is scanned, not just up to the first match. This way a second spelling is
    // found, and each matching member is flagged taken even when an error follows. The value
    // returned is the first match in document order.
    for (std::size_t i = 0; i < taken_.size(); ++i) {
        const std::string_view k = key(i);
        if (std::find(spellings.begin(), spellings.end(), k) == spellings.end()) {
            continue;
        }
        taken_[i] = true;
        if (found) {
            return std::unexpected(key_error(i, duplicate_field_text(k)));
        }
        found = i;
    }
    if (!found) {
        return std::optional<ValueRef>();
    }
    return std::optional<ValueRef>(value(*found));
}

std::expected<ValueRef, ReadError> ObjectReader::required_field(FieldNames names) {
    auto field = optional_field(names);
    if (!field) {
        return std::unexpected(std::move(field.error()));
    }
    if (!*field) {
        return std::unexpected(missing_field(names.spellings().front()));
    }
    return **field;
}

std::expected<void, ReadError> ObjectReader::reject_unknown(
    std::span<const std::string_view> expected) const {
    for (std::size_t i = 0; i < taken_.size(); ++i) {
        if (!taken_[i]) {
            return std::unexpected(key_error(i, unknown_field_text(key(i), expected)));
        }
    }
    return {};
}

ReadError ObjectReader::missing_field(std::string_view name) const {
    return object_.error(missing_field_text(name));
}

}  // namespace kandrel::json
