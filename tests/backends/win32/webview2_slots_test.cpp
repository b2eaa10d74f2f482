// The runtime calls our declarations by vtable position, so a method declared one slot off
// calls the wrong function. g++ (Itanium ABI, also under mingw-w64) stores a pointer to a
// virtual member function as 1 + the slot's byte offset in the vtable; that gives each slot.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/backends/win32/webview2/webview2_interfaces.hpp"
#include "tests/backends/win32/check.hpp"

namespace {

using kandrel::win32::testing::check_equal;
namespace wv = kandrel::win32::webview2;

// The member pointer is read as raw bytes rather than called, so no object of the interface is
// needed and the test only checks how the declarations are laid out.
template <class Member>
std::size_t slot_of(Member member) {
    // Mirrors the two-word form the header comment describes: the first word is the vtable offset
    // plus one for a virtual function, and the second word is the this-adjustment, which is unused
    // here.
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    };
    // Stops compilation if this member pointer is not two words wide, so the memcpy below never
    // copies more or fewer bytes than the member holds.
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation raw{};
    // The bytes are copied rather than cast, because the language gives no direct way to read a
    // member pointer's representation.
    std::memcpy(&raw, &member, sizeof raw);
    // Removing the 1 gives the byte offset, and dividing by the pointer size gives the slot. On
    // 64-bit, slot 5 is offset 40, stored as 41, and (41-1)/8 = 5. On 32-bit it is stored as 21,
    // and (21-1)/4 = 5.
    return (raw.pointer - 1) / sizeof(void*);
}

KANDREL_TEST(webview2_declarations_keep_the_published_slots) {
    // Slots counted from the reference: IUnknown 0-2, then each interface's own methods.
    check_equal(slot_of(&wv::ICoreWebView2::get_Settings), 3U, "get_Settings");
    // Navigate at 5 with get_Settings at 3 means exactly one declaration sits between them. A
    // missing or extra one shifts every later slot.
    check_equal(slot_of(&wv::ICoreWebView2::Navigate), 5U, "Navigate");
    check_equal(slot_of(&wv::ICoreWebView2::add_ProcessFailed), 25U, "add_ProcessFailed");
    check_equal(slot_of(&wv::ICoreWebView2::remove_ProcessFailed), 26U, "remove_ProcessFailed");
    check_equal(slot_of(&wv::ICoreWebView2::AddScriptToExecuteOnDocumentCreated), 27U,
                "AddScriptToExecuteOnDocumentCreated");
    check_equal(slot_of(&wv::ICoreWebView2::ExecuteScript), 29U, "ExecuteScript");
    check_equal(slot_of(&wv::ICoreWebView2::Reload), 31U, "Reload");
    check_equal(slot_of(&wv::ICoreWebView2::add_WebMessageReceived), 34U, "add_WebMessageReceived");
    check_equal(slot_of(&wv::ICoreWebView2::add_WebResourceRequested), 55U,
                "add_WebResourceRequested");
    check_equal(slot_of(&wv::ICoreWebView2::AddWebResourceRequestedFilter), 57U,
                "AddWebResourceRequestedFilter");
    check_equal(slot_of(&wv::ICoreWebView2::remove_WindowCloseRequested), 60U,
                "remove_WindowCloseRequested, the last of the first version");
    // Slots of a derived interface count on from the end of its bases, so a slip anywhere in the
    // chain before ICoreWebView2_13 moves get_Profile off 105.
    check_equal(slot_of(&wv::ICoreWebView2_13::get_Profile), 105U, "get_Profile");
    check_equal(slot_of(&wv::ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds),
                123U, "AddWebResourceRequestedFilterWithRequestSourceKinds");

    // The environment's numbering restarts from IUnknown's three slots, separate from
    // ICoreWebView2's.
    check_equal(slot_of(&wv::ICoreWebView2Environment::CreateWebResourceResponse), 4U,
                "CreateWebResourceResponse");
    check_equal(slot_of(&wv::ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions), 20U,
                "CreateCoreWebView2ControllerOptions");
    check_equal(slot_of(&wv::ICoreWebView2Controller::get_CoreWebView2), 25U, "get_CoreWebView2");
    // put_DefaultBackgroundColor appears on two interfaces at different slots, 27 here and 10 on
    // ControllerOptions3, so the messages name the interface to tell the two failures apart.
    check_equal(slot_of(&wv::ICoreWebView2Controller2::put_DefaultBackgroundColor), 27U,
                "Controller2 put_DefaultBackgroundColor");
    check_equal(slot_of(&wv::ICoreWebView2Controller4::put_AllowExternalDrop), 37U,
                "put_AllowExternalDrop");
    check_equal(slot_of(&wv::ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor), 10U,
                "ControllerOptions3 put_DefaultBackgroundColor");

    check_equal(slot_of(&wv::ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled), 20U,
                "the last of the first settings");
    check_equal(slot_of(&wv::ICoreWebView2Settings2::put_UserAgent), 22U, "put_UserAgent");
    check_equal(slot_of(&wv::ICoreWebView2Settings4::put_IsGeneralAutofillEnabled), 28U,
                "put_IsGeneralAutofillEnabled");
    check_equal(slot_of(&wv::ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled), 38U,
                "put_IsNonClientRegionSupportEnabled");
    check_equal(slot_of(&wv::ICoreWebView2Profile::put_PreferredColorScheme), 9U,
                "put_PreferredColorScheme");
    check_equal(slot_of(&wv::ICoreWebView2WebResourceRequestedEventArgs::GetDeferral), 6U,
                "GetDeferral");
    check_equal(slot_of(&wv::ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind), 3U,
                "get_ProcessFailedKind");
    // Slot 3 is the first slot after IUnknown's 0 to 2, so Invoke must be the handler's first and
    // only own declaration before it.
    check_equal(slot_of(&wv::ICoreWebView2ProcessFailedEventHandler::Invoke), 3U,
                "the ProcessFailed handler's Invoke");
    check_equal(slot_of(&wv::ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion),
                8U, "put_TargetCompatibleBrowserVersion");
}

}  // namespace
