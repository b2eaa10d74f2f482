// The URL parser: the input alone, against a base, and again from its own serialization.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "support/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    const std::string_view input = fuzz::as_text(data, size);
    static const auto base = url::parse("https://user:pw@app.quellmark.example:8443/a/b?c=d#e");
    fuzz::require(base.has_value());

    for (const url::Url* against : {static_cast<const url::Url*>(nullptr), &*base}) {
        const auto parsed = url::parse(input, against);
        if (!parsed) {
            continue;
        }
        // A serialized URL is a valid absolute URL that serializes to itself.
        const std::string href = parsed->href();
        const auto again = url::parse(href);
        fuzz::require(again.has_value() && again->href() == href);
    }

    // A domain without '%' skips percent-decoding; escaping its first byte forces that path,
    // which must give the same host or fail the same way.
    if (!input.empty() && input.front() != '[' && input.find('%') == std::string_view::npos) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto first = static_cast<unsigned char>(input.front());
        std::string escaped{'%', kHex[first >> 4], kHex[first & 0xF]};
        escaped += input.substr(1);
        const auto plain = url::parse_host(input, false);
        const auto decoded = url::parse_host(escaped, false);
        fuzz::require(plain.has_value() == decoded.has_value());
        fuzz::require(plain ? *plain == *decoded : plain.error().reason == decoded.error().reason);
    }
    return 0;
}
