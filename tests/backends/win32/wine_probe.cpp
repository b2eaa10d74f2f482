// A helper the program tests run under Wine beside kandrel.exe:
//   find <class> <title>                     exit 0 when the window exists, 1 when not
//   copydata <class> <title> <tag> <text>    sends WM_COPYDATA with the text and its NUL and
//                                            prints "answer <n>"; exit 0 once sent
//   state <class> <title>                    prints "visible=0|1 iconic=0|1 foreground=0|1"
//   endsession <class> <title>               the system's log-off messages: WM_QUERYENDSESSION,
//                                            then WM_ENDSESSION with TRUE; prints "answer <n>"
//                                            for the first; exit 0 once both went out
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::wstring widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr, "usage: probe find|copydata|state|endsession <class> <title> [<tag> <text>]\n");
        return 2;
    }
    HWND window = FindWindowW(widen(argv[2]).c_str(), widen(argv[3]).c_str());
    if (std::strcmp(argv[1], "find") == 0) {
        return window != nullptr ? 0 : 1;
    }
    const bool state = std::strcmp(argv[1], "state") == 0;
    if (state || std::strcmp(argv[1], "endsession") == 0) {
        if (window == nullptr) {
            std::printf("no window\n");
            return 1;
        }
        if (state) {
            std::printf("visible=%d iconic=%d foreground=%d\n", IsWindowVisible(window) ? 1 : 0,
                        IsIconic(window) ? 1 : 0, GetForegroundWindow() == window ? 1 : 0);
            return 0;
        }
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                SMTO_ABORTIFHUNG | SMTO_BLOCK, 10000, &answer) == 0) {
            std::printf("not answered\n");
            return 1;
        }
        std::printf("answer %llu\n", static_cast<unsigned long long>(answer));
        // The receiver may end inside this one, so its answer is not waited for long.
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF,
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, 10000, &answer);
        return 0;
    }
    if (std::strcmp(argv[1], "copydata") != 0 || argc < 6) {
        return 2;
    }
    if (window == nullptr) {
        std::printf("no window\n");
        return 1;
    }
    const std::string text = argv[5];
    COPYDATASTRUCT data{};
    data.dwData = static_cast<ULONG_PTR>(std::strtoull(argv[4], nullptr, 10));
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = const_cast<char*>(text.c_str());
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, 10000, &answer) == 0) {
        std::printf("not answered\n");
        return 1;
    }
    std::printf("answer %llu\n", static_cast<unsigned long long>(answer));
    return 0;
}
