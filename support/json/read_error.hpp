#pragma once
// The error of every JSON reading step: a fault text and, when the value came from text, where.

#include <cstddef>
#include <optional>
#include <string>

namespace kandrel::json {

// A place in a JSON text: line from 1 (lines end at "\n"), column from 1 counting bytes.
struct Position {
    std::size_t line = 1;
    std::size_t column = 1;

    bool operator==(const Position&) const = default;
};

struct ReadError {
    std::string fault;                 // such as "expected value" or "missing field `cmd`"
    std::optional<Position> position;  // absent for values that were not read from text

    // The fault, then " at line <line> column <column>" when the position is known.
    std::string message() const;

    bool operator==(const ReadError&) const = default;
};

}  // namespace kandrel::json
