// URL patterns: the first line is the constructor string, the second a base address (used
// when not empty), the rest the address matched against the compiled pattern.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    std::string_view text = fuzz::as_text(data, size);
    const std::string_view constructor = fuzz::take_line(text);
    const std::string_view base_line = fuzz::take_line(text);
    const std::optional<std::string_view> base =
        base_line.empty() ? std::nullopt : std::optional<std::string_view>(base_line);

    for (const bool ignore_case : {false, true}) {
        const auto pattern = urlpattern::UrlPattern::compile(constructor, base, {ignore_case});
        if (!pattern) {
            fuzz::require(!pattern.error().message.empty());
            continue;
        }
        const auto matched = pattern->test(urlpattern::UrlPatternInput(std::string(text)), base);
        const auto result = pattern->exec(urlpattern::UrlPatternInput(std::string(text)), base);
        fuzz::require(matched.has_value() == result.has_value());
        if (matched) {
            fuzz::require(*matched == result->has_value());
        }
        // The hot path on a parsed address agrees with the string form.
        if (const auto address = url::parse(text); address && matched) {
            fuzz::require(pattern->test(*address) == *matched);
        }
    }
    return 0;
}
