#include "src/plugins/window_state/load_window_states.hpp"

#include <array>
#include <utility>
#include <vector>

#include "src/plugins/window_state/read_state_file.hpp"
#include "src/plugins/window_state/state_file_path.hpp"
#include "support/json/document.hpp"
#include "support/json/object_reader.hpp"

namespace kandrel::window_state {
namespace {

using json::ReadError;
using json::ValueRef;

constexpr std::size_t field_count = 10;
constexpr std::array<std::string_view, field_count> field_names{
    "width",  "height",    "x",       "y",         "prev_x",
    "prev_y", "maximized", "visible", "decorated", "fullscreen"};

// Fills the record from its ten values, given in field order.
std::expected<WindowStateRecord, ReadError> record_from(
    const std::array<ValueRef, field_count>& values) {
    WindowStateRecord record;
    std::uint32_t* const sizes[] = {&record.width, &record.height};
    std::int32_t* const positions[] = {&record.x, &record.y, &record.prev_x, &record.prev_y};
    bool* const flags[] = {&record.maximized, &record.visible, &record.decorated,
                           &record.fullscreen};
    std::size_t next = 0;
    for (std::uint32_t* size : sizes) {
        auto value = values[next++].as_integer<std::uint32_t>();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        *size = *value;
    }
    for (std::int32_t* position : positions) {
        auto value = values[next++].as_integer<std::int32_t>();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        *position = *value;
    }
    for (bool* flag : flags) {
        auto value = values[next++].as_bool();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        *flag = *value;
    }
    return record;
}

std::expected<WindowStateRecord, ReadError> read_record(ValueRef value) {
    if (value.json().is_array()) {
        auto items = value.as_array("struct WindowState");
        if (!items) {
            return std::unexpected(std::move(items.error()));
        }
        if (items->size() != field_count) {
            return std::unexpected(value.invalid_length("struct WindowState with 10 elements"));
        }
        std::array<ValueRef, field_count> values{(*items)[0], (*items)[1], (*items)[2], (*items)[3],
                                                 (*items)[4], (*items)[5], (*items)[6], (*items)[7],
                                                 (*items)[8], (*items)[9]};
        return record_from(values);
    }
    auto object = json::ObjectReader::open(value, "struct WindowState");
    if (!object) {
        return std::unexpected(std::move(object.error()));
    }
    // Every key is looked up before any value is read, so that a key given twice fails even
    // when its first value is fine.
    std::vector<ValueRef> found;
    found.reserve(field_count);
    for (std::string_view name : field_names) {
        auto field = object->required_field(name);
        if (!field) {
            return std::unexpected(std::move(field.error()));
        }
        found.push_back(*field);
    }
    std::array<ValueRef, field_count> values{found[0], found[1], found[2], found[3], found[4],
                                             found[5], found[6], found[7], found[8], found[9]};
    return record_from(values);
}

}  // namespace

std::expected<WindowStateMap, std::string> parse_window_states(std::string_view text) {
    // Repeated labels are kept in text order so the later record can win; repeated keys inside
    // a record are caught by the record's reader.
    auto document = json::read_document(text, json::DuplicateKeys::keep);
    if (!document) {
        return std::unexpected(document.error().message());
    }
    auto table = json::ObjectReader::open(document->root(), "a map");
    if (!table) {
        return std::unexpected(table.error().message());
    }
    WindowStateMap records;
    for (std::size_t i = 0; i < table->size(); ++i) {
        auto record = read_record(table->value(i));
        if (!record) {
            return std::unexpected(record.error().message());
        }
        records.insert_or_assign(std::string{table->key(i)}, *record);
    }
    return records;
}

std::expected<WindowStateMap, std::string> load_window_states(platform::Services& services,
                                                              std::string_view identifier,
                                                              std::string_view file_name) {
    auto folder = roaming_app_folder(services, identifier);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    auto text = read_state_file(*folder / utf8_path(file_name));
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    return parse_window_states(*text);
}

}  // namespace kandrel::window_state
