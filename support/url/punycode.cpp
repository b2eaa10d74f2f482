// Punycode with the overflow checks of RFC 3492 (32-bit unsigned arithmetic). Decoding and
// encoding keep their positions in a Fenwick tree, so a long label costs O(n log n) rather
// than the O(n^2) of inserting into and rescanning the text.
#include "support/url/punycode.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kandrel::url {
namespace {

constexpr std::uint64_t kBase = 36;
constexpr std::uint64_t kTMin = 1;
constexpr std::uint64_t kTMax = 26;
constexpr std::uint64_t kSkew = 38;
constexpr std::uint64_t kDamp = 700;
constexpr std::uint64_t kInitialBias = 72;
constexpr std::uint64_t kInitialN = 128;
// Largest 32-bit unsigned value; the 64-bit variables are checked against it to keep the RFC's
// arithmetic limits.
constexpr std::uint64_t kMaxInt = 0xFFFFFFFF;

std::unexpected<ParseError> fail(const char* reason) {
    return std::unexpected(ParseError{reason});
}

// Bias adaptation after each coded delta. The first delta is damped by 700 and later ones halved;
// the result is scaled up by the point count, and the loop counts how often it exceeds 455.
// Example: adapt(700, 1, true) gives 700 / 700 = 1, then 1 + 1 = 2, no loop, and 36 * 2 / 40 = 1.
std::uint64_t adapt(std::uint64_t delta, std::uint64_t num_points, bool first_time) {
    delta = first_time ? delta / kDamp : delta / 2;
    delta += delta / num_points;
    std::uint64_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (((kBase - kTMin + 1) * delta) / (delta + kSkew));
}

// Clamps k - bias to the range 1 to 26. With bias 72, k = 36 gives 1, k = 80 gives 8 and k = 108
// gives 26.
std::uint64_t threshold(std::uint64_t k, std::uint64_t bias) {
    if (k <= bias) {
        return kTMin;
    }
    return k >= bias + kTMax ? kTMax : k - bias;
}

// Letters in either case are digits 0 to 25 and decimal digits are 26 to 35; -1 marks any other
// byte.
int digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0' + 26;
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a';
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    return -1;
}

// Emits lowercase letters for 0 to 25.
char digit_char(std::uint64_t d) {
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Counts of occupied slots, with prefix sums and "find the k-th free slot" in O(log n).
class Fenwick {
  public:
    // One extra entry because the tree is indexed from 1; slot i lives at tree_[i + 1].
    explicit Fenwick(std::size_t size) : tree_(size + 1, 0) {}

    void add(std::size_t index, int delta) {
        // i & (~i + 1) isolates the lowest set bit, stepping to each node whose range covers the
        // slot.
        for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) {
            tree_[i] += delta;
        }
    }
    // Sum of slots [0, end).
    int prefix(std::size_t end) const {
        int sum = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1)) {
            sum += tree_[i];
        }
        return sum;
    }
    // Index of the slot where the running sum first reaches `target` (1-based count).
    std::size_t find(int target) const {
        // Binary lifting: pos grows by each power of two, largest first, while the sum up to pos +
        // step stays below target. pos ends as the count of slots before the answer, which is its
        // 0-based index. With five occupied slots and target 3 it returns 2.
        std::size_t pos = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] < target) {
                pos += step;
                target -= tree_[pos];
            }
        }
        return pos;
    }

  private:
    std::vector<int> tree_;
};

}  // namespace

std::expected<std::u32string, ParseError> punycode_decode(std::string_view input) {
    // The last '-' separates the basic code points; without one, the whole input is deltas.
    const std::size_t delimiter = input.rfind('-');
    const std::size_t basic = delimiter == std::string_view::npos ? 0 : delimiter;
    // Insertions as (position at the time, code point); the basic code points come first.
    std::vector<std::pair<std::size_t, char32_t>> inserts;
    for (std::size_t j = 0; j < basic; ++j) {
        const auto c = static_cast<unsigned char>(input[j]);
        if (c >= 0x80) {
            return fail("punycode: non-basic code point before the delimiter");
        }
        inserts.emplace_back(j, c);
    }
    std::uint64_t n = kInitialN;
    std::uint64_t i = 0;
    std::uint64_t bias = kInitialBias;
    // Skips the delimiter itself.
    std::size_t in = basic > 0 ? basic + 1 : 0;
    while (in < input.size()) {
        const std::uint64_t old_i = i;
        std::uint64_t w = 1;
        // Reads one variable-length integer into i. Each digit adds d * w, and the weight grows by
        // 36 - t until a digit below the threshold ends it. Both steps are checked against 32 bits
        // first.
        for (std::uint64_t k = kBase;; k += kBase) {
            if (in >= input.size()) {
                return fail("punycode: truncated number");
            }
            const int digit = digit_value(input[in++]);
            if (digit < 0) {
                return fail("punycode: invalid digit");
            }
            const auto d = static_cast<std::uint64_t>(digit);
            if (d > (kMaxInt - i) / w) {
                return fail("punycode: overflow");
            }
            i += d * w;
            const std::uint64_t t = threshold(k, bias);
            if (d < t) {
                break;
            }
            if (w > kMaxInt / (kBase - t)) {
                return fail("punycode: overflow");
            }
            w *= kBase - t;
        }
        // i counts insertion states over a text that grows by one each time: i / length is how far
        // n advances, and i % length is the position. Example: "tda" decodes to i = 124 with
        // length 1, so n = 128 + 124 = 252, U+00FC, at position 0.
        const std::uint64_t length = inserts.size() + 1;
        bias = adapt(i - old_i, length, old_i == 0);
        if (i / length > kMaxInt - n) {
            return fail("punycode: overflow");
        }
        n += i / length;
        i %= length;
        // Rejects values past U+10FFFF and surrogates, which are not scalar values.
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) {
            return fail("punycode: not a scalar value");
        }
        inserts.emplace_back(static_cast<std::size_t>(i), static_cast<char32_t>(n));
        // The next insertion is counted from just after this one.
        ++i;
    }
    // Replayed backwards, each insertion takes the free slot its position names.
    const std::size_t size = inserts.size();
    std::u32string output(size, U'\0');
    Fenwick free_slots(size);
    for (std::size_t slot = 0; slot < size; ++slot) {
        free_slots.add(slot, 1);
    }
    // A later insertion at a position sits before whatever was there, so walking backwards each
    // code point takes the (position + 1)-th slot still free. Example: (0, 'a') then (0, 'b') put
    // 'b' in slot 0 and 'a' in slot 1, giving "ba".
    for (std::size_t k = size; k-- > 0;) {
        const std::size_t slot = free_slots.find(static_cast<int>(inserts[k].first) + 1);
        output[slot] = inserts[k].second;
        free_slots.add(slot, -1);
    }
    return output;
}

