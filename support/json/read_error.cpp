/*
 * Formats a read error as its fault text, adding line and column whenever a position is known.
 */
#include "support/json/read_error.hpp"

namespace kandrel::json {

std::string ReadError::message() const {
    if (!position) {
        return fault;
    }
    return fault + " at line " + std::to_string(position->line) + " column " +
           std::to_string(position->column);
}

}  // namespace kandrel::json
