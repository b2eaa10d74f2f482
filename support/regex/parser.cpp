/*
 * Turns a UTF-8 pattern into a syntax tree by recursive descent. parse_pattern decodes the bytes
 * into code points, keeping each one's byte offset, then runs a Parser whose methods follow the
 * grammar from disjunction down through alternative, term, atom and quantifier. Character classes
 * use one of two grammars, chosen by the unicode_sets flag. Sets are stored once in a shared list
 * and referenced from nodes by index. The capture count and group names grow as each '(' is read,
 * which lets a repeat record which groups lie inside it. Any error throws ParseFailure from deep
 * in the recursion; parse_pattern converts it into an error value carrying the byte offset of the
 * failing code point.
 */
#include "support/regex/parser.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "support/regex/unicode.hpp"

namespace kandrel::regex {
namespace {

// Sentinel returned by peek() past the end of the text, so lookahead checks never need a separate
// bounds test.
constexpr char32_t kEnd = 0xFFFFFFFF;  // peek past the last code point

std::string unsupported(std::string_view feature) {
    return "regular-expression feature not supported: " + std::string(feature);
}

// The c < 0x80 test keeps the narrowing cast from aliasing a larger code point onto an ASCII one;
// for example, 0x12A would otherwise truncate to 0x2A, which is '*'.
bool is_syntax_character(char32_t c) {
    return c < 0x80 &&
           std::string_view("^$\\.*+?()[]{}|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_hex_digit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Precondition: the caller has already checked is_hex_digit, because any other character falls
// through to the uppercase branch. For example, 'b' gives 11.
std::uint32_t hex_value(char32_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c - 'A' + 10;
}

bool is_ascii_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Thrown inside the parser only; parse_pattern turns it into an error value.
struct ParseFailure {
    RegexError error;
};

// A class item: a single character (which may start a range) or a set.
struct ClassItem {
    // Filled only when the item is a class escape such as \d; a single character keeps its own
    // one-element set here as well.
    CharSet set;
    bool single = false;
    // Meaningful only when single is true; class escapes leave it at 0.
    char32_t code_point = 0;
};

// Holds the decoded text, a cursor pos_ and the state shared by all productions. Each parse_
// method consumes text starting at pos_ and returns a node or a set. run moves the collected sets
// and group names out at the end.
class Parser {
  public:
    // offsets has one entry more than text: the extra last entry is the pattern's byte length,
    // which fail uses at the end of input.
    Parser(std::u32string text, std::vector<std::size_t> offsets, Flags flags)
        : text_(std::move(text)), offsets_(std::move(offsets)), flags_(flags) {}

    ParsedPattern run() {
        ParsedPattern out;
        out.root = parse_disjunction();
        // parse_alternative stops only at the end of the text, at '|' or at ')', and
        // parse_disjunction consumes every '|'. So anything left over here is a ')' with no
        // opening group.
        if (!at_end()) {
            fail(ErrorKind::Syntax, "unmatched ')'");
        }
        out.anchored_at_start = starts_with_line_begin(out.root);
        out.sets = std::move(sets_);
        out.capture_count = capture_count_;
        out.group_names = std::move(group_names_);
        return out;
    }

  private:
    [[noreturn]] void fail(ErrorKind kind, std::string message) const {
        // At the end of the text this uses the final offset, the pattern length. For example, the
        // unterminated "(ab" reports offset 3.
        const std::size_t offset = pos_ < offsets_.size() ? offsets_[pos_] : offsets_.back();
        throw ParseFailure{RegexError{kind, std::move(message), offset}};
    }

    bool at_end() const { return pos_ >= text_.size(); }
    char32_t peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : kEnd;
    }
    // Fails at the end of the text. This is how a pattern ending in a lone backslash is rejected,
    // when parse_character_escape reads past it.
    char32_t next() {
        if (at_end()) {
            fail(ErrorKind::Syntax, "\\ at end of pattern");
        }
        return text_[pos_++];
    }
    bool eat(char32_t c) {
        if (peek() == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Bounds the recursion of groups and v-mode classes. u-mode classes never nest, so they do not
    // count. leave runs only on the success path, because a failure throws out of the whole parse.
    void enter() {
        if (++depth_ > kMaxNestingDepth) {
            fail(ErrorKind::TooLarge, "groups or classes nested too deeply");
        }
    }
    void leave() { --depth_; }

    // Only an alternation whose branches all start with ^ qualifies: ^a|^b is anchored, ^a|b is
    // not. Repeat and every other kind return false, so (^a)* counts as unanchored, since zero
    // iterations can match anywhere.
    static bool starts_with_line_begin(const Node& node) {
        switch (node.kind) {
            case Node::Kind::LineBegin:
                return true;
            case Node::Kind::Concat:
                return !node.children.empty() && starts_with_line_begin(node.children.front());
            case Node::Kind::Capture:
                // A Capture node always has exactly one child, which parse_group pushes.
                return starts_with_line_begin(node.children.front());
            case Node::Kind::Alternation:
                return std::all_of(node.children.begin(), node.children.end(),
                                   [](const Node& c) { return starts_with_line_begin(c); });
            default:
                return false;
        }
    }

    Node set_node(CharSet set) {
        Node n;
        n.kind = Node::Kind::Set;
        // The index is the set's position in sets_, which ParsedPattern hands on unchanged.
        n.set_index = sets_.size();
        sets_.push_back(std::move(set));
        return n;
    }

    // A leaf of a class or a literal: closed over case folding when matching ignores case.
    CharSet leaf(CharSet set) const { return flags_.ignore_case ? set.closed_over_case() : set; }

    Node literal(char32_t c) {
        // With ignore case, a character whose case closure covers more than one code point becomes
        // a set node. A closure that is a single span with lo == hi is just the character itself,
        // so it stays a cheaper Char node.
        if (flags_.ignore_case) {
            CharSet set = CharSet::of(c).closed_over_case();
            if (set.spans().size() != 1 || set.spans()[0].lo != set.spans()[0].hi) {
                return set_node(std::move(set));
            }
        }
        Node n;
        n.kind = Node::Kind::Char;
        n.code_point = c;
        return n;
    }

    Node parse_disjunction() {
        std::vector<Node> alternatives;
        alternatives.push_back(parse_alternative());
        while (eat('|')) {
            alternatives.push_back(parse_alternative());
        }
        // A single alternative is returned unwrapped, so no Alternation node ever has one child.
        if (alternatives.size() == 1) {
            return std::move(alternatives.front());
        }
        Node n;
        n.kind = Node::Kind::Alternation;
        n.children = std::move(alternatives);
        return n;
    }

    Node parse_alternative() {
        std::vector<Node> items;
        while (!at_end() && peek() != '|' && peek() != ')') {
            items.push_back(parse_term());
        }
        // An empty alternative, as in "a|" or "()", becomes a default-constructed Node.
        if (items.empty()) {
            return Node{};
        }
        if (items.size() == 1) {
            return std::move(items.front());
        }
        Node n;
        n.kind = Node::Kind::Concat;
        n.children = std::move(items);
        return n;
    }

    Node assertion(Node::Kind kind, std::size_t length) {
        pos_ += length;
        const char32_t c = peek();
        // Assertions cannot be quantified, so ^*, $+ or \b{2} fail here instead of reaching
        // parse_quantifier.
        if (c == '*' || c == '+' || c == '?' || c == '{') {
            fail(ErrorKind::Syntax, "nothing to repeat");
        }
        Node n;
        n.kind = kind;
        return n;
    }

    Node parse_term() {
        const char32_t c = peek();
        if (c == '^') {
            return assertion(Node::Kind::LineBegin, 1);
        }
        if (c == '$') {
            return assertion(Node::Kind::LineEnd, 1);
        }
        if (c == '\\' && peek(1) == 'b') {
            return assertion(Node::Kind::WordBoundary, 2);
        }
        if (c == '\\' && peek(1) == 'B') {
            return assertion(Node::Kind::NotWordBoundary, 2);
        }
        // Lookarounds are detected before parse_group so they report Unsupported rather than the
        // generic "invalid group".
        if (c == '(' && peek(1) == '?') {
            if (peek(2) == '=' || peek(2) == '!') {
                fail(ErrorKind::Unsupported, unsupported("lookahead"));
            }
            if (peek(2) == '<' && (peek(3) == '=' || peek(3) == '!')) {
                fail(ErrorKind::Unsupported, unsupported("lookbehind"));
            }
        }
        // The count taken before the atom lets the quantifier know which groups the atom opened.
        // In "(a)(b)*" the count is 1 before the second atom and 2 after it, so the repeat covers
        // group 2 only.
        const std::size_t groups_before = capture_count_;
        Node atom = parse_atom();
        return parse_quantifier(std::move(atom), groups_before);
    }

    Node parse_atom() {
        const char32_t c = peek();
        switch (c) {
            case '.': {
                ++pos_;
                Node n;
                n.kind = Node::Kind::Any;
                return n;
            }
            case '(':
                return parse_group();
            case '[':
                ++pos_;
                return set_node(flags_.unicode_sets ? parse_class_v() : parse_class_u());
            case '\\':
                ++pos_;
                return parse_atom_escape();
            case '*':
            case '+':
            case '?':
            case '{':
                // fail is [[noreturn]], so these cases never fall through into the next label.
                fail(ErrorKind::Syntax, "nothing to repeat");
            case '}':
                fail(ErrorKind::Syntax, "lone quantifier brackets");
            case ']':
                fail(ErrorKind::Syntax, "lone ']'");
            default:
                ++pos_;
                return literal(c);
        }
    }

    Node parse_group() {
        ++pos_;  // (
        bool capturing = true;
        std::string name;
        if (eat('?')) {
            if (eat(':')) {
                capturing = false;
            } else if (eat('<')) {
                name = parse_group_name();
            } else if (peek() == 'i' || peek() == 'm' || peek() == 's' || peek() == '-') {
                fail(ErrorKind::Unsupported, unsupported("pattern modifiers"));
            } else {
                // Lookarounds were already handled in parse_term, so after "(?" only ':' and '<'
                // are valid.
                fail(ErrorKind::Syntax, "invalid group");
            }
        }
        // Each group takes its number when its '(' is read, before its body is parsed, so outer
        // groups get lower numbers. In "((a)b)" the outer group is 1 and the inner one is 2.
        std::size_t group = 0;
        if (capturing) {
            if (capture_count_ >= kMaxCaptureGroups) {
                fail(ErrorKind::TooLarge, "too many capturing groups");
            }
            group = ++capture_count_;
            // An unnamed group pushes an empty name, which keeps group_names indexed by group
            // number minus one.
            group_names_.push_back(name);
        }
        enter();
        Node body = parse_disjunction();
        if (!eat(')')) {
            fail(ErrorKind::Syntax, "unterminated group");
        }
        leave();
        if (!capturing) {
            return body;
        }
        Node n;
        n.kind = Node::Kind::Capture;
        n.group = group;
        n.children.push_back(std::move(body));
        return n;
    }

    std::string parse_group_name() {
        std::string name;
        bool first = true;
        // The first character must be an identifier start and later ones identifier parts. A
        // backslash is rejected outright, so escapes never appear in names.
        while (!eat('>')) {
            const char32_t c = peek();
            if (c == kEnd || c == '\\' ||
                !(first ? is_identifier_start(c) : is_identifier_part(c))) {
                fail(ErrorKind::Syntax, "invalid capture group name");
            }
            append_utf8(name, c);
            ++pos_;
            first = false;
        }
        if (name.empty()) {
            fail(ErrorKind::Syntax, "invalid capture group name");
        }
        // Empty names from unnamed groups are in the list too, but they cannot match here, because
        // name is non-empty at this point.
        if (std::find(group_names_.begin(), group_names_.end(), name) != group_names_.end()) {
            fail(ErrorKind::Syntax, "duplicate capture group name");
        }
        return name;
    }

    // Reads decimal digits; values past the range saturate (they fail the size limit anyway).
    bool parse_decimal(std::uint32_t& out) {
        // Returns false without consuming anything, so the caller can report an incomplete
        // quantifier at the right offset.
        if (!(peek() >= '0' && peek() <= '9')) {
            return false;
        }
        std::uint64_t value = 0;
        while (peek() >= '0' && peek() <= '9') {
            // Clamping to kUnbounded - 1 means a written count never equals kUnbounded, which
            // marks an open upper bound. A huge {99999999999} therefore stays bounded.
            value = std::min<std::uint64_t>(value * 10 + (next() - '0'), kUnbounded - 1);
        }
        out = static_cast<std::uint32_t>(value);
        return true;
    }

    Node parse_quantifier(Node atom, std::size_t groups_before) {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        switch (peek()) {
            case '*':
                ++pos_;
                max = kUnbounded;
                break;
            case '+':
                ++pos_;
                min = 1;
                max = kUnbounded;
                break;
            case '?':
                ++pos_;
                max = 1;
                break;
            case '{': {
                ++pos_;
                if (!parse_decimal(min)) {
                    fail(ErrorKind::Syntax, "incomplete quantifier");
                }
                // {n} means exactly n. A following comma turns it into {n,} (unbounded) or {n,m}.
                max = min;
                if (eat(',')) {
                    max = kUnbounded;
                    // The '}' check lets {n,} through with no upper number.
                    if (peek() != '}' && !parse_decimal(max)) {
                        fail(ErrorKind::Syntax, "incomplete quantifier");
                    }
                }
                if (!eat('}')) {
                    fail(ErrorKind::Syntax, "incomplete quantifier");
                }
                // For example, {3,2} is rejected, while {2,2} is the same as {2}.
                if (min > max) {
                    fail(ErrorKind::Syntax, "numbers out of order in {} quantifier");
                }
                break;
            }
            default:
                return atom;
        }
        Node n;
        n.kind = Node::Kind::Repeat;
        n.min = min;
        n.max = max;
        // A trailing '?' makes the repeat lazy, as in a*? or a{2,}?.
        n.greedy = !eat('?');
        // The groups opened inside the atom are numbered groups_before+1 up to capture_count_, so
        // group_count is 0 when the atom holds no group.
        n.first_group = groups_before + 1;
        n.group_count = capture_count_ - groups_before;
        n.children.push_back(std::move(atom));
        return n;
    }

    // Only \w and \W pass through leaf, so with ignore case the word set gains its case-fold
    // partners before \W complements it. The default empty set is never used, because callers
    // first check is_class_escape.
    CharSet class_escape_set(char32_t c) {
        switch (c) {
            case 'd':
                return digit_set();
            case 'D':
                return digit_set().complement();
            case 's':
                return space_set();
            case 'S':
                return space_set().complement();
            case 'w':
                return leaf(word_set());
            case 'W':
                return leaf(word_set()).complement();
            default:
                return {};
        }
    }

    static bool is_class_escape(char32_t c) {
        return c == 'd' || c == 'D' || c == 's' || c == 'S' || c == 'w' || c == 'W';
    }

    Node parse_atom_escape() {
        const char32_t c = peek();
        if (is_class_escape(c)) {
            ++pos_;
            return set_node(class_escape_set(c));
        }
        if (c == 'p' || c == 'P') {
            fail(ErrorKind::Unsupported, unsupported("Unicode property escapes"));
        }
        // \0 is not caught here; it reaches parse_character_escape as the NUL escape.
        if (c == 'k' || (c >= '1' && c <= '9')) {
            fail(ErrorKind::Unsupported, unsupported("backreferences"));
        }
        return literal(parse_character_escape(false));
    }

    // Reads exactly the given number of hex digits, so \x41 gives 0x41, and \x4 followed by a
    // non-digit fails.
    char32_t parse_hex(std::size_t digits) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            if (!is_hex_digit(peek())) {
                fail(ErrorKind::Syntax, "invalid escape");
            }
            value = value * 16 + hex_value(next());
        }
        return value;
    }

    char32_t parse_unicode_escape() {
        if (eat('{')) {
            std::uint32_t value = 0;
            std::size_t digits = 0;
            while (is_hex_digit(peek())) {
                value = value * 16 + hex_value(next());
                ++digits;
                if (value > kMaxCodePoint) {
                    fail(ErrorKind::Syntax, "invalid Unicode escape");
                }
            }
            if (digits == 0 || !eat('}')) {
                fail(ErrorKind::Syntax, "invalid Unicode escape");
            }
            return value;
        }
        const char32_t lead = parse_hex(4);
        if (lead >= 0xD800 && lead <= 0xDBFF && peek() == '\\' && peek(1) == 'u' &&
            is_hex_digit(peek(2)) && is_hex_digit(peek(3)) && is_hex_digit(peek(4)) &&
            is_hex_digit(peek(5))) {
            const char32_t trail = (hex_value(peek(2)) << 12) | (hex_value(peek(3)) << 8) |
                                   (hex_value(peek(4)) << 4) | hex_value(peek(5));
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                pos_ += 6;
                return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00);
            }
        }
        return lead;
    }

