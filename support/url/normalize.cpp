// NFC: canonical decomposition, canonical ordering, canonical composition (UAX #15), with the
// Hangul syllables done arithmetically. Every step is linear apart from sorting runs of
// combining marks, which is O(n log n) even for absurdly long runs.
#include "support/url/normalize.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/url/unicode_properties.hpp"

namespace kandrel::url::detail {
namespace {

// Hangul syllable arithmetic uses 19 leading, 21 vowel and 28 trailing indices, where trailing
// index 0 means no trailing consonant.
constexpr char32_t kSBase = 0xAC00;
constexpr char32_t kLBase = 0x1100;
constexpr char32_t kVBase = 0x1161;
constexpr char32_t kTBase = 0x11A7;
constexpr char32_t kLCount = 19;
constexpr char32_t kVCount = 21;
constexpr char32_t kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount;
constexpr char32_t kSCount = kLCount * kNCount;

void decompose(char32_t c, std::u32string& out) {
    // Precomposed Hangul syllables are split arithmetically: 0xAC01 has index 1, which gives
    // 0x1100, 0x1161 and a trailing 0x11A8.
    if (c >= kSBase && c < kSBase + kSCount) {
        const char32_t index = c - kSBase;
        out.push_back(kLBase + index / kNCount);
        out.push_back(kVBase + (index % kNCount) / kTCount);
        if (index % kTCount != 0) {
            out.push_back(kTBase + index % kTCount);
        }
        return;
    }
    const std::u32string_view full = unicode::canonical_decomposition(c);
    // A code point without a canonical decomposition is kept as it is.
    if (full.empty()) {
        out.push_back(c);
    } else {
        out.append(full);
    }
}

std::optional<char32_t> compose(char32_t first, char32_t second) {
    // A leading jamo and a vowel jamo make an LV syllable: 0x1100 and 0x1161 give ((0*21)+0)*28 +
    // 0xAC00 = 0xAC00.
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase &&
        second < kVBase + kVCount) {
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    }
    // An LV syllable (trailing index 0) and a trailing jamo above kTBase make an LVT syllable;
    // kTBase itself is not a trailing consonant.
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 &&
        second > kTBase && second < kTBase + kTCount) {
        return first + (second - kTBase);
    }
    return unicode::primary_composite(first, second);
}

void canonical_order(std::u32string& s) {
    std::vector<std::pair<std::uint8_t, char32_t>> run;
    std::size_t i = 0;
    while (i < s.size()) {
        // Starters split the string into runs of marks with non-zero class, and each run is sorted
        // on its own.
        if (unicode::combining_class(s[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        run.clear();
        while (end < s.size()) {
            const std::uint8_t ccc = unicode::combining_class(s[end]);
            if (ccc == 0) {
                break;
            }
            run.emplace_back(ccc, s[end]);
            ++end;
        }
        if (run.size() > 1) {
            // The stable sort keeps marks of equal class in their original order, as canonical
            // ordering requires.
            std::stable_sort(run.begin(), run.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t k = 0; k < run.size(); ++k) {
                s[i + k] = run[k].second;
            }
        }
        i = end;
    }
}

// Composes in place: `out` trails `i`, and a mark merged into its starter is dropped by never
// being copied.
void canonical_compose(std::u32string& s) {
    std::optional<std::size_t> starter;
    int last_class = 0;
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        const int cc = unicode::combining_class(c);
        // Not blocked: nothing between the starter and c, or only marks of a lower class.
        if (starter && (last_class < cc || last_class == 0)) {
            if (const auto composite = compose(s[*starter], c)) {
                s[*starter] = *composite;
                // last_class keeps the class of the last character kept, not of the one just
                // absorbed.
                continue;
            }
        }
        if (cc == 0) {
            // starter indexes the output, which the composite overwrites.
            starter = out;
        }
        last_class = cc;
        s[out++] = c;
    }
    s.resize(out);
}

}  // namespace

std::u32string to_nfc(std::u32string_view input) {
    std::u32string s;
    // Decomposition can make the string longer; the reservation is only a starting size.
    s.reserve(input.size());
    for (const char32_t c : input) {
        decompose(c, s);
    }
    // Composition assumes the marks are already sorted by class, so ordering must come first.
    canonical_order(s);
    canonical_compose(s);
    return s;
}

}  // namespace kandrel::url::detail
