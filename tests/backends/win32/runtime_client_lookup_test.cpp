// The WebView2 runtime found without Microsoft's loader: the version syntax and the oldest version
// taken, the registry entries (ClientState and Clients, for the machine and the user),
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, and an environment created through the stand-in runtime's
// client library. The entries are written into this run's own Wine prefix and removed again.

#include "src/backends/win32/webview2/runtime_client_lookup.hpp"

#include <windows.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/webview2/com_handler.hpp"
#include "src/backends/win32/webview2/web_view_runtime.hpp"
#include "src/backends/win32/webview2/webview2_loader.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/read_whole_file.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

namespace fs = std::filesystem;
namespace wv = kandrel::win32::webview2;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// The version folder the tests expect under lookup_location(). Cases that must find nothing name
// other versions or other folders.
constexpr wchar_t lookup_version[] = L"143.0.3650.58";

// Builds, for example, "Software\Microsoft\EdgeUpdate\Clients\" followed by runtime_product_id.
// The caller chooses the spelling of the first part for each hive.
std::wstring lookup_key_path(const wchar_t* software, const wchar_t* branch) {
    return std::wstring{software} + L"\\Microsoft\\EdgeUpdate\\" + branch + L"\\" +
           wv::runtime_product_id;
}

// One entry of the runtime under Clients (or ClientState), removed when it goes.
class LookupEntry {
  public:
    LookupEntry(HKEY root, REGSAM view, const wchar_t* branch = L"Clients")
        : root_{root}, view_{view} {
        // The machine hive is written under "SOFTWARE" and the user's under "Software". The branch
        // picks Clients or ClientState.
        path_ = lookup_key_path(root == HKEY_LOCAL_MACHINE ? L"SOFTWARE" : L"Software", branch);
        // Creates the key, or opens it if it already exists. The caller's view flag is ORed into
        // the access, so KEY_WOW64_32KEY or KEY_WOW64_64KEY chooses the registry view; a view of 0
        // uses the process's default view.
        created_ = RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_,
                                   nullptr, &key_, nullptr) == ERROR_SUCCESS;
        // A failed create is reported, but the object is still built. created_ stays false, so
        // text(), number() and the destructor then do nothing.
        check(created_, "the test can write the runtime's entry");
    }
    LookupEntry(const LookupEntry&) = delete;
    LookupEntry& operator=(const LookupEntry&) = delete;
    // Closes the handle first, then deletes the key with the same view flag it was created under,
    // so the key removed is the one written. A key that existed before the test is removed as
    // well, because the constructor opens an existing key.
    ~LookupEntry() {
        if (created_) {
            RegCloseKey(key_);
            RegDeleteKeyExW(root_, path_.c_str(), view_, 0);
        }
    }

    // The byte size counts the terminating null, as REG_SZ needs; "143.0.3650.58" (13 characters)
    // is written as 28 bytes. Returns *this, so values can be chained.
    LookupEntry& text(const wchar_t* name, const std::wstring& value) {
        if (created_) {
            RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        }
        return *this;
    }
    // Writes a 4-byte REG_DWORD. The test uses it to give pv a value that is not text.
    LookupEntry& number(const wchar_t* name, DWORD value) {
        if (created_) {
            RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof value);
        }
        return *this;
    }

  private:
    HKEY root_;
    REGSAM view_;
    std::wstring path_;
    HKEY key_{nullptr};
    bool created_{false};
};

