/*
 * Answers per-code-point Unicode and IDNA questions by binary search over the sorted generated
 * tables. Range tables hold inclusive [first, last] rows searched by find_range, and code points
 * in gaps get no row. The IDNA table holds only row starts and covers every code point from
 * U+0000. Decompositions and compositions are matched on exact keys. A mapped IDNA row either adds
 * a signed delta to the code point or points at a run of code points in a shared pool.
 */
#include "support/url/unicode_properties.hpp"

#include <algorithm>
#include <span>

#include "support/url/idna_tables.hpp"

namespace kandrel::url::unicode {
namespace {

// Rows must be sorted with non-overlapping ranges. For example, with rows [0x300,0x36F] and
// [0x483,0x487], c = 0x400 lands on the second row, whose first is above c, so the result is null.
template <typename Row>
const Row* find_range(std::span<const Row> rows, char32_t c) {
    // The first row whose last code point is not below c.
    const auto it = std::partition_point(rows.begin(), rows.end(),
                                         [c](const Row& row) { return row.last < c; });
    return it != rows.end() && it->first <= c ? &*it : nullptr;
}

// A code point in no range gets 0, which the callers cast to the first enumerator (L for bidi, U
// for joining).
std::uint8_t range_value(std::span<const tables::ValueRange> rows, char32_t c) {
    const tables::ValueRange* row = find_range(rows, c);
    return row != nullptr ? row->value : 0;
}

// The row covering c is the last one starting at or before c, which is the one just before the
// partition point.
const tables::IdnaRow& idna_row(char32_t c) {
    const auto rows = tables::kIdnaRows;
    const auto it = std::partition_point(
        rows.begin(), rows.end(), [c](const tables::IdnaRow& row) { return row.first <= c; });
    return *(it - 1);  // the first row starts at U+0000
}

}  // namespace

IdnaStatus idna_status(char32_t c) {
    // Values beyond U+10FFFF are disallowed without a lookup.
    if (c > 0x10FFFF) {
        return IdnaStatus::Disallowed;
    }
    return static_cast<IdnaStatus>(idna_row(c).status);
}

IdnaStatus idna_map(char32_t c, std::u32string& out) {
    if (c > 0x10FFFF) {
        out.push_back(c);
        return IdnaStatus::Disallowed;
    }
    const tables::IdnaRow& row = idna_row(c);
    const auto status = static_cast<IdnaStatus>(row.status);
    if (status == IdnaStatus::Ignored) {
        return status;
    }
    if (status != IdnaStatus::Mapped) {
        out.push_back(c);
    } else if (row.length == 0) {
        // A length of 0 marks a single-code-point mapping stored as a delta. For example, c = 0x41
        // with value 0x20 gives 0x61. The value is widened to 64 bits so that a negative delta
        // does not wrap.
        out.push_back(static_cast<char32_t>(static_cast<std::int64_t>(c) + row.value));
    } else {
        // Otherwise, value is an offset into kIdnaPool and length is the number of code points
        // appended from there.
        const auto offset = static_cast<std::size_t>(row.value);
        const auto pool = tables::kIdnaPool.subspan(offset, row.length);
        out.append(pool.begin(), pool.end());
    }
    return status;
}

std::uint8_t combining_class(char32_t c) {
    return range_value(tables::kCombiningClasses, c);
}

std::u32string_view canonical_decomposition(char32_t c) {
    const auto rows = tables::kDecompositions;
    const auto it =
        std::partition_point(rows.begin(), rows.end(),
                             [c](const tables::Decomposition& row) { return row.code_point < c; });
    if (it == rows.end() || it->code_point != c) {
        return {};
    }
    // The view points into kDecompositionPool at the row's offset and length.
    return {tables::kDecompositionPool.data() + it->offset, it->length};
}

std::optional<char32_t> primary_composite(char32_t first, char32_t second) {
    const auto rows = tables::kCompositions;
    const auto it = std::partition_point(
        rows.begin(), rows.end(), [first, second](const tables::Composition& row) {
            // Rows are ordered by the (first, second) pair, first code point before second.
            return row.first < first || (row.first == first && row.second < second);
        });
    if (it == rows.end() || it->first != first || it->second != second) {
        return std::nullopt;
    }
    return it->composite;
}

bool is_mark(char32_t c) {
    return find_range(tables::kMarks, c) != nullptr;
}

BidiClass bidi_class(char32_t c) {
    return static_cast<BidiClass>(range_value(tables::kBidiClasses, c));
}

JoiningType joining_type(char32_t c) {
    return static_cast<JoiningType>(range_value(tables::kJoiningTypes, c));
}

bool is_assigned(char32_t c) {
    return find_range(tables::kAssigned, c) != nullptr;
}

bool is_newer_than_tables(char32_t c) {
    return find_range(tables::kNewer, c) != nullptr;
}

std::string_view unicode_version() {
    return tables::kUnicodeVersion;
}
std::string_view idna_mapping_version() {
    return tables::kIdnaMappingVersion;
}

}  // namespace kandrel::url::unicode
