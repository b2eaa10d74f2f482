/*
 * Implements code-point sets as spans kept sorted by lo, non-overlapping and non-adjacent. add
 * extends or appends in place when it can and otherwise falls back to normalize, which sorts and
 * merges. Because spans are ordered, contains is a binary search, and complement and intersect are
 * single linear passes. closed_over_case widens a set through the simple case-unfolding table, and
 * the class-escape sets are built from ascending adds.
 */
#include "support/regex/char_set.hpp"

#include <algorithm>

#include "support/regex/unicode.hpp"
#include "support/regex/unicode_tables.hpp"

namespace kandrel::regex {

CharSet CharSet::range(char32_t lo, char32_t hi) {
    CharSet set;
    set.add(lo, hi);
    return set;
}

void CharSet::add(char32_t lo, char32_t hi) {
    // An empty or reversed range adds nothing.
    if (lo > hi) {
        return;
    }
    // Appending in order is the common case and needs no sorting.
    if (spans_.empty() || lo > spans_.back().hi + 1) {
        spans_.push_back({lo, hi});
        return;
    }
    if (lo >= spans_.back().lo) {
        spans_.back().hi = std::max(spans_.back().hi, hi);
        return;
    }
    // A span starting before the last one may overlap any earlier span, so only the full
    // sort-and-merge restores the invariant.
    spans_.push_back({lo, hi});
    normalize();
}

void CharSet::add(const CharSet& other) {
    spans_.insert(spans_.end(), other.spans_.begin(), other.spans_.end());
    normalize();
}

void CharSet::normalize() {
    std::sort(spans_.begin(), spans_.end(),
              [](const CodePointSpan& a, const CodePointSpan& b) { return a.lo < b.lo; });
    std::vector<CodePointSpan> merged;
    merged.reserve(spans_.size());
    for (const auto& s : spans_) {
        // The +1 merges adjacent spans as well as overlapping ones: [1,3] and [4,6] become [1,6].
        if (!merged.empty() && s.lo <= merged.back().hi + 1) {
            merged.back().hi = std::max(merged.back().hi, s.hi);
        } else {
            merged.push_back(s);
        }
    }
    spans_ = std::move(merged);
}

bool CharSet::contains(char32_t cp) const {
    // Finds the first span starting after cp; only the span just before it can contain cp.
    auto it = std::upper_bound(spans_.begin(), spans_.end(), cp,
                               [](char32_t value, const CodePointSpan& s) { return value < s.lo; });
    return it != spans_.begin() && cp <= (it - 1)->hi;
}

CharSet CharSet::complement() const {
    CharSet out;
    // next is the lowest code point not yet covered by a set span or a gap. Example: {[0x41,0x5A]}
    // yields [0,0x40] and [0x5B,kMaxCodePoint].
    char32_t next = 0;
    for (const auto& s : spans_) {
        if (s.lo > next) {
            out.spans_.push_back({next, s.lo - 1});
        }
        next = s.hi + 1;
    }
    if (next <= kMaxCodePoint) {
        out.spans_.push_back({next, kMaxCodePoint});
    }
    return out;
}

CharSet CharSet::intersect(const CharSet& other) const {
    CharSet out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < spans_.size() && j < other.spans_.size()) {
        const char32_t lo = std::max(spans_[i].lo, other.spans_[j].lo);
        const char32_t hi = std::min(spans_[i].hi, other.spans_[j].hi);
        if (lo <= hi) {
            out.spans_.push_back({lo, hi});
        }
        // The span that ends first cannot overlap any later span of the other set, so it is
        // dropped. Each output piece lies within one span of each input, so the result stays
        // sorted and non-adjacent.
        if (spans_[i].hi < other.spans_[j].hi) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

CharSet CharSet::closed_over_case() const {
    CharSet out = *this;
    // kSimpleUnfold lists, per folded target, the code points that fold to it: each run of one
    // target is an equivalence class (with the target itself).
    const auto* table = tables::kSimpleUnfold;
    const std::size_t size = tables::kSimpleUnfoldSize;
    std::size_t i = 0;
    // Entries are taken in runs of equal from. A run is a hit when the set holds its from or any
    // of its to values, and then all of them are added.
    while (i < size) {
        std::size_t j = i;
        bool hit = contains(table[i].from);
        while (j < size && table[j].from == table[i].from) {
            hit = hit || contains(table[j].to);
            ++j;
        }
        if (hit) {
            out.spans_.push_back({table[i].from, table[i].from});
            for (std::size_t k = i; k < j; ++k) {
                out.spans_.push_back({table[k].to, table[k].to});
            }
        }
        i = j;
    }
    // The single-point spans were appended out of order, so one normalize at the end sorts and
    // merges them.
    out.normalize();
    return out;
}

CharSet digit_set() {
    return CharSet::range('0', '9');
}

CharSet space_set() {
    // The ranges go in ascending order, so each add takes the append path without sorting.
    CharSet s;
    s.add(0x09, 0x0D);
    s.add(0x20, 0x20);
    s.add(0xA0, 0xA0);
    s.add(0x1680, 0x1680);
    s.add(0x2000, 0x200A);
    s.add(0x2028, 0x2029);
    s.add(0x202F, 0x202F);
    s.add(0x205F, 0x205F);
    s.add(0x3000, 0x3000);
    s.add(0xFEFF, 0xFEFF);
    return s;
}

CharSet word_set() {
    // Only ASCII letters, digits and underscore.
    CharSet s;
    s.add('0', '9');
    s.add('A', 'Z');
    s.add('_', '_');
    s.add('a', 'z');
    return s;
}

}  // namespace kandrel::regex
