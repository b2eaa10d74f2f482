/*
 * Compiles the parsed pattern tree into the Program's instruction list. compile_program wraps the
 * root in Save 0 and Save 1 and a final Match, while Compiler walks the tree recursively, emitting
 * consuming ops, assertions and Split/Jump control flow whose targets are patched once later
 * positions are known. emits_nothing and nullable inspect subtrees to skip or guard repetitions.
 * Every emit checks kMaxProgramSize, and after emission the program is sized for threads and
 * capture slots and refused when either limit is passed.
 */
#include "support/regex/compiler.hpp"

#include <optional>
#include <utility>

namespace kandrel::regex {
namespace {

// True when the node compiles to no instructions at all. Unlike nullable, a Capture counts as
// emitting because it writes Save ops, and any other kind is treated as emitting.
bool emits_nothing(const Node& node) {
    switch (node.kind) {
        case Node::Kind::Empty:
            return true;
        case Node::Kind::Concat:
            for (const Node& child : node.children) {
                if (!emits_nothing(child)) {
                    return false;
                }
            }
            return true;
        case Node::Kind::Repeat:
            return node.max == 0 || emits_nothing(node.children.front());
        default:
            return false;
    }
}

// Whether the node can match the empty string.
bool nullable(const Node& node) {
    switch (node.kind) {
        case Node::Kind::Char:
        case Node::Kind::Set:
        case Node::Kind::Any:
            return false;
        case Node::Kind::Concat:
            for (const Node& child : node.children) {
                if (!nullable(child)) {
                    return false;
                }
            }
            return true;
        case Node::Kind::Alternation:
            for (const Node& child : node.children) {
                if (nullable(child)) {
                    return true;
                }
            }
            return false;
        case Node::Kind::Capture:
            return nullable(node.children.front());
        case Node::Kind::Repeat:
            return node.min == 0 || nullable(node.children.front());
        // The remaining kinds, Empty and the zero-width assertions, consume no text.
        default:
            return true;
    }
}

class Compiler {
  public:
    explicit Compiler(Program& program) : program_(program) {}

    // False once the program outgrows kMaxProgramSize; emission stops there.
    bool ok() const { return ok_; }

    void emit_node(const Node& node) {
        if (!ok_) {
            return;
        }
        switch (node.kind) {
            case Node::Kind::Empty:
                return;
            case Node::Kind::Char:
                emit(Op::Char, node.code_point);
                return;
            case Node::Kind::Set:
                // The operand indexes program.sets, which compile_program moves over from the
                // parsed pattern.
                emit(Op::Set, static_cast<std::uint32_t>(node.set_index));
                return;
            case Node::Kind::Any:
                emit(Op::Any);
                return;
            case Node::Kind::LineBegin:
                emit(Op::LineBegin);
                return;
            case Node::Kind::LineEnd:
                emit(Op::LineEnd);
                return;
            case Node::Kind::WordBoundary:
                emit(Op::WordBoundary);
                return;
            case Node::Kind::NotWordBoundary:
                emit(Op::NotWordBoundary);
                return;
            case Node::Kind::Concat:
                for (const Node& child : node.children) {
                    emit_node(child);
                }
                return;
            case Node::Kind::Alternation:
                emit_alternation(node);
                return;
            case Node::Kind::Capture:
                // Group n keeps its start in slot 2n and its end in slot 2n+1; group 0, the whole
                // match, is saved by compile_program.
                emit(Op::Save, static_cast<std::uint32_t>(2 * node.group));
                emit_node(node.children.front());
                emit(Op::Save, static_cast<std::uint32_t>(2 * node.group + 1));
                return;
            case Node::Kind::Repeat:
                emit_repeat(node);
                return;
        }
    }

    // On overflow nothing is appended and the index returned is one past the end. patch_a and
    // patch_b ignore such indices, so later patching stays in bounds.
    std::size_t emit(Op op, std::uint32_t a = 0, std::uint32_t b = 0) {
        if (program_.code.size() >= kMaxProgramSize) {
            ok_ = false;
            return program_.code.size();
        }
        program_.code.push_back({op, a, b});
        return program_.code.size() - 1;
    }

  private:
    std::uint32_t here() const { return static_cast<std::uint32_t>(program_.code.size()); }

    void patch_a(std::size_t at, std::uint32_t target) {
        if (at < program_.code.size()) {
            program_.code[at].a = target;
        }
    }
    void patch_b(std::size_t at, std::uint32_t target) {
        if (at < program_.code.size()) {
            program_.code[at].b = target;
        }
    }

    // Trace for a|b starting at 0: 0 split 1,3; 1 char a; 2 jump 4; 3 char b; 4 is where each jump
    // is patched once the last alternative is out. A split's b is patched to just after its jump,
    // which is where the next alternative starts.
    void emit_alternation(const Node& node) {
        // split L1, next; L1: alt1; jump end; next: split L2, next2; ...; last alternative.
        std::vector<std::size_t> jumps;
        // The loop also stops once ok_ goes false, since no more code would be appended.
        for (std::size_t i = 0; i < node.children.size() && ok_; ++i) {
            const bool last = i + 1 == node.children.size();
            std::size_t split = 0;
            if (!last) {
                split = emit(Op::Split, here() + 1);
            }
            emit_node(node.children[i]);
            if (!last) {
                jumps.push_back(emit(Op::Jump));
                patch_b(split, here());
            }
        }
        for (std::size_t j : jumps) {
            patch_a(j, here());
        }
    }