    // After a backslash: CharacterEscape, plus the class-only escapes when in_class.
    char32_t parse_character_escape(bool in_class) {
        const char32_t c = next();
        switch (c) {
            case 'f':
                return 0x0C;
            case 'n':
                return 0x0A;
            case 'r':
                return 0x0D;
            case 't':
                return 0x09;
            case 'v':
                return 0x0B;
            case 'c':
                if (!is_ascii_letter(peek())) {
                    fail(ErrorKind::Syntax, "invalid control escape");
                }
                // The letter modulo 32 gives the control code. For example, \cJ is 74 % 32 = 10,
                // and \cj is 106 % 32 = 10 as well.
                return next() % 32;
            case '0':
                // \0 followed by a digit is rejected, so octal-looking escapes such as \01 are
                // errors.
                if (peek() >= '0' && peek() <= '9') {
                    fail(ErrorKind::Syntax, "invalid decimal escape");
                }
                return 0;
            case 'x':
                return parse_hex(2);
            case 'u':
                return parse_unicode_escape();
            default:
                break;
        }
        // Identity escapes are limited to syntax characters and '/', so an escape such as \a
        // fails.
        if (is_syntax_character(c) || c == '/') {
            return c;
        }
        // Inside a class, \- and \b (backspace, 0x08) are also valid. With the v flag, the
        // reserved class punctuators may be escaped too.
        if (in_class) {
            if (c == '-') {
                return c;
            }
            if (c == 'b') {
                return 0x08;
            }
            if (flags_.unicode_sets && c < 0x80 &&
                std::string_view("&-!#%,:;<=>@`~").find(static_cast<char>(c)) !=
                    std::string_view::npos) {
                return c;
            }
        }
        fail(ErrorKind::Syntax, "invalid escape");
    }

