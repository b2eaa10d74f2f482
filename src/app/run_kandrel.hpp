#pragma once

#include <functional>
#include <memory>

#include "context/app_context.hpp"
#include "src/platform/platform.hpp"
#include "src/shell/builder.hpp"

namespace kandrel::app {

// The program's start-up on `platform`, in this order: the shell builder; the single-instance
// plugin around on_second_instance; the window-state plugin (".window-state.json", every state
// flag); the application context, built from the empty asset table on the thread "generated
// corvel context creation" with an 8 MiB stack and joined; the application build; the event
// loop. Never returns: the process ends in the event loop (0), in the single-instance set-up of a
// later start (0), or with a fatal report (101). Run it on the thread named "main".
[[noreturn]] void run_kandrel(std::shared_ptr<platform::Platform> platform);

// The same start-up, with `extend` given the builder once the program's own plugins are
// registered; test programs add there what the product lacks.
using BuilderExtension = std::function<void(shell::ShellBuilder&)>;
[[noreturn]] void run_kandrel(std::shared_ptr<platform::Platform> platform,
                              const BuilderExtension& extend);

// The same again, with `amend` given the application context once it is built, before the
// application is; test programs grant there what the product refuses.
using ContextExtension = std::function<void(context::AppContext&)>;
[[noreturn]] void run_kandrel(std::shared_ptr<platform::Platform> platform,
                              const BuilderExtension& extend, const ContextExtension& amend);

}  // namespace kandrel::app