    // Targets are set later by set_choice.
    std::size_t emit_choice() { return emit(Op::Split); }

    // Greedy puts stay in operand a, the operand that alternation uses for its earlier
    // alternative; lazy swaps the two.
    void set_choice(std::size_t split, bool greedy, std::uint32_t stay, std::uint32_t leave) {
        if (greedy) {
            patch_a(split, stay);
            patch_b(split, leave);
        } else {
            patch_a(split, leave);
            patch_b(split, stay);
        }
    }

    void emit_iteration(const Node& node) {
        // The operands span the slots of the groups inside the body: from 2*first_group up to one
        // before 2*(first_group+group_count).
        if (node.group_count > 0) {
            emit(Op::Reset, static_cast<std::uint32_t>(2 * node.first_group),
                 static_cast<std::uint32_t>(2 * (node.first_group + node.group_count)));
        }
        emit_node(node.children.front());
    }

    void emit_repeat(const Node& node) {
        // x{0} compiles to nothing.
        if (node.max == 0) {
            return;
        }
        if (emits_nothing(node.children.front())) {
            return;  // every count matches the same empty text
        }
        // The min mandatory copies come first: x{2,} becomes x, x, then the loop.
        for (std::uint32_t i = 0; i < node.min && ok_; ++i) {
            emit_iteration(node);
        }
        if (node.max == kUnbounded) {
            // loop: split body, out; body; jump loop; out:
            const std::uint32_t loop = here();
            // Trace for greedy x* at 0: 0 split 1,3; 1 char x; 2 jump 0; 3 is the exit.
            const std::size_t split = emit_choice();
            emit_iteration(node);
            emit(Op::Jump, loop);
            set_choice(split, node.greedy, loop + 1, here());
            return;
        }
        // Optional iterations nest: each one may stop the repetition. An optional iteration
        // that matches the empty string fails (ECMAScript's RepeatMatcher), which only the
        // captures can tell: a register holds where the iteration began.
        std::optional<std::uint32_t> reg;
        if (nullable(node.children.front())) {
            // Extra registers take slot indices after the 2*(capture_count+1) capture slots, one
            // per nullable bounded repeat, counted in register_count.
            reg = static_cast<std::uint32_t>(2 * (program_.capture_count + 1) +
                                             program_.register_count++);
        }
        std::vector<std::size_t> splits;
        // Each optional copy is its own split followed by the body. The leave target is not known
        // yet, so 0 goes in for now and is overwritten below.
        for (std::uint32_t i = node.min; i < node.max && ok_; ++i) {
            const std::size_t split = emit_choice();
            splits.push_back(split);
            set_choice(split, node.greedy, here(), 0);
            if (reg) {
                emit(Op::Mark, *reg);
            }
            emit_iteration(node);
            if (reg) {
                emit(Op::Check, *reg);
            }
        }
        for (std::size_t split : splits) {
            // Each split leaves to the end of the last copy and stays at the instruction after it.
            // Example: greedy x{0,2} at 0 gives 0 split 1,4; 1 char x; 2 split 3,4; 3 char x; 4.
            set_choice(split, node.greedy, static_cast<std::uint32_t>(split + 1), here());
        }
    }

    Program& program_;
    bool ok_ = true;
};

}  // namespace

std::expected<Program, RegexError> compile_program(ParsedPattern parsed, Flags flags) {
    Program program;
    program.sets = std::move(parsed.sets);
    program.capture_count = parsed.capture_count;
    program.group_names = std::move(parsed.group_names);
    program.anchored_at_start = parsed.anchored_at_start;
    program.ignore_case = flags.ignore_case;

    Compiler compiler(program);
    // Slots 0 and 1 bracket the whole match as group 0.
    compiler.emit(Op::Save, 0);
    compiler.emit_node(parsed.root);
    compiler.emit(Op::Save, 1);
    compiler.emit(Op::Match);
    // A program cut off at kMaxProgramSize is refused rather than returned.
    if (!compiler.ok()) {
        return std::unexpected(RegexError{ErrorKind::TooLarge, "regular expression too large", 0});
    }
    for (const Instruction& inst : program.code) {
        // thread_capacity counts the instructions for which consumes holds, plus each Match.
        if (consumes(inst.op) || inst.op == Op::Match) {
            ++program.thread_capacity;
        }
    }
    // Each thread holds the slots of every group, group 0 included, plus the extra registers.
    // Example: 2 groups and 1 register give 2*3+1 = 7 slots, and that times thread_capacity must
    // stay within kMaxCaptureCells.
    const std::size_t slots = 2 * (program.capture_count + 1) + program.register_count;
    if (program.thread_capacity * slots > kMaxCaptureCells) {
        return std::unexpected(RegexError{ErrorKind::TooLarge, "regular expression too large", 0});
    }
    return program;
}

}  // namespace kandrel::regex
