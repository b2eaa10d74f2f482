#pragma once
// Reading a JSON object into a record, field by field.
//
//   auto object = ObjectReader::open(doc.root(), "struct Message");   // not an object: error
//   auto cmd = object->required_field("cmd");        // absent: "missing field `cmd`"
//   auto agent = object->optional_field({"userAgent", "user-agent"});
//   ... convert with ValueRef::as_string() and friends ...
//   object->reject_unknown({"cmd", "userAgent"});    // or leave unknown keys alone
//
// A field may have several spellings; a field given under two of them, or twice under one (in a
// text read with DuplicateKeys::keep), is "duplicate field `<the later spelling>`". Errors come in
// the order the caller asks. Positions, when the object came from a Document: a member's key errors
// (duplicate, unknown) at the key's closing quote; "missing field" at the object's closing brace;
// value errors at the value's end (ValueRef). For an optional field, whether null counts as absent
// is the caller's choice (ValueRef::is_null).

#include <cstddef>
#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/json/read_error.hpp"
#include "support/json/value.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::json {

// The spellings of one field; the first is its name in "missing field".
class FieldNames {
  public:
    FieldNames(const char* name) : one_(name) {}               // NOLINT: implicit on purpose
    FieldNames(std::string_view name) : one_(name) {}          // NOLINT: implicit on purpose
    FieldNames(std::initializer_list<std::string_view> names)  // NOLINT: implicit on purpose
        : many_(names.begin(), names.size()) {}
    FieldNames(std::span<const std::string_view> names) : many_(names) {}  // NOLINT

    std::span<const std::string_view> spellings() const noexcept {
        return many_.empty() ? std::span<const std::string_view>(&one_, 1) : many_;
    }

  private:
    std::string_view one_;
    std::span<const std::string_view> many_;
};

class ObjectReader {
  public:
    // Fails with the invalid-type text ("invalid type: sequence, expected <expected>") when the
    // value is not an object.
    static std::expected<ObjectReader, ReadError> open(ValueRef value, std::string_view expected);

    ValueRef object() const noexcept { return object_; }

    // The members, in document order, for readers of maps with free keys.
    std::size_t size() const noexcept { return taken_.size(); }
    std::string_view key(std::size_t index) const;
    ValueRef value(std::size_t index) const;
    // `fault` positioned at the member's key.
    ReadError key_error(std::size_t index, std::string fault) const;

    // The field's value, or none when no spelling of it is present.
    std::expected<std::optional<ValueRef>, ReadError> optional_field(FieldNames names);
    // The field's value; absent: "missing field `<name>`".
    std::expected<ValueRef, ReadError> required_field(FieldNames names);

    // The first member (in document order) that no field call took:
    // "unknown field `<key>`, expected one of `a`, `b`" with the caller's list.
    std::expected<void, ReadError> reject_unknown(std::span<const std::string_view> expected) const;
    std::expected<void, ReadError> reject_unknown(
        std::initializer_list<std::string_view> expected) const {
        return reject_unknown(std::span<const std::string_view>(expected.begin(), expected.size()));
    }

    // "missing field `<name>`" at the object's end.
    ReadError missing_field(std::string_view name) const;

  private:
    explicit ObjectReader(ValueRef object);

    const ValuePositions* member_positions(std::size_t index) const;

    ValueRef object_;
    const Value::object_t* members_;
    std::vector<bool> taken_;
};

}  // namespace kandrel::json
