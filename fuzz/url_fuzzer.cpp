// The URL parser: the input alone, against a base, and again from its own serialization.
#include <cstddef>
#include <cstdint>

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
    return 0;
}
