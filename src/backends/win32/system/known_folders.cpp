#include "src/backends/win32/system/known_folders.hpp"

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <memory>

#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

namespace {

struct TaskMemoryDeleter {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};

}  // namespace

platform::PlatformResult<platform::Path> known_folder_path(platform::KnownFolder folder) {
    const KNOWNFOLDERID& id = folder == platform::KnownFolder::LocalAppData
                                  ? FOLDERID_LocalAppData
                                  : FOLDERID_RoamingAppData;
    wchar_t* found = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &found);
    // The system allocates the text even on some failures; it is freed either way.
    const std::unique_ptr<wchar_t, TaskMemoryDeleter> path{found};
    if (FAILED(result) || !path) {
        return std::unexpected(error_from_hresult(result));
    }
    return platform::Path{path.get()};
}

}  // namespace kandrel::win32
