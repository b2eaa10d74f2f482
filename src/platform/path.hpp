#pragma once
// The file system path of the platform interface: the standard one, or on Windows a small one of
// our own (std::filesystem::path would bring the C++ runtime's locale machinery into the program).

#ifdef _WIN32
#include "support/text/windows_path.hpp"
#else
#include <filesystem>
#endif

namespace kandrel::platform {

#ifdef _WIN32
using Path = text::WindowsPath;
#else
using Path = std::filesystem::path;
#endif

}  // namespace kandrel::platform
