/*
 * Renders the window-state table as the state file's JSON text by hand. write_state_text writes
 * each label as an escaped string literal and hands its record to append_record. append_record
 * writes the ten fields in a fixed order through append_member. Labels come out in the map's
 * iteration order, so two writes of the same table may order them differently.
 */
#include "src/plugins/window_state/state_file_format.hpp"

#include <string_view>

#include "support/json/write_json.hpp"

namespace kandrel::window_state {
namespace {

// Writes one member at four spaces of indentation. Only the member flagged last omits the trailing
// comma, so the closing brace follows cleanly.
void append_member(std::string& out, std::string_view key, std::string_view value, bool last) {
    out += "    \"";
    out += key;
    out += "\": ";
    out += value;
    out += last ? "\n" : ",\n";
}

std::string_view flag_text(bool value) {
    return value ? "true" : "false";
}

// The key names are fixed literals, so only the label needs escaping. Numbers are decimal text, so
// a negative x such as -8 is written as -8.
void append_record(std::string& out, const WindowStateRecord& record) {
    out += "{\n";
    append_member(out, "width", std::to_string(record.width), false);
    append_member(out, "height", std::to_string(record.height), false);
    append_member(out, "x", std::to_string(record.x), false);
    append_member(out, "y", std::to_string(record.y), false);
    append_member(out, "prev_x", std::to_string(record.prev_x), false);
    append_member(out, "prev_y", std::to_string(record.prev_y), false);
    append_member(out, "maximized", flag_text(record.maximized), false);
    append_member(out, "visible", flag_text(record.visible), false);
    append_member(out, "decorated", flag_text(record.decorated), false);
    append_member(out, "fullscreen", flag_text(record.fullscreen), true);
    out += "  }";
}

}  // namespace

std::string write_state_text(const WindowStateMap& records) {
    if (records.empty()) {
        return "{}";
    }
    std::string out = "{";
    bool first = true;
    for (const auto& [label, record] : records) {
        // Every label after the first is preceded by a comma. For a single label "main" the text
        // is {, a newline, two spaces, "main": {, the members, two spaces, }, a newline and }.
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += json::write_string_literal(label);
        out += ": ";
        append_record(out, record);
    }
    out += "\n}";
    return out;
}

}  // namespace kandrel::window_state
