/*
 * Runs a compiled program over UTF-8 input as a Pike VM: all threads advance together, one code
 * point at a time, and none backtracks. At each step, current_ holds the threads waiting on a
 * consuming instruction at pos. Those whose instruction accepts the code point are expanded by
 * add_thread through every non-consuming instruction into next_. Until a match is found, a fresh
 * thread from pc 0 is added last. List order is priority order, so the first thread to reach Match
 * outranks all later ones. marks_, together with a generation counter, keeps a pc from being
 * expanded twice in one step.
 */
#include "support/regex/pike_vm.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/regex/unicode.hpp"

namespace kandrel::regex {
namespace {

// Slot value for a position that has not been recorded.
constexpr std::size_t kUnset = std::numeric_limits<std::size_t>::max();

// The four ECMAScript line terminators. Only Any consults them, so '.' never matches across a
// line.
bool is_line_terminator(char32_t c) {
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

// One list of runnable threads, in priority order, each with its row of capture slots.
struct ThreadList {
    // Row i of captures starts at i * slots_, so pcs[i] and its capture row share the same index.
    std::vector<std::uint32_t> pcs;
    std::vector<std::size_t> captures;
    std::size_t size = 0;
};

class Machine {
  public:
    Machine(const Program& program, std::string_view input, bool want_captures)
        : program_(program),
          input_(input),
          // Without captures the registers are not needed either: an empty optional iteration
          // and skipping it reach the same place.
          slots_(want_captures ? 2 * (program.capture_count + 1) + program.register_count : 0),
          want_captures_(want_captures),
          marks_(program.code.size(), 0) {
        // Both lists are sized up front, so add_thread writes entries by index and never grows
        // them.
        for (ThreadList* list : {&current_, &next_}) {
            list->pcs.resize(program.thread_capacity);
            list->captures.resize(program.thread_capacity * slots_);
        }
        scratch_.resize(slots_);
    }

    std::optional<MatchResult> run() {
        bool matched = false;
        std::vector<std::size_t> best(slots_, kUnset);

        new_generation();
        current_.size = 0;
        std::fill(scratch_.begin(), scratch_.end(), kUnset);
        // The first thread starts at pc 0 with every slot unset.
        add_thread(current_, 0, 0);

        std::size_t pos = 0;
        while (true) {
            const bool have_char = pos < input_.size();
            const Decoded d = have_char ? decode_utf8(input_, pos) : Decoded{};
            const std::size_t next_pos = pos + d.length;

            // A new generation for each step lets next_ reuse marks_ without clearing it.
            new_generation();
            next_.size = 0;
            for (std::size_t i = 0; i < current_.size; ++i) {
                const std::uint32_t pc = current_.pcs[i];
                const Instruction& inst = program_.code[pc];
                if (inst.op == Op::Match) {
                    matched = true;
                    if (!want_captures_) {
                        // Without captures, any first match is enough, and its slots are never
                        // read.
                        return result(best);
                    }
                    std::copy_n(current_.captures.begin() + static_cast<std::ptrdiff_t>(i * slots_),
                                slots_, best.begin());
                    // Threads already moved into next_ rank higher and keep running, so a greedy
                    // pattern can still replace best with a longer match later.
                    break;  // lower-priority threads cannot win any more
                }
                if (have_char && step_matches(inst, d.code_point)) {
                    // add_thread reads the arriving thread's captures from scratch_ and leaves
                    // them unchanged on return, so scratch_ is loaded first.
                    std::copy_n(current_.captures.begin() + static_cast<std::ptrdiff_t>(i * slots_),
                                slots_, scratch_.begin());
                    add_thread(next_, pc + 1, next_pos);
                }
            }
            if (!have_char) {
                break;
            }
            // After a match, no later start can win, and an anchored program never restarts after
            // offset 0.
            if (!matched && !program_.anchored_at_start) {
                // A match starting further right has the lowest priority.
                std::fill(scratch_.begin(), scratch_.end(), kUnset);
                add_thread(next_, 0, next_pos);
            }
            // With no threads left and no restart possible, the rest of the input cannot change
            // the result.
            if (next_.size == 0 && (matched || program_.anchored_at_start)) {
                break;  // no thread left, and none will start further right
            }
            std::swap(current_, next_);
            pos = next_pos;
        }
        if (!matched) {
            return std::nullopt;
        }
        return result(best);
    }

  private:
    // A restore frame undoes a slot write. It is pushed below the continuation, so it pops only
    // after that whole branch has been explored.
    struct Frame {
        std::uint32_t target;  // pc, or slot when restoring
        bool restore;
        std::size_t value;
    };

    void new_generation() {
        // When the counter wraps to 0, the marks are cleared so that stale entries cannot equal a
        // later generation.
        if (++generation_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            generation_ = 1;
        }
    }

    bool is_word(char32_t c) const {
        if (c < 0x80) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_';
        }
        // With ignore case, the code points that fold into the ASCII word characters count too.
        return program_.ignore_case && (c == 0x017F || c == 0x212A);
    }

    // The start and end of input count as non-word. In "ab", position 0 is a boundary and position
    // 1 is not.
    bool at_word_boundary(std::size_t pos) const {
        const bool before =
            pos > 0 &&
            is_word(decode_utf8(input_, previous_code_point_start(input_, pos)).code_point);
        const bool after = pos < input_.size() && is_word(decode_utf8(input_, pos).code_point);
        return before != after;
    }

    // Only Char, Any and Set consume input. Every other op reaching this returns false.
    bool step_matches(const Instruction& inst, char32_t c) const {
        switch (inst.op) {
            case Op::Char:
                return c == inst.a;
            case Op::Any:
                return !is_line_terminator(c);
            case Op::Set:
                return program_.sets[inst.a].contains(c);
            default:
                return false;
        }
    }

    // Follows every non-consuming instruction from pc (in priority order, depth first, with an
    // explicit stack) and appends the threads that wait on input or match. scratch_ holds the
    // captures of the arriving thread and is the same again on return.
    void add_thread(ThreadList& list, std::uint32_t start, std::size_t pos) {
        stack_.clear();
        stack_.push_back({start, false, 0});
        while (!stack_.empty()) {
            const Frame frame = stack_.back();
            stack_.pop_back();
            if (frame.restore) {
                scratch_[frame.target] = frame.value;
                continue;
            }
            const std::uint32_t pc = frame.target;
            // A higher-priority path already reached this pc in this generation, so this later
            // arrival is dropped.
            if (marks_[pc] == generation_) {
                continue;
            }
            const Instruction& inst = program_.code[pc];
            if (inst.op == Op::Check && inst.a < slots_ && scratch_[inst.a] == pos) {
                // This thread's iteration was empty; another arriving with a non-empty one may
                // still pass, so the instruction is not marked as visited. Arrivals stay
                // bounded by the marked instructions that push them.
                continue;
            }
            marks_[pc] = generation_;
            switch (inst.op) {
                case Op::Jump:
                    stack_.push_back({inst.a, false, 0});
                    break;
                case Op::Split:
                    // b is pushed first so a pops first, giving a's branch the higher priority.
                    stack_.push_back({inst.b, false, 0});
                    stack_.push_back({inst.a, false, 0});
                    break;
                case Op::Save:
                    if (inst.a < slots_) {
                        // The restore frame sits under the continuation, so scratch_ regains its
                        // old value before sibling branches run.
                        stack_.push_back({inst.a, true, scratch_[inst.a]});
                        scratch_[inst.a] = pos;
                    }
                    stack_.push_back({pc + 1, false, 0});
                    break;
                case Op::Reset:
                    // Clears slots a up to b - 1, stopping at slots_ when captures are off.
                    for (std::uint32_t slot = inst.a; slot < inst.b && slot < slots_; ++slot) {
                        stack_.push_back({slot, true, scratch_[slot]});
                        scratch_[slot] = kUnset;
                    }
                    stack_.push_back({pc + 1, false, 0});
                    break;
                case Op::Mark:
                    // Records the position in a register, so that a later Check can tell whether
                    // the iteration consumed anything.
                    if (inst.a < slots_) {
                        stack_.push_back({inst.a, true, scratch_[inst.a]});
                        scratch_[inst.a] = pos;
                    }
                    stack_.push_back({pc + 1, false, 0});
                    break;
                case Op::Check:
                    stack_.push_back({pc + 1, false, 0});
                    break;
                case Op::LineBegin:
                    // Matches only at offset 0 and at no other line start.
                    if (pos == 0) {
                        stack_.push_back({pc + 1, false, 0});
                    }
                    break;
                case Op::LineEnd:
                    // Matches only at the end of input.
                    if (pos == input_.size()) {
                        stack_.push_back({pc + 1, false, 0});
                    }
                    break;
                case Op::WordBoundary:
                case Op::NotWordBoundary:
                    if (at_word_boundary(pos) == (inst.op == Op::WordBoundary)) {
                        stack_.push_back({pc + 1, false, 0});
                    }
                    break;
                case Op::Char:
                case Op::Any:
                case Op::Set:
                case Op::Match:
                    // Each appended thread stores a snapshot of scratch_ as its own capture row.
                    list.pcs[list.size] = pc;
                    std::copy(
                        scratch_.begin(), scratch_.end(),
                        list.captures.begin() + static_cast<std::ptrdiff_t>(list.size * slots_));
                    ++list.size;
                    break;
            }
        }
    }

    MatchResult result(const std::vector<std::size_t>& slots) const {
        MatchResult out;
        const std::size_t groups = program_.capture_count + 1;
        out.groups.resize(groups);
        if (!want_captures_) {
            return out;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            // A group is reported only when both its start and end were recorded. Otherwise it
            // keeps its default value.
            if (slots[2 * g] != kUnset && slots[2 * g + 1] != kUnset) {
                out.groups[g] = Span{slots[2 * g], slots[2 * g + 1]};
            }
        }
        return out;
    }

    const Program& program_;
    std::string_view input_;
    std::size_t slots_;
    bool want_captures_;
    // One entry per instruction, holding the generation in which that pc was last visited.
    std::vector<std::uint32_t> marks_;
    std::uint32_t generation_ = 0;
    ThreadList current_;
    ThreadList next_;
    std::vector<std::size_t> scratch_;
    // Reused by every add_thread call, so its capacity carries over from step to step.
    std::vector<Frame> stack_;
};

}  // namespace

std::optional<MatchResult> run_program(const Program& program, std::string_view input,
                                       bool want_captures) {
    return Machine(program, input, want_captures).run();
}

}  // namespace kandrel::regex