    // ---- classes with "u": ClassRanges ----

    ClassItem class_atom_u() {
        // Class escapes yield a set with single false, so they can never be a range endpoint.
        if (eat('\\')) {
            const char32_t c = peek();
            if (is_class_escape(c)) {
                ++pos_;
                return {class_escape_set(c), false, 0};
            }
            if (c == 'p' || c == 'P') {
                fail(ErrorKind::Unsupported, unsupported("Unicode property escapes"));
            }
            const char32_t cp = parse_character_escape(true);
            return {CharSet::of(cp), true, cp};
        }
        // The caller has checked at_end. An unescaped '[' is an ordinary character in this
        // grammar.
        const char32_t cp = next();
        return {CharSet::of(cp), true, cp};
    }

    CharSet parse_class_u() {
        const bool negate = eat('^');
        CharSet set;
        while (true) {
            if (at_end()) {
                fail(ErrorKind::Syntax, "unterminated character class");
            }
            if (eat(']')) {
                break;
            }
            ClassItem a = class_atom_u();
            // A '-' starts a range only when something other than ']' or the end follows it.
            // "[a-]" holds a literal '-', and "[-a]" takes '-' as an ordinary atom.
            if (peek() == '-' && peek(1) != ']' && peek(1) != kEnd) {
                ++pos_;
                ClassItem b = class_atom_u();
                // A range with a class escape at either end, such as [\d-z], is an error rather
                // than a literal '-'.
                if (!a.single || !b.single) {
                    fail(ErrorKind::Syntax, "invalid character class");
                }
                if (a.code_point > b.code_point) {
                    fail(ErrorKind::Syntax, "range out of order in character class");
                }
                // The whole range is closed over case, so under ignore case [a-c] also covers the
                // other case of each letter.
                set.add(leaf(CharSet::range(a.code_point, b.code_point)));
            } else {
                set.add(a.single ? leaf(a.set) : a.set);
            }
        }
        // Negation is applied after the case closure, so [^a] under ignore case excludes both
        // cases.
        return negate ? set.complement() : set;
    }

