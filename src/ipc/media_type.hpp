#pragma once
// Media types as the WHATWG MIME Sniffing Standard parses and serializes them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kandrel::ipc {

struct MediaType {
    std::string type;     // ASCII lower-case
    std::string subtype;  // ASCII lower-case
    // Names lower-case, values as given (quoted values unquoted), in order, each name once.
    std::vector<std::pair<std::string, std::string>> parameters;

    friend bool operator==(const MediaType&, const MediaType&) = default;
};

// "Parse a MIME type": none when the text is not a media type. Malformed parameters are
// skipped, as the standard says, and do not make the whole text fail.
[[nodiscard]] std::optional<MediaType> parse_media_type(std::string_view text);

// "Serialize a MIME type": "type/subtype" then ";name=value" for each parameter, the value
// quoted when it is empty or not a token.
[[nodiscard]] std::string serialize_media_type(const MediaType& media_type);

// True for exactly type/subtype without parameters; `type` and `subtype` are lower-case.
[[nodiscard]] bool is_media_type(const MediaType& media_type, std::string_view type,
                                 std::string_view subtype) noexcept;

}  // namespace kandrel::ipc
