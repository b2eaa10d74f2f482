#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kandrel::single_instance {

// The copy-data tag that marks a hand-over; messages with any other tag are not ours.
inline constexpr std::uint64_t handover_tag = 1542;

// What a later start hands over: its working directory and its arguments, program path first.
struct HandoverRequest {
    std::string working_directory;
    std::vector<std::string> arguments;

    friend bool operator==(const HandoverRequest&, const HandoverRequest&) = default;
};

// The message's bytes: "<working directory>|<arguments joined by |>" and one NUL, UTF-8, with no
// escaping ("|" inside a part is sent as it is). A working directory that is not valid UTF-8 is
// sent as the empty text; an ill-formed argument has each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::vector<std::uint8_t> build_handover_payload(
    std::string_view working_directory, std::span<const std::string> arguments);

// Reads one received message: the tag and exactly the bytes the sender declared. Nothing for a
// tag other than handover_tag. The text ends at the first NUL within the bytes, or with them
// when they hold none (the sender's own count bounds what is read); ill-formed UTF-8 becomes
// U+FFFD; the text is split at every "|", the first piece being the working directory and the
// rest, in order, the arguments.
[[nodiscard]] std::optional<HandoverRequest> read_handover_message(
    std::uint64_t tag, std::span<const std::uint8_t> bytes);

}  // namespace kandrel::single_instance