    // ---- classes with "v": ClassSetExpression ----

    bool at_double(char32_t c) const { return peek() == c && peek(1) == c; }

    // Returns one operand: a nested class, an escape or a single character. Ranges are built by
    // class_union_item, not here.
    ClassItem class_set_operand() {
        const char32_t c = peek();
        if (c == kEnd) {
            fail(ErrorKind::Syntax, "unterminated character class");
        }
        if (c == '[') {
            ++pos_;
            return {parse_class_v(), false, 0};
        }
        if (c == '\\') {
            ++pos_;
            const char32_t e = peek();
            if (is_class_escape(e)) {
                ++pos_;
                return {class_escape_set(e), false, 0};
            }
            if (e == 'p' || e == 'P') {
                fail(ErrorKind::Unsupported, unsupported("Unicode property escapes"));
            }
            if (e == 'q') {
                fail(ErrorKind::Unsupported, unsupported("class string disjunctions"));
            }
            const char32_t cp = parse_character_escape(true);
            return {leaf(CharSet::of(cp)), true, cp};
        }
        // In v mode these syntax characters must be escaped inside a class, so "[a(]" fails.
        if (c < 0x80 &&
            std::string_view("()[]{}/-\\|").find(static_cast<char>(c)) != std::string_view::npos) {
            fail(ErrorKind::Syntax, "invalid character in character class");
        }
        // A doubled reserved punctuator, such as "!!", is rejected as an operand; "&&" and "--"
        // are detected by parse_class_v before this is reached.
        if (c < 0x80 && peek(1) == c &&
            std::string_view("&!#$%*+,.:;<=>?@^`~").find(static_cast<char>(c)) !=
                std::string_view::npos) {
            fail(ErrorKind::Syntax, "invalid set operation in character class");
        }
        ++pos_;
        return {leaf(CharSet::of(c)), true, c};
    }

