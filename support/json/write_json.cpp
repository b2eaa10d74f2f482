/*
 * Serializes a Value to JSON text without recursion. Writer keeps an explicit stack of Frames, one
 * per open non-empty container, each holding iterators to its next member or element. open()
 * writes a scalar or an empty container outright, or writes the opening bracket and pushes a
 * frame. write() then repeatedly takes the top frame, emits separator, indentation and key, and
 * opens the next child, closing the container once its iterators run out. Compact and pretty
 * output share this path and differ only in line_break() and the space after the colon.
 */
#include "support/json/write_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/text/quoted.hpp"

namespace kandrel::json {
namespace {

class Writer {
  public:
    explicit Writer(bool pretty) : pretty_(pretty) {}

    // Traced for pretty {"a":1}: open pushes a frame and writes '{'. The first pass breaks the
    // line with two spaces (one frame), writes "a": and then 1. The next pass finds the frame
    // done, pops it, breaks with no indentation and writes '}', giving "{\n  \"a\": 1\n}".
    std::string write(const Value& root) {
        // A scalar or an empty root is complete after open, with nothing pushed.
        if (!open(root)) {
            return std::move(out_);
        }
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            const bool done =
                frame.is_object ? frame.member == frame.members_end : frame.item == frame.items_end;
            if (done) {
                // Copied before pop_back, because pop_back destroys the frame it belongs to.
                const bool is_object = frame.is_object;
                stack_.pop_back();
                // The break comes after the pop, so the closing bracket is indented to its
                // parent's level.
                line_break();
                out_.push_back(is_object ? '}' : ']');
                continue;
            }
            // first stays true until the first child is written, so commas go only between
            // children.
            if (!frame.first) {
                out_.push_back(',');
            }
            frame.first = false;
            line_break();
            const Value* next = nullptr;
            if (frame.is_object) {
                text::append_quoted(out_, frame.member->first, text::QuoteStyle::json);
                out_ += pretty_ ? ": " : ":";
                next = &frame.member->second;
                ++frame.member;
            } else {
                next = &*frame.item;
                ++frame.item;
            }
            // `frame` may dangle from here on: open() can grow the stack.
            open(*next);
        }
        return std::move(out_);
    }

  private:
    // Only the iterator pair that matches is_object is used; the other pair stays
    // value-initialized.
    struct Frame {
        bool is_object = false;
        bool first = true;
        Value::object_t::const_iterator member{};
        Value::object_t::const_iterator members_end{};
        Value::array_t::const_iterator item{};
        Value::array_t::const_iterator items_end{};
    };

    // Writes a scalar or an empty container whole, or the opening of a container (and pushes
    // it, returning true).
    bool open(const Value& value) {
        if (value.is_object() && !value.empty()) {
            const auto& members = value.get_ref<const Value::object_t&>();
            Frame frame;
            frame.is_object = true;
            frame.member = members.begin();
            frame.members_end = members.end();
            stack_.push_back(frame);
            out_.push_back('{');
            return true;
        }
        if (value.is_array() && !value.empty()) {
            const auto& items = value.get_ref<const Value::array_t&>();
            Frame frame;
            frame.item = items.begin();
            frame.items_end = items.end();
            stack_.push_back(frame);
            out_.push_back('[');
            return true;
        }
        if (value.is_object()) {
            out_ += "{}";
        } else if (value.is_array()) {
            out_ += "[]";
        } else if (value.is_string()) {
            text::append_quoted(out_, value.get_ref<const std::string&>(), text::QuoteStyle::json);
        } else {
            append_scalar(value);
        }
        return false;
    }

    // Numbers in nlohmann's own form (its float formatting, without its serializer, whose
    // shared output adapter we have no use for).
    void append_scalar(const Value& value) {
        char buffer[64];
        char* end = buffer;
        switch (value.type()) {
            case Value::value_t::boolean:
                out_ += value.get<bool>() ? "true" : "false";
                return;
            case Value::value_t::number_unsigned:
                end = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::uint64_t>()).ptr;
                break;
            case Value::value_t::number_integer:
                end = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::int64_t>()).ptr;
                break;
            case Value::value_t::number_float: {
                const double number = value.get<double>();
                // JSON has no NaN or infinity, so such doubles are written as null.
                if (!std::isfinite(number)) {
                    out_ += "null";
                    return;
                }
                // nlohmann's internal double formatter gives the same text its serializer would,
                // such as "1.0" for a whole double.
                end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number);
                break;
            }
            case Value::value_t::binary: {
                // Never produced by reading JSON; written in nlohmann's compact form.
                const auto& binary = value.get_binary();
                out_ += "{\"bytes\":[";
                for (std::size_t i = 0; i < binary.size(); ++i) {
                    out_ += (i > 0 ? "," : "") + std::to_string(binary[i]);
                }
                out_ += "],\"subtype\":";
                out_ += binary.has_subtype() ? std::to_string(binary.subtype()) : "null";
                out_ += "}";
                return;
            }
            // Null, and any kind not handled above, is written as null.
            default:
                out_ += "null";
                return;
        }
        out_.append(buffer, end);
    }

    void line_break() {
        if (pretty_) {
            out_.push_back('\n');
            // The indentation is two spaces per frame on the stack, so it follows the current
            // nesting depth.
            out_.append(2 * stack_.size(), ' ');
        }
    }

    bool pretty_;
    std::string out_;
    std::vector<Frame> stack_;
};

}  // namespace

std::string write_string_literal(std::string_view utf8) {
    // Delegates to the shared quoting routine in its JSON style.
    return text::quote(utf8, text::QuoteStyle::json);
}

std::string write_json(const Value& value) {
    return Writer(false).write(value);
}

std::string write_json_pretty(const Value& value) {
    return Writer(true).write(value);
}

}  // namespace kandrel::json