std::expected<std::string, ParseError> punycode_encode(std::u32string_view input) {
    std::string output;
    // Non-basic code points by (value, position): the order in which the encoder emits them.
    std::vector<std::pair<char32_t, std::size_t>> pending;
    // Marks positions already coded: first the basic code points, then each finished group of
    // equal values.
    Fenwick handled(input.size());
    for (std::size_t p = 0; p < input.size(); ++p) {
        if (input[p] < 0x80) {
            output.push_back(static_cast<char>(input[p]));
            handled.add(p, 1);
        } else {
            pending.emplace_back(input[p], p);
        }
    }
    const std::uint64_t basic = output.size();
    std::uint64_t h = basic;
    // The delimiter is written only when there is a basic code point, which the decoder's rfind
    // relies on.
    if (basic > 0) {
        output.push_back('-');
    }
    // Sorting by value then position gives the order of the RFC's scan: values ascending, equal
    // values left to right.
    std::sort(pending.begin(), pending.end());
    std::uint64_t n = kInitialN;
    std::uint64_t delta = 0;
    std::uint64_t bias = kInitialBias;
    const auto add = [&delta](std::uint64_t amount) {
        delta += amount;
        return delta <= kMaxInt;
    };
    std::size_t group = 0;
    while (group < pending.size()) {
        const std::uint64_t m = pending[group].first;
        // Skipping from n to m costs (m - n) * (h + 1) in delta; the check keeps the product
        // within 32 bits before it is added.
        if (m - n > (kMaxInt - delta) / (h + 1)) {
            return fail("punycode: overflow");
        }
        delta += (m - n) * (h + 1);
        n = m;
        std::size_t end = group;
        std::size_t next_free = 0;  // positions before it are already counted
        for (; end < pending.size() && pending[end].first == m; ++end) {
            const std::size_t p = pending[end].second;
            // Adds the handled code points between the previous emitted position and p, which the
            // scan would count one by one. Equal values are not yet in the tree, so they are not
            // counted.
            if (!add(static_cast<std::uint64_t>(handled.prefix(p) - handled.prefix(next_free)))) {
                return fail("punycode: overflow");
            }
            std::uint64_t q = delta;
            // Writes delta as a variable-length integer under the current bias. Example: for "ü"
            // alone delta is 124 and bias 72. t = 1 gives 't' and q = 3; t = 1 again gives 'd' and
            // q = 0; t = 26 ends the loop and 'a' is written, giving "tda".
            for (std::uint64_t k = kBase;; k += kBase) {
                const std::uint64_t t = threshold(k, bias);
                if (q < t) {
                    break;
                }
                output.push_back(digit_char(t + (q - t) % (kBase - t)));
                q = (q - t) / (kBase - t);
            }
            output.push_back(digit_char(q));
            // h == basic marks the first delta of the whole label, which adapt damps more.
            bias = adapt(delta, h + 1, h == basic);
            delta = 0;
            ++h;
            next_free = p + 1;
        }
        // Counts the handled code points after the last emitted position, completing the scan to
        // the end of the input.
        if (!add(static_cast<std::uint64_t>(handled.prefix(input.size()) -
                                            handled.prefix(next_free)))) {
            return fail("punycode: overflow");
        }
        // The group joins the tree only now, so its own positions were not counted while it was
        // emitted.
        for (std::size_t j = group; j < end; ++j) {
            handled.add(pending[j].second, 1);
        }
        // The scan's final step: delta grows by one as n moves past m.
        if (!add(1)) {
            return fail("punycode: overflow");
        }
        ++n;
        group = end;
    }
    return output;
}

}  // namespace kandrel::url