    // An operand of a union, where a single character may start a range.
    CharSet class_union_item(bool& was_range) {
        // On return, was_range tells the caller whether a range was formed, because a range may
        // not start an intersection or a subtraction.
        ClassItem a = class_set_operand();
        was_range = false;
        // A second '-' marks the "--" subtraction operator, so "[a--b]" subtracts instead of
        // forming a range.
        if (a.single && peek() == '-' && peek(1) != '-') {
            ++pos_;
            ClassItem b = class_set_operand();
            if (!b.single) {
                fail(ErrorKind::Syntax, "invalid character class");
            }
            if (a.code_point > b.code_point) {
                fail(ErrorKind::Syntax, "range out of order in character class");
            }
            was_range = true;
            return leaf(CharSet::range(a.code_point, b.code_point));
        }
        return a.set;
    }

    CharSet parse_class_v() {
        // v-mode classes nest through class_set_operand, so each level counts toward the depth
        // limit.
        enter();
        const bool negate = eat('^');
        CharSet set;
        // "[]" is the empty set, so "[^]" becomes its complement.
        if (peek() != ']') {
            bool was_range = false;
            set = class_union_item(was_range);
            // The first operand decides the class's shape: either a union of items, or a chain of
            // one operator.
            if (at_double('&') || at_double('-')) {
                const char32_t op = peek();
                // A range cannot be the left operand, so "[a-z&&b]" fails. Nested classes give the
                // same effect, as in "[[a-z]&&b]".
                if (was_range) {
                    fail(ErrorKind::Syntax, "invalid set operation in character class");
                }
                // Only the operator that started the chain may repeat. Mixing in the other one
                // leaves the cursor short of ']' and fails below.
                while (at_double(op)) {
                    pos_ += 2;
                    // A third '&' right after "&&" is rejected, so "&&&" cannot be read as an
                    // operator followed by a literal '&'.
                    if (op == '&' && peek() == '&') {
                        fail(ErrorKind::Syntax, "invalid character in character class");
                    }
                    const ClassItem operand = class_set_operand();
                    set = op == '&' ? set.intersect(operand.set) : set.subtract(operand.set);
                }
                if (peek() != ']') {
                    fail(ErrorKind::Syntax, "invalid set operation in character class");
                }
            } else {
                while (peek() != ']' && peek() != kEnd) {
                    // An operator after a union of two or more items is rejected. For example,
                    // "[ab&&c]" must be written "[[ab]&&c]".
                    if (at_double('&') || at_double('-')) {
                        fail(ErrorKind::Syntax, "invalid set operation in character class");
                    }
                    set.add(class_union_item(was_range));
                }
            }
        }
        if (!eat(']')) {
            fail(ErrorKind::Syntax, "unterminated character class");
        }
        leave();
        return negate ? set.complement() : set;
    }

