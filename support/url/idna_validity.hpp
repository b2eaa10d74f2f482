// The validity criteria of UTS #46 for one label, and the bidi rule of RFC 5893 that applies
// to every label of a bidi domain name. Private to the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kandrel::url::detail {

// Nontransitional processing with CheckHyphens false and CheckJoiners true; `use_std3` limits
// ASCII to lower-case letters, digits and '-'. The failed criterion, or nullopt.
std::optional<std::string> check_label(std::u32string_view label, bool decoded, bool use_std3);

// Whether any label has a code point of bidi class R, AL or AN.
bool is_bidi_domain_label(std::u32string_view label);
// The six conditions of RFC 5893, section 2; the failed one, or nullopt.
std::optional<std::string> check_bidi_label(std::u32string_view label);

}  // namespace kandrel::url::detail
