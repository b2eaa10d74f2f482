/*
 * Turns a fatal error into one block of text and puts it on standard error. format_panic_report
 * reads no thread state and only joins its arguments. write_panic_report supplies the calling
 * thread's recorded name and system id.
 */
#include "support/fatal/panic_report.hpp"

#include "support/fatal/standard_error.hpp"
#include "support/fatal/thread_id.hpp"
#include "support/fatal/thread_name.hpp"

namespace kandrel::fatal {

std::string format_panic_report(std::string_view thread_name, std::uint64_t thread_id,
                                std::string_view message, SourceLocation where) {
    std::string report;
    report.reserve(48 + thread_name.size() + where.file.size() + message.size());
    // E.g. thread "main", id 42, file a.cpp at 7:3 and message "boom" give "\nthread 'main' (42)
    // panicked at a.cpp:7:3:\nboom\n".
    report += "\nthread '";
    report += thread_name;
    report += "' (";
    report += std::to_string(thread_id);
    report += ") panicked at ";
    report += where.file;
    report += ':';
    report += std::to_string(where.line);
    report += ':';
    report += std::to_string(where.column);
    report += ":\n";
    report += message;
    report += '\n';
    return report;
}

void write_panic_report(std::string_view message, SourceLocation where) {
    // Built whole first: a single write keeps it intact next to other threads' reports.
    const std::string report =
        format_panic_report(current_thread_name(), current_thread_id(), message, where);
    write_standard_error(report);
}

}  // namespace kandrel::fatal
