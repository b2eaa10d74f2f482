// Unicode Normalization Form C, for the IDNA processing steps. Private to the library.
#pragma once

#include <string>
#include <string_view>

namespace kandrel::url::detail {

std::u32string to_nfc(std::u32string_view input);

}  // namespace kandrel::url::detail
