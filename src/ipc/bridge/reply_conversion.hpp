#pragma once
// The shell's reply and body types and the bridge's carry the same data in two vocabularies;
// these move values across.

#include "src/ipc/page_call.hpp"
#include "src/shell/command_call.hpp"
#include "src/shell/reply_hook.hpp"

namespace kandrel::bridge {

[[nodiscard]] ipc::PageCallReply to_ipc_reply(shell::PageCallReply reply);
[[nodiscard]] shell::PageCallReply to_shell_reply(ipc::PageCallReply reply);
[[nodiscard]] shell::CallBody to_shell_body(ipc::CallBody body);

}  // namespace kandrel::bridge