// An environment variable set (or removed, for nullopt) for one scope.
class LookupVariable {
  public:
    // Saves the current value first, so the destructor can put it back, then sets the new value or
    // removes the variable.
    LookupVariable(const wchar_t* name, std::optional<std::wstring> value) : name_{name} {
        wchar_t old[4096];
        const DWORD length = GetEnvironmentVariableW(name, old, 4096);
        // A return of 0 means the variable is unset or empty. A return of 4096 or more is the size
        // a longer value would need. In both cases previous_ stays empty, and the destructor
        // removes the variable.
        if (length > 0 && length < 4096) {
            previous_ = std::wstring{old, length};
        }
        SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    LookupVariable(const LookupVariable&) = delete;
    LookupVariable& operator=(const LookupVariable&) = delete;
    // Puts back the saved value, or removes the variable when none was saved.
    ~LookupVariable() { SetEnvironmentVariableW(name_, previous_ ? previous_->c_str() : nullptr); }

  private:
    // Points at the caller's string, which must outlive the object; every use here passes a string
    // literal.
    const wchar_t* name_;
    std::optional<std::wstring> previous_;
};

// A folder of its own under the temporary folder, removed with what it holds.
class LookupFolder {
  public:
    // Each object gets a folder of its own under the temporary folder, named through unique_name
    // with the prefix "kandrel-runtime", so tests and runs do not share folders.
    LookupFolder() {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        path_ = fs::path{temp} /
                kandrel::win32::to_wide(kandrel::win32::testing::unique_name("kandrel-runtime"));
        fs::create_directories(path_);
    }
    LookupFolder(const LookupFolder&) = delete;
    LookupFolder& operator=(const LookupFolder&) = delete;
    // Passing an error_code keeps a failed removal from throwing out of a destructor; any error is
    // left unreported.
    ~LookupFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The folder holding this test program. The fake-runtime and loader-installed folders are looked
// up beside it.
fs::path lookup_build_folder() {
    return fs::path{kandrel::win32::testing::own_path()}.parent_path();
}

// Where the build put the stand-in runtime: <location>\<version>\EBWebView\x64.
fs::path lookup_location() {
    return lookup_build_folder() / L"fake-runtime";
}

// For example, <folder>\143.0.3650.58\EBWebView\x64\EmbeddedBrowserWebView.dll.
fs::path lookup_library_under(const fs::path& version_folder) {
    return version_folder / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll";
}

// A copy of `library` as the client library of the version folder `version_folder`.
void lookup_place_library(const fs::path& library, const fs::path& version_folder) {
    // The parent folders are created first, because copy_file does not create them. Without
    // options, copy_file also throws if the target exists, so each version folder may be filled
    // only once.
    fs::create_directories(lookup_library_under(version_folder).parent_path());
    fs::copy_file(library, lookup_library_under(version_folder));
}

// Turns a look-up result into one line that can be compared: "<library> <version> evergreen" or
// "... fixed" when found, and "none (<error message>)" otherwise, so a mismatch shows what was
// actually seen.
std::string lookup_found(const kandrel::platform::PlatformResult<wv::RuntimeClient>& client) {
    if (!client) {
        return "none (" + client.error().message + ")";
    }
    return kandrel::win32::to_utf8(client->library.native()) + " " +
           kandrel::win32::to_utf8(client->version) +
           (client->kind == wv::RuntimeKind::evergreen ? " evergreen" : " fixed");
}

// Builds the line lookup_found gives for a runtime found in `version_folder`, so the two can be
// compared with check_equal.
std::string lookup_expected(const fs::path& version_folder, const wchar_t* version,
                            const char* kind) {
    return kandrel::win32::to_utf8(lookup_library_under(version_folder).native()) + " " +
           kandrel::win32::to_utf8(version) + " " + kind;
}

// Tests the syntax check alone, with no registry. The accepted texts are four dot-separated
// decimal numbers, each up to 65535; "007" is accepted but "0000000001" is not. Signs, spaces,
// stray or doubled dots, a fifth part, path pieces, 65536 and a fullwidth digit are rejected.
KANDREL_TEST(runtime_versions_are_four_dotted_numbers) {
    for (const wchar_t* version :
         {L"143.0.3650.58", L"0.0.0.1", L"1.2.3.4", L"65535.65535.65535.65535", L"007.0.0.1"}) {
        check(wv::is_runtime_version(version), kandrel::win32::to_utf8(version) + " is one");
    }
    for (const wchar_t* text :
         {L"", L"143", L"143.0.3650", L"143.0.3650.58.1", L"143.0.3650.58.", L".143.0.3650.58",
          L"143..3650.58", L"143.0.3650.58 ", L" 143.0.3650.58", L"143.0.3650.x", L"+1.2.3.4",
          L"-1.2.3.4", L"65536.0.0.0", L"1.2.3.4294967297", L"0000000001.2.3.4", L"..\\..\\x",
          L"1.2.3.4\\..", L"143.0.3650.58 beta", L"\uff11.2.3.4"}) {
        check(!wv::is_runtime_version(text),
              "\"" + kandrel::win32::to_utf8(text) + "\" is not a version");
    }
}

KANDREL_TEST(runtime_is_found_through_the_clients_entries) {
    const LookupVariable no_folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
    // Expects nothing found while the variable is removed and no entry has been written; this
    // holds only if no runtime entry exists before the test.
    check(!wv::find_runtime_client(), "no entry: no runtime");
    check(!kandrel::win32::detect_web_view_runtime(), "and the runtime check says so");

    const fs::path build_version = lookup_location() / lookup_version;
    {
        // The entry lives only inside this block, so it is deleted before the failing cases below.
        LookupEntry user{HKEY_CURRENT_USER, 0};
        // location is the folder that holds the version folders. The library is found at
        // location\pv\EBWebView\x64\EmbeddedBrowserWebView.dll.
        user.text(L"pv", lookup_version).text(L"location", lookup_location().native());
        check_equal(lookup_found(wv::find_runtime_client()),
                    lookup_expected(build_version, lookup_version, "evergreen"),
                    "the user's entry names the library under location\\pv");
        check(kandrel::win32::detect_web_view_runtime(), "and the runtime check finds it");
    }

    // Entries that name no usable runtime, each alone.
    const LookupFolder empty;
    // The folder `empty` holds a version folder but no library, for the case "a location without
    // the library".
    fs::create_directories(empty.path() / lookup_version);
    struct Case {
        const char* what;
        std::optional<std::wstring> version;
        std::optional<std::wstring> location;
    };
    const Case cases[] = {
        {"a version of three numbers", L"143.0.3650", lookup_location().native()},
        {"a version with a path in it", L"..\\fake-runtime\\143.0.3650.58",
         lookup_location().native()},
        {"the version an uninstall leaves", L"0.0.0.0", lookup_location().native()},
        {"a version whose folder is missing", L"143.0.3650.59", lookup_location().native()},
        {"an empty version", L"", lookup_location().native()},
        {"no version", std::nullopt, lookup_location().native()},
        {"no location", lookup_version, std::nullopt},
        {"a relative location", lookup_version, L"fake-runtime"},
        {"a location without the library", lookup_version, empty.path().native()},
    };
    // Each case is written alone. The iteration's entry is deleted when the iteration ends, so no
    // case sees another case's values.
    for (const Case& entry : cases) {
        LookupEntry user{HKEY_CURRENT_USER, 0};
        if (entry.version) {
            user.text(L"pv", *entry.version);
        }
        if (entry.location) {
            user.text(L"location", *entry.location);
        }
        const auto client = wv::find_runtime_client();
        // The message shows what was found, so a case that unexpectedly succeeds names the library
        // it reached.
        check(!client, std::string{entry.what} + ": no runtime, saw " + lookup_found(client));
    }
    {
        LookupEntry user{HKEY_CURRENT_USER, 0};
        // pv is written as a number rather than text, and then nothing is found.
        user.number(L"pv", 143).text(L"location", lookup_location().native());
        check(!wv::find_runtime_client(), "a version that is not text: no runtime");
    }
}

// Both entries name a working library, in different folders, so the result shows which entry won.
KANDREL_TEST(runtime_entry_for_the_machine_comes_first_from_the_32_bit_view) {
    const LookupVariable no_folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
    const LookupFolder other;
    // Copies the build's library into other\<version>, giving the user's entry a second runtime
    // that can be told apart from the first.
    lookup_place_library(lookup_library_under(lookup_location() / lookup_version),
                         other.path() / lookup_version);
    const fs::path build_version = lookup_location() / lookup_version;

    // The user's entry stays for the whole test, while each machine entry comes and goes in its
    // own block.
    LookupEntry user{HKEY_CURRENT_USER, 0};
    user.text(L"pv", lookup_version).text(L"location", other.path().native());
    {
        LookupEntry machine{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
        machine.text(L"pv", lookup_version).text(L"location", lookup_location().native());
        check_equal(lookup_found(wv::find_runtime_client()),
                    lookup_expected(build_version, lookup_version, "evergreen"),
                    "the machine's entry before the user's");
    }
    {
        LookupEntry machine{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
        // A three-part pv fails the syntax check, so the look-up moves on to the user's entry in
        // the other folder.
        machine.text(L"pv", L"143.0.3650").text(L"location", lookup_location().native());
        check_equal(lookup_found(wv::find_runtime_client()),
                    lookup_expected(other.path() / lookup_version, lookup_version, "evergreen"),
                    "a machine's entry that names no runtime is passed over for the user's");
    }
    user.text(L"pv", L"0.0.0.0");
    {
        // Only the 32-bit view holds the runtime's machine entry.
        LookupEntry machine{HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY};
        machine.text(L"pv", lookup_version).text(L"location", lookup_location().native());
        const auto client = wv::find_runtime_client();
        // The machine entry written under KEY_WOW64_64KEY names a working library, so finding
        // nothing shows that view is not read.
        check(!client, "an entry in the 64-bit view is not read, saw " + lookup_found(client));
    }
}

KANDREL_TEST(runtime_versions_older_than_the_minimum_are_not_taken) {
    for (const wchar_t* version : {wv::runtime_minimum_version, L"86.0.616.1", L"86.0.617.0",
                                   L"86.1.0.0", L"87.0.0.0", L"1000.0.0.0", lookup_version}) {
        check(wv::is_supported_runtime_version(version),
              kandrel::win32::to_utf8(version) + " is taken");
    }
    // Compared as numbers: "9" and "86", "1000" and "87" are not placed by their first digits.
    for (const wchar_t* text : {L"86.0.615.65535", L"86.0.615.0", L"85.65535.65535.65535",
                                L"9.0.9999.0", L"0.0.0.0", L"86.0.616", L""}) {
        // Text that is not a version, such as "86.0.616" with three parts or the empty string, is
        // also not taken.
        check(!wv::is_supported_runtime_version(text),
              "\"" + kandrel::win32::to_utf8(text) + "\" is not taken");
    }
}

// ClientState's "EBWebView" names the version folder; it comes before every Clients entry, the
// machine's before the user's, and a place that names no usable runtime is passed over.
KANDREL_TEST(runtime_client_state_entry_comes_before_the_clients_entries) {
    const LookupVariable no_folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
    const fs::path build_version = lookup_location() / lookup_version;
    const fs::path library = lookup_library_under(build_version);
    // A version folder, with a library, placed under `other`. It differs from lookup_version, so a
    // case shows which place was taken.
    constexpr wchar_t newer[] = L"144.0.3719.77";
    // Below the minimum. The library is copied under `old`, so this version is refused only
    // because of its number.
    constexpr wchar_t too_old[] = L"86.0.615.100";
    const LookupFolder other;
    lookup_place_library(library, other.path() / newer);
    const LookupFolder old;
    lookup_place_library(library, old.path() / too_old);
    // The folder `empty` has the newer version folder but no library inside it.
    const LookupFolder empty;
    fs::create_directories(empty.path() / newer);

    struct Case {
        const char* what;
        std::optional<std::wstring> machine_state;  // the machine's EBWebView (32-bit view)
        std::optional<std::wstring> user_state;     // the user's EBWebView
        const wchar_t* clients_version;             // the machine's pv and location, or none
        std::optional<std::wstring> clients_location;
        std::optional<fs::path> found;  // the version folder found, or no runtime
        const wchar_t* found_version;
    };
    // A ClientState value names the version folder itself, and the version is read from the
    // folder's last part. A Clients entry gives location and pv separately.
    const Case cases[] = {
        {"the user's ClientState alone", std::nullopt, build_version.native(), nullptr,
         std::nullopt, build_version, lookup_version},
        {"the machine's ClientState alone", build_version.native(), std::nullopt, nullptr,
         std::nullopt, build_version, lookup_version},
        {"the machine's ClientState before the user's", (other.path() / newer).native(),
         build_version.native(), nullptr, std::nullopt, other.path() / newer, newer},
        {"the user's ClientState before the machine's Clients, which names another version",
         std::nullopt, (other.path() / newer).native(), lookup_version, lookup_location().native(),
         other.path() / newer, newer},
        {"a ClientState folder without the library falls back to Clients", std::nullopt,
         (empty.path() / newer).native(), lookup_version, lookup_location().native(), build_version,
         lookup_version},
        {"a ClientState version older than the minimum falls back to Clients", std::nullopt,
         (old.path() / too_old).native(), lookup_version, lookup_location().native(), build_version,
         lookup_version},
        {"a Clients version older than the minimum", std::nullopt, std::nullopt, too_old,
         old.path().native(), std::nullopt, nullptr},
        {"a trailing separator after the version folder", std::nullopt,
         build_version.native() + L"\\", nullptr, std::nullopt, build_version, lookup_version},
        {"a relative version folder", std::nullopt,
         std::wstring{L"fake-runtime\\"} + lookup_version, nullptr, std::nullopt, std::nullopt,
         nullptr},
        {"a folder whose last part is no version", std::nullopt, lookup_location().native(),
         nullptr, std::nullopt, std::nullopt, nullptr},
        {"an empty folder text", std::nullopt, L"", nullptr, std::nullopt, std::nullopt, nullptr},
    };
    // The entries are optionals, so each case writes only the keys it lists, and all of them are
    // deleted when the iteration ends.
    for (const Case& entry : cases) {
        std::optional<LookupEntry> machine_state;
        std::optional<LookupEntry> user_state;
        std::optional<LookupEntry> clients;
        if (entry.machine_state) {
            machine_state.emplace(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"ClientState")
                .text(L"EBWebView", *entry.machine_state);
        }
        if (entry.user_state) {
            user_state.emplace(HKEY_CURRENT_USER, 0, L"ClientState")
                .text(L"EBWebView", *entry.user_state);
        }
        // A missing location is written as an empty string, so the Clients key still holds both
        // values.
        if (entry.clients_version != nullptr) {
            clients.emplace(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY)
                .text(L"pv", entry.clients_version)
                .text(L"location", entry.clients_location.value_or(L""));
        }
        const auto client = wv::find_runtime_client();
        // Every case that expects a runtime comes from the registry, so the kind expected is
        // evergreen.
        if (entry.found) {
            check_equal(lookup_found(client),
                        lookup_expected(*entry.found, entry.found_version, "evergreen"),
                        entry.what);
        } else {
            check(!client, std::string{entry.what} + ": no runtime, saw " + lookup_found(client));
        }
    }
}

// Four places are written, and each fails for its own reason. The error must list those reasons in
// the look-up's order: the machine's ClientState, the user's ClientState, the machine's Clients
// and the user's Clients.
KANDREL_TEST(runtime_look_up_names_why_each_place_was_passed_over) {
    const LookupVariable no_folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
    const LookupFolder old;
    lookup_place_library(lookup_library_under(lookup_location() / lookup_version),
                         old.path() / L"86.0.615.100");
    // The folder `empty` has no version folder, so the machine's Clients entry names a library
    // path that does not exist.
    const LookupFolder empty;
    LookupEntry user_state{HKEY_CURRENT_USER, 0, L"ClientState"};
    user_state.text(L"EBWebView", (old.path() / L"86.0.615.100").native());
    LookupEntry machine_clients{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
    // The expected text then names that library path, followed by a reason the check does not pin
    // down.
    machine_clients.text(L"pv", lookup_version).text(L"location", empty.path().native());
    LookupEntry user_clients{HKEY_CURRENT_USER, 0};
    user_clients.text(L"pv", L"0.0.0.0");

    const auto client = wv::find_runtime_client();
    const std::string message =
        client ? std::string{"found "} + lookup_found(client) : client.error().message;
    // at moves past each part matched, so the parts must come in this order. Text between them,
    // such as the reason for the machine's missing ClientState, is not checked.
    std::size_t at = 0;
    for (const std::string& part :
         {std::string{"no WebView2 Runtime found: the machine's ClientState entry: "},
          std::string{"; the user's ClientState entry: EBWebView's version 86.0.615.100 is older "
                      "than 86.0.616.0; the machine's Clients entry: "} +
              kandrel::win32::to_utf8(
                  lookup_library_under(empty.path() / lookup_version).native()) +
              ": ",
          std::string{"; the user's Clients entry: pv 0.0.0.0: the runtime was uninstalled"}}) {
        const std::size_t found = message.find(part, at);
        // Stops at the first part missing, so only one failure is reported and not one for every
        // part after it.
        if (!check(found != std::string::npos, "the error holds \"" + part + "\": " + message)) {
            return;
        }
        at = found + part.size();
    }
}

// When the variable is set and not empty, its folder alone decides the result. The runtime found
// is of the fixed kind, and its version comes from the library itself.
KANDREL_TEST(runtime_folder_from_the_environment_is_the_only_place_looked_at) {
    const fs::path build_version = lookup_location() / lookup_version;
    {
        const LookupVariable folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", build_version.native()};
        check_equal(lookup_found(wv::find_runtime_client()),
                    lookup_expected(build_version, lookup_version, "fixed"),
                    "a fixed-version folder, with the library's own version");
        check(kandrel::win32::detect_web_view_runtime(), "and the runtime check finds it");
    }
    {
        // A relative folder is resolved from the program's folder, which holds fake-runtime.
        const LookupVariable folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                    std::wstring{L"fake-runtime\\"} + lookup_version};
        check_equal(lookup_found(wv::find_runtime_client()),
                    lookup_expected(build_version, lookup_version, "fixed"),
                    "a relative folder counts from the program's folder");
    }

    // From here on, the user's Clients entry names a working runtime. Any failure below therefore
    // comes from the variable alone.
    LookupEntry user{HKEY_CURRENT_USER, 0};
    user.text(L"pv", lookup_version).text(L"location", lookup_location().native());
    {
        const LookupFolder empty;
        const LookupVariable folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", empty.path().native()};
        const auto client = wv::find_runtime_client();
        check(!client,
              "a folder without the library: no runtime, although the registry names "
              "one; saw " +
                  lookup_found(client));
    }
    {
        // A library without a version resource has no version to report.
        const LookupFolder unversioned;
        // The copy lands at unversioned\EBWebView\x64\EmbeddedBrowserWebView.dll, so the variable
        // names a folder with a library that has no version.
        lookup_place_library(lookup_build_folder() / L"loader-installed" / L"WebView2Loader.dll",
                             unversioned.path());
        const LookupVariable folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                    unversioned.path().native()};
        const auto client = wv::find_runtime_client();
        check(!client, "a library without a version: no runtime, saw " + lookup_found(client));
    }
    {
        // An empty value is treated as if the variable were unset.
        const LookupVariable folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::wstring{}};
        check_equal(lookup_found(wv::find_runtime_client()),
                    lookup_expected(build_version, lookup_version, "evergreen"),
                    "an empty variable leaves the look-up to the registry");
    }
}

// The environment through the client library's entry, which is told the kind of runtime.
KANDREL_TEST(runtime_client_library_creates_the_environment) {
    const LookupFolder journal_folder;
    const fs::path journal = journal_folder.path() / L"journal.txt";
    // The stand-in opens its journal when it is first used, in this process.
    const LookupVariable journaled{L"KANDREL_FAKE_WEBVIEW_JOURNAL", journal.native()};
    // Names the build's version folder, so the environment is created through the fixed-version
    // library there.
    const LookupVariable folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                (lookup_location() / lookup_version).native()};
    // Without the library, nothing below can run, so the test ends after this one check.
    auto loader = wv::WebView2Loader::load();
    if (!check(loader.has_value(), "the client library is loaded")) {
        return;
    }
    // E_FAIL and false are the starting values, so if no completion arrives the check on the
    // result fails too.
    bool arrived = false;
    HRESULT error = E_FAIL;
    bool has_environment = false;
    // The lambda captures the locals by reference; pump_until below waits for it within this
    // scope.
    auto handler = wv::make_handler<wv::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [&](HRESULT result, wv::ICoreWebView2Environment* environment) {
            arrived = true;
            error = result;
            has_environment = environment != nullptr;
            return S_OK;
        });
    // S_OK here means only that the request was accepted. The outcome comes later, through the
    // handler.
    check_equal(loader->create_environment(L"C:\\profile", nullptr, handler.get()), S_OK,
                "the request is accepted");
    // The completion is delivered through this thread's message queue, so the test pumps messages
    // rather than just waiting.
    check(kandrel::win32::testing::pump_until([&] { return arrived; }),
          "the completion arrives from the queue");
    check(error == S_OK && has_environment, "with an environment");
    // A missing journal reads as empty text. Then the starts_with check fails and shows that empty
    // text instead of throwing.
    const std::string lines =
        kandrel::win32::testing::read_whole_file(journal.c_str()).value_or(std::string{});
    // The journal writes each backslash of the folder doubled, so the literal needs four of them.
    check(lines.starts_with("CreateWebViewEnvironmentWithOptionsInternal flag=1 kind=1 "
                            "user_data_folder=\"C:\\\\profile\"\n"),
          "the entry is given the flag, the fixed-version kind and the profile folder: " + lines);
}

}  // namespace
