#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/url/url.hpp"

namespace kandrel::context {

// A command run around a build step: a shell text, or a program with its folder.
struct BuildCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::optional<std::string> working_directory;
};
using BuildStep = std::variant<std::string, BuildCommand>;

// Where the page content comes from: a web address, one folder, or a list of files.
struct FrontendFolder {
    std::string path;
};
struct FrontendFiles {
    std::vector<std::string> paths;
};
using Frontend = std::variant<url::Url, FrontendFolder, FrontendFiles>;

struct BuildSettings {
    std::optional<BuildStep> runner{};
    std::optional<url::Url> development_address{};
    std::optional<Frontend> frontend{};
    std::optional<BuildStep> before_development{};
    std::optional<BuildStep> before_build{};
    std::optional<BuildStep> before_bundle{};
    std::optional<std::vector<std::string>> features{};
    std::vector<std::string> watched_folders{};
    bool strip_unused_commands{false};

    // The frontend's web address, when it is one.
    [[nodiscard]] const url::Url* frontend_address() const {
        return frontend ? std::get_if<url::Url>(&*frontend) : nullptr;
    }
};

}  // namespace kandrel::context
