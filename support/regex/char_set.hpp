#pragma once

// A set of code points as sorted, disjoint, non-adjacent inclusive ranges.

#include <vector>

namespace kandrel::regex {

struct CodePointSpan {
    char32_t lo;
    char32_t hi;  // inclusive
    friend bool operator==(const CodePointSpan&, const CodePointSpan&) = default;
};

class CharSet {
  public:
    CharSet() = default;
    static CharSet of(char32_t cp) { return range(cp, cp); }
    static CharSet range(char32_t lo, char32_t hi);

    void add(char32_t lo, char32_t hi);
    void add(const CharSet& other);

    bool contains(char32_t cp) const;
    bool empty() const { return spans_.empty(); }
    const std::vector<CodePointSpan>& spans() const { return spans_; }

    CharSet complement() const;
    CharSet intersect(const CharSet& other) const;
    CharSet subtract(const CharSet& other) const { return intersect(other.complement()); }
    // Adds every code point that has the same simple case folding as a member.
    CharSet closed_over_case() const;

    friend bool operator==(const CharSet&, const CharSet&) = default;

  private:
    void normalize();
    std::vector<CodePointSpan> spans_;
};

// The class escapes \d, \s and \w.
CharSet digit_set();
CharSet space_set();
CharSet word_set();

}  // namespace kandrel::regex
