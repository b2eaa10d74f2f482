/*
 * Parses the text into a Document by running the parser with a positions tree to fill, so that the
 * value and its positions come back together.
 */
#include "support/json/document.hpp"

#include "support/json/parser.hpp"

namespace kandrel::json {

std::expected<Document, ReadError> read_document(std::string_view text, DuplicateKeys duplicates) {
    ValuePositions positions;
    auto value = detail::parse(text, duplicates, &positions);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    return Document(std::move(*value), std::move(positions));
}

}  // namespace kandrel::json