    std::u32string text_;
    // Has text_.size() + 1 entries; the last is the pattern's byte length.
    std::vector<std::size_t> offsets_;
    Flags flags_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t capture_count_ = 0;
    std::vector<std::string> group_names_;
    // Indexed by Node::set_index. run moves it into ParsedPattern.
    std::vector<CharSet> sets_;
};

}  // namespace

std::expected<ParsedPattern, RegexError> parse_pattern(std::string_view pattern, Flags flags) {
    // The limit applies to bytes, before decoding, so a pattern made of multibyte characters holds
    // fewer code points.
    if (pattern.size() > kMaxPatternBytes) {
        return std::unexpected(RegexError{ErrorKind::TooLarge, "regular expression too long", 0});
    }
    std::u32string text;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < pattern.size();) {
        const Decoded d = decode_utf8(pattern, i);
        if (!d.valid) {
            // The reported offset is the byte index where the invalid sequence starts.
            return std::unexpected(RegexError{ErrorKind::Syntax, "pattern is not valid UTF-8", i});
        }
        text.push_back(d.code_point);
        offsets.push_back(i);
        i += d.length;
    }
    // The sentinel end offset lets fail report positions at the very end of the pattern.
    offsets.push_back(pattern.size());
    try {
        return Parser(std::move(text), std::move(offsets), flags).run();
    } catch (const ParseFailure& failure) {
        return std::unexpected(failure.error);
    }
}

}  // namespace kandrel::regex
