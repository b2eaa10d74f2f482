#pragma once
// A JSON text read together with the positions of its values, for typed reading whose errors
// point into the text.
//
// The positions are a tree beside the value tree (positions.hpp): each value's node is found by
// walking both trees with the same indices, which is what ValueRef and ObjectReader do. Reading
// by read_json costs nothing of this; read_document is for texts whose record errors are
// reported to someone.

#include <expected>
#include <string_view>
#include <utility>

#include "support/json/positions.hpp"
#include "support/json/read_error.hpp"
#include "support/json/read_json.hpp"
#include "support/json/value.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::json {

class Document {
  public:
    Document(Value value, ValuePositions positions)
        : value_(std::move(value)), positions_(std::move(positions)) {}

    const Value& value() const noexcept { return value_; }
    const ValuePositions& positions() const noexcept { return positions_; }

    // The root value with its positions; valid while the document is neither moved nor
    // destroyed.
    ValueRef root() const noexcept { return ValueRef(value_, &positions_); }

    // The value, for keeping after the typed reading is done.
    Value take() && { return std::move(value_); }

  private:
    Value value_;
    ValuePositions positions_;
};

// The same rules and errors as read_json.
std::expected<Document, ReadError> read_document(std::string_view text,
                                                 DuplicateKeys duplicates = DuplicateKeys::reject);

}  // namespace kandrel::json
