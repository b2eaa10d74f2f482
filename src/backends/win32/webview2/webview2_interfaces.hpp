/*
 * Declares, without the WebView2 SDK, the COM interfaces, enums and plain structs that the
 * webview2 layer calls on the runtime or implements for it. Each interface is a struct derived
 * from IUnknown or from an earlier version, and carries a static iid, the identifier under which
 * the interface is asked for. The runtime and this code meet only by vtable position. The order
 * and number of virtual methods in each struct, with IUnknown's three counted as slots 0 to 2, are
 * the contract; names and parameter names play no part. Later versions derive from the last
 * version declared here and fill the skipped versions' slots with parameterless placeholders.
 * Enums have a fixed 32-bit underlying type and structs hold plain fields, so both match the
 * runtime's binary layout.
 */
#pragma once
// Our own declarations of the WebView2 COM interfaces this layer calls or implements, and nothing
// more. The runtime is found at run time and its SDK is not used: each interface below is a
// vtable of pure virtual methods whose slots must match Microsoft's published reference exactly,
// because the runtime calls through them by position.
//
// How they were checked: the method list and order of every interface was compared, slot by
// slot, with the published reference (the learn.microsoft.com WebView2 Win32 reference pages and
// public listings that reproduce its order with slot numbers). Counts confirmed there: the
// environment 5 methods, the environment options 8, the controller 23, the web view 58, the
// settings 18, the process-failure event's arguments 1; the web view's add_ProcessFailed is at
// slot 25 and Reload at 31; the later web-view versions up to _22 place
// AddWebResourceRequestedFilterWithRequestSourceKinds at slot 123, the controller's
// put_DefaultBackgroundColor at 27 and put_AllowExternalDrop at 37, the environment's
// CreateCoreWebView2ControllerOptions at 20, the settings' get_UserAgent at 21. Every interface
// identifier was compared with several public listings of the published type library.
//
// Methods the layer never calls keep their slot with a loose signature: void* for interfaces not
// declared here, and no parameters at all for the slots of the later versions, which are listed
// in the KANDREL_WEBVIEW2_*_SLOTS macros so that an implementation (the tests' stand-in runtime)
// can fill them in one line each.

// clang-format off
#include <windows.h>
#include <unknwn.h>
// clang-format on

#include <cstdint>

// COM interfaces are released through Release, never deleted through a base pointer: their
// destructors are protected and not virtual (IUnknown's own is neither); the implementations of
// our own have a virtual one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kandrel::win32::webview2 {

// EventRegistrationToken: one 64-bit value, passed by value.
struct EventToken {
    // The only field, 64 bits wide. The add_ methods write it through EventToken* and the remove_
    // methods take it by value. It is not initialised here, so callers value-initialise it with
    // {}.
    std::int64_t value;
};

// COREWEBVIEW2_COLOR: alpha, red, green, blue, passed by value.
struct Colour {
    // Four BYTE fields in this order, four bytes in all and passed by value. For example, opaque
    // white is {255, 255, 255, 255}; the alpha byte comes first, unlike the red-first order of
    // window::Color's field names.
    BYTE a;
    BYTE r;
    BYTE g;
    BYTE b;
};

// COREWEBVIEW2_MOVE_FOCUS_REASON.
enum class MoveFocusReason : std::int32_t { programmatic = 0, next = 1, previous = 2 };

// Forward declarations let the interfaces below name each other in parameters before they are
// defined. For example, the controller-completed handler's Invoke takes an
// ICoreWebView2Controller*, which is defined further down.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2ControllerOptions;
struct ICoreWebView2Profile;

// COREWEBVIEW2_PREFERRED_COLOR_SCHEME.
enum class PreferredColorScheme : std::int32_t { automatic = 0, light = 1, dark = 2 };

// COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL and COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL.
inline constexpr std::int32_t web_resource_context_all = 0;
// All 32 bits set, covering every request source kind at once. It is passed as a uint32 to the
// filter method of ICoreWebView2_22.
inline constexpr std::uint32_t request_source_kinds_all = 0xFFFFFFFFU;

// The completion handlers are implemented by this layer, not by the runtime. The runtime calls
// Invoke, slot 3 and the only slot after IUnknown's, with the outcome HRESULT and, on success, the
// object it made.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
    static constexpr GUID iid{
        0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
    using Signature = HRESULT(HRESULT error, ICoreWebView2Environment* environment);
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error,
                                             ICoreWebView2Environment* environment) = 0;

  protected:
    // Protected, so a handler can be released only through Release and never deleted through this
    // type.
    ~ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler() = default;
};

// The handler for a new controller. Its Invoke has the same shape as the environment handler's,
// but with an ICoreWebView2Controller*, and it is told apart only by its iid.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
    static constexpr GUID iid{
        0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
    using Signature = HRESULT(HRESULT error, ICoreWebView2Controller* controller);
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error,
                                             ICoreWebView2Controller* controller) = 0;

  protected:
    ~ICoreWebView2CreateCoreWebView2ControllerCompletedHandler() = default;
};

// The handler for an added document-created script. `id` is an in-parameter owned by the caller
// and is valid only during the call.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
    static constexpr GUID iid{
        0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
    using Signature = HRESULT(HRESULT error, LPCWSTR id);
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, LPCWSTR id) = 0;

  protected:
    ~ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler() = default;
};

// The handler for ExecuteScript. It is declared so that ICoreWebView2's ExecuteScript slot has its
// exact parameter types.
struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
    static constexpr GUID iid{
        0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}};
    using Signature = HRESULT(HRESULT error, LPCWSTR result_json);
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, LPCWSTR result_json) = 0;

  protected:
    ~ICoreWebView2ExecuteScriptCompletedHandler() = default;
};

// The handler for messages a page posts. `args` is only lent for the call.
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
    static constexpr GUID iid{
        0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
    using Signature = HRESULT(ICoreWebView2* sender,
                              ICoreWebView2WebMessageReceivedEventArgs* args);
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2WebMessageReceivedEventArgs* args) = 0;

  protected:
    ~ICoreWebView2WebMessageReceivedEventHandler() = default;
};

// Three methods at slots 3, 4 and 5. The message hook calls slots 3 and 5, so get_WebMessageAsJson
// must keep slot 4 between them even though it is unused.
struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
    static constexpr GUID iid{
        0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) = 0;

  protected:
    ~ICoreWebView2WebMessageReceivedEventArgs() = default;
};

// Implemented by us (environment_options.hpp); the loader reads it.
struct ICoreWebView2EnvironmentOptions : IUnknown {
    static constexpr GUID iid{
        0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
    virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
    // The single-sign-on pair takes a plain BOOL by value and a BOOL* for the getter, like the
    // other flags here.
    virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;

  protected:
    ~ICoreWebView2EnvironmentOptions() = default;
};

// Later environment options, each its own interface beside the first: browser extensions and
// the scroll-bar style.
struct ICoreWebView2EnvironmentOptions6 : IUnknown {
    static constexpr GUID iid{
        0x57d29cc3, 0xc84f, 0x42a0, {0xb0, 0xe2, 0xef, 0xfb, 0xd5, 0xe1, 0x79, 0xde}};
    virtual HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL enabled) = 0;

  protected:
    ~ICoreWebView2EnvironmentOptions6() = default;
};

// COREWEBVIEW2_SCROLLBAR_STYLE.
enum class ScrollBarStyle : std::int32_t { standard = 0, fluent_overlay = 1 };

// The scroll-bar style is passed as the 32-bit ScrollBarStyle enum, at slots 3 and 4.
struct ICoreWebView2EnvironmentOptions8 : IUnknown {
    static constexpr GUID iid{
        0x7c7ecf51, 0xe918, 0x5caf, {0x85, 0x3c, 0xe9, 0xa2, 0xbc, 0xc2, 0x77, 0x75}};
    virtual HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(ScrollBarStyle* style) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(ScrollBarStyle style) = 0;

  protected:
    ~ICoreWebView2EnvironmentOptions8() = default;
};

// Slots 3 to 7. CreateCoreWebView2Controller is at slot 3, and CreateWebResourceResponse at slot 4
// builds a response from a stream, a status, a reason phrase and header text.
struct ICoreWebView2Environment : IUnknown {
    static constexpr GUID iid{
        0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                              LPCWSTR headers, ICoreWebView2WebResourceResponse** response) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) = 0;
    // Its handler interface is not declared, so the parameter is void*. A pointer of any interface
    // has the same size, so the slot and the call stay right.
    virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(void* handler,
                                                                     EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventToken token) = 0;

  protected:
    ~ICoreWebView2Environment() = default;
};

// get_IsVisible is at slot 3 and get_CoreWebView2 at slot 25. MoveFocus is at slot 12 and Close at
// slot 24.
struct ICoreWebView2Controller : IUnknown {
    static constexpr GUID iid{
        0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
    virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
    // put_Bounds is slot 6 and takes the RECT by value. create_web_view_objects fills it from the
    // host's client rectangle.
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double factor) = 0;
    // The reason is passed by value as the 32-bit enum.
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_GotFocus(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_LostFocus(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(void* handler,
                                                                EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    // Slot 24. ControllerGuard calls it when creation fails after the controller exists.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // Slot 25, the last one. The web view object is obtained through it.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) = 0;

  protected:
    ~ICoreWebView2Controller() = default;
};

// Nine get/put pairs at slots 3 to 20. put_IsScriptEnabled is at 4, put_IsStatusBarEnabled at 10,
// put_AreDevToolsEnabled at 12, put_AreDefaultContextMenusEnabled at 14 and
// put_IsZoomControlEnabled at 18.
struct ICoreWebView2Settings : IUnknown {
    static constexpr GUID iid{
        0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
    virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;

  protected:
    ~ICoreWebView2Settings() = default;
};

// Slots 3 to 60. get_Settings is at 3, Navigate at 5, AddScriptToExecuteOnDocumentCreated at 27,
// add_WebMessageReceived at 34, add_NewWindowRequested at 44, add_WebResourceRequested at 55,
// AddWebResourceRequestedFilter at 57 and add_WindowCloseRequested at 59.
struct ICoreWebView2 : IUnknown {
    static constexpr GUID iid{
        0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
    virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;
    // Events whose handler interfaces are not declared here take void* handlers. Each such event
    // still keeps its add/remove pair, so every later slot keeps its place.
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(void* handler,
                                                                  EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(void* handler,
                                                                   EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(void* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventToken token) = 0;
    // Slot 27. It completes through the handler rather than on return; add_page_script waits for
    // that completion before moving on.
    virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
    // The format is passed as a plain int. IStream comes from the COM headers included above.
    virtual HRESULT STDMETHODCALLTYPE CapturePreview(int format, IStream* stream,
                                                     void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
        ICoreWebView2WebMessageReceivedEventHandler* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR parameters,
                                                                 void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* can) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* can) = 0;
    virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
    virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR event_name,
                                                                       void** receiver) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
        ICoreWebView2NewWindowRequestedEventHandler* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(void* handler,
                                                               EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
    // VARIANT comes from the OLE automation types that windows.h brings in.
    virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(void* handler,
                                                                           EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
        ICoreWebView2WebResourceRequestedEventHandler* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken token) = 0;
    // resource_context is an int here and a std::int32_t on the _22 method. Both are 32 bits on
    // Windows, so web_resource_context_all fits either one.
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                                    int resource_context) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                                       int resource_context) = 0;
    // Slot 59; remove_WindowCloseRequested at slot 60 is the last slot of this version.
    virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
        ICoreWebView2WindowCloseRequestedEventHandler* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventToken token) = 0;

  protected:
    ~ICoreWebView2() = default;
};

// Slots of the later versions that the layer never calls: declared without parameters, in the
// reference's order. X(name) is applied to each.
#define KANDREL_DECLARE_UNUSED_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name() = 0;

// clang-format off
#define KANDREL_WEBVIEW2_2_TO_12_SLOTS(X)                                                   \
    /* _2 */ X(add_WebResourceResponseReceived) X(remove_WebResourceResponseReceived)       \
    X(NavigateWithWebResourceRequest) X(add_DOMContentLoaded) X(remove_DOMContentLoaded)    \
    X(get_CookieManager) X(get_Environment)                                                 \
    /* _3 */ X(TrySuspend) X(Resume) X(get_IsSuspended) X(SetVirtualHostNameToFolderMapping) \
    X(ClearVirtualHostNameToFolderMapping)                                                  \
    /* _4 */ X(add_FrameCreated) X(remove_FrameCreated) X(add_DownloadStarting)            \
    X(remove_DownloadStarting)                                                              \
    /* _5 */ X(add_ClientCertificateRequested) X(remove_ClientCertificateRequested)        \
    /* _6 */ X(OpenTaskManagerWindow)                                                       \
    /* _7 */ X(PrintToPdf)                                                                  \
    /* _8 */ X(add_IsMutedChanged) X(remove_IsMutedChanged) X(get_IsMuted) X(put_IsMuted)  \
    X(add_IsDocumentPlayingAudioChanged) X(remove_IsDocumentPlayingAudioChanged)            \
    X(get_IsDocumentPlayingAudio)                                                           \
    /* _9 */ X(add_IsDefaultDownloadDialogOpenChanged)                                     \
    X(remove_IsDefaultDownloadDialogOpenChanged) X(get_IsDefaultDownloadDialogOpen)         \
    X(OpenDefaultDownloadDialog) X(CloseDefaultDownloadDialog)                              \
    X(get_DefaultDownloadDialogCornerAlignment) X(put_DefaultDownloadDialogCornerAlignment) \
    X(get_DefaultDownloadDialogMargin) X(put_DefaultDownloadDialogMargin)                   \
    /* _10 */ X(add_BasicAuthenticationRequested) X(remove_BasicAuthenticationRequested)   \
    /* _11 */ X(CallDevToolsProtocolMethodForSession) X(add_ContextMenuRequested)          \
    X(remove_ContextMenuRequested)                                                          \
    /* _12 */ X(add_StatusBarTextChanged) X(remove_StatusBarTextChanged)                   \
    X(get_StatusBarText)

// _14 to _21 add seventeen placeholders. In ICoreWebView2_22 they take slots 106 to 122, after
// get_Profile at 105.
#define KANDREL_WEBVIEW2_14_TO_21_SLOTS(X)                                                  \
    /* _14 */ X(add_ServerCertificateErrorDetected) X(remove_ServerCertificateErrorDetected) \
    X(ClearServerCertificateErrorActions)                                                   \
    /* _15 */ X(add_FaviconChanged) X(remove_FaviconChanged) X(get_FaviconUri)             \
    X(GetFavicon)                                                                           \
    /* _16 */ X(Print) X(ShowPrintUI) X(PrintToPdfStream)                                   \
    /* _17 */ X(PostSharedBufferToScript)                                                   \
    /* _18 */ X(add_LaunchingExternalUriScheme) X(remove_LaunchingExternalUriScheme)       \
    /* _19 */ X(get_MemoryUsageTargetLevel) X(put_MemoryUsageTargetLevel)                  \
    /* _20 */ X(get_FrameId)                                                                \
    /* _21 */ X(ExecuteScriptWithResult)

// Environment2 to Environment9.
#define KANDREL_ENVIRONMENT_2_TO_9_SLOTS(X)                                                 \
    X(CreateWebResourceRequest) X(CreateCoreWebView2CompositionController)                  \
    X(CreateCoreWebView2PointerInfo) X(GetAutomationProviderForWindow)                      \
    X(add_BrowserProcessExited) X(remove_BrowserProcessExited) X(CreatePrintSettings)       \
    X(get_UserDataFolder) X(add_ProcessInfosChanged) X(remove_ProcessInfosChanged)          \
    X(GetProcessInfos) X(CreateContextMenuItem)

// Controller3.
#define KANDREL_CONTROLLER_3_SLOTS(X)                                                       \
    X(get_RasterizationScale) X(put_RasterizationScale) X(get_ShouldDetectMonitorScaleChanges) \
    X(put_ShouldDetectMonitorScaleChanges) X(add_RasterizationScaleChanged)                 \
    X(remove_RasterizationScaleChanged) X(get_BoundsMode) X(put_BoundsMode)
// clang-format on

struct ICoreWebView2_13 : ICoreWebView2 {
    static constexpr GUID iid{
        0xf75f09a8, 0x667e, 0x4983, {0x88, 0xd6, 0xc8, 0x77, 0x3f, 0x31, 0x5e, 0x84}};
    // Expands to 44 placeholders for _2 to _12, at slots 61 to 104, so get_Profile lands at 105.
    // Adding a name to the macro, or removing one, moves get_Profile and every slot of _22.
    KANDREL_WEBVIEW2_2_TO_12_SLOTS(KANDREL_DECLARE_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) = 0;

  protected:
    ~ICoreWebView2_13() = default;
};

// Derives from _13, not from _21. Each version extends the previous vtable, so reserving the _14
// to _21 slots gives the same layout as the full chain.
struct ICoreWebView2_22 : ICoreWebView2_13 {
    static constexpr GUID iid{
        0xdb75dfc7, 0xa857, 0x4632, {0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a}};
    KANDREL_WEBVIEW2_14_TO_21_SLOTS(KANDREL_DECLARE_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, std::int32_t resource_context, std::uint32_t request_source_kinds) = 0;
    // Slot 124, directly after the add method.
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, std::int32_t resource_context, std::uint32_t request_source_kinds) = 0;

  protected:
    ~ICoreWebView2_22() = default;
};

// Seven methods at slots 3 to 9. put_PreferredColorScheme is at slot 9, after the download-folder
// pair, and takes the 32-bit enum by value.
struct ICoreWebView2Profile : IUnknown {
    static constexpr GUID iid{
        0x79110ad3, 0xcd5d, 0x4373, {0x8b, 0xc3, 0xc6, 0x06, 0x58, 0xf1, 0x7a, 0x5f}};
    virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* path) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR* path) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR path) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(PreferredColorScheme* scheme) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(PreferredColorScheme scheme) = 0;

  protected:
    ~ICoreWebView2Profile() = default;
};

// Derives directly from the first environment version. Its twelve placeholders fill slots 8 to 19,
// so CreateCoreWebView2ControllerWithOptions sits at slot 21.
struct ICoreWebView2Environment10 : ICoreWebView2Environment {
    static constexpr GUID iid{
        0xee0eb9df, 0x6f12, 0x46ce, {0xb5, 0x3f, 0x3f, 0x47, 0xb9, 0xc9, 0x28, 0xe0}};
    KANDREL_ENVIRONMENT_2_TO_9_SLOTS(KANDREL_DECLARE_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE
    CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
        HWND parent, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    // Slot 22, declared without parameters and never called; it is kept so that the vtable's
    // extent matches.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionControllerWithOptions() = 0;

  protected:
    ~ICoreWebView2Environment10() = default;
};

// Four methods at slots 3 to 6. put_IsInPrivateModeEnabled is at slot 6.
struct ICoreWebView2ControllerOptions : IUnknown {
    static constexpr GUID iid{
        0x12aae616, 0x8ccb, 0x44ec, {0xbc, 0xb3, 0xeb, 0x18, 0x31, 0x88, 0x16, 0x35}};
    virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL enabled) = 0;

  protected:
    ~ICoreWebView2ControllerOptions() = default;
};

// Adds the script-locale pair at slots 7 and 8. It is declared only so that Options3's methods
// line up after it.
struct ICoreWebView2ControllerOptions2 : ICoreWebView2ControllerOptions {
    static constexpr GUID iid{
        0x06c991d8, 0x9e7e, 0x11ed, {0xa8, 0xfc, 0x02, 0x42, 0xac, 0x12, 0x00, 0x02}};
    virtual HRESULT STDMETHODCALLTYPE get_ScriptLocale(LPWSTR* locale) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScriptLocale(LPCWSTR locale) = 0;

  protected:
    ~ICoreWebView2ControllerOptions2() = default;
};

// get_DefaultBackgroundColor is at slot 9 and put_DefaultBackgroundColor at slot 10. The colour is
// passed by value as four bytes.
struct ICoreWebView2ControllerOptions3 : ICoreWebView2ControllerOptions2 {
    static constexpr GUID iid{
        0xb32b191a, 0x8998, 0x57ca, {0xb7, 0xcb, 0xe0, 0x46, 0x17, 0xe4, 0xce, 0x4a}};
    virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Colour* colour) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Colour colour) = 0;

  protected:
    ~ICoreWebView2ControllerOptions3() = default;
};

// Extends the controller's 23 methods; get_DefaultBackgroundColor is at slot 26.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
    static constexpr GUID iid{
        0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};
    virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Colour* colour) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Colour colour) = 0;

  protected:
    ~ICoreWebView2Controller2() = default;
};

// Derives from Controller2, with Controller3's eight placeholders at slots 28 to 35 in between.
// get_AllowExternalDrop is at slot 36.
struct ICoreWebView2Controller4 : ICoreWebView2Controller2 {
    static constexpr GUID iid{
        0x97d418d5, 0xa426, 0x4e49, {0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e}};
    KANDREL_CONTROLLER_3_SLOTS(KANDREL_DECLARE_UNUSED_SLOT)
    virtual HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* allow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) = 0;

  protected:
    ~ICoreWebView2Controller4() = default;
};

// The later settings, one property each (Settings4 has two, Settings2 the user agent).
#define KANDREL_DECLARE_SETTINGS(name, base, type, property, d1, d2, d3, ...) \
    struct name : base {                                                      \
        static constexpr GUID iid{d1, d2, d3, {__VA_ARGS__}};                 \
        virtual HRESULT STDMETHODCALLTYPE get_##property(type* value) = 0;    \
        virtual HRESULT STDMETHODCALLTYPE put_##property(type value) = 0;     \
                                                                              \
      protected:                                                              \
        ~name() = default;                                                    \
    };

// Written out by hand because the settings macro pairs `type*` with `type`, which cannot express a
// getter that takes LPWSTR* alongside a setter that takes LPCWSTR.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
    static constexpr GUID iid{
        0xee9a0f68, 0xf46c, 0x4e32, {0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a}};
    virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* user_agent) = 0;
    // put_UserAgent is at slot 22.
    virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR user_agent) = 0;

  protected:
    ~ICoreWebView2Settings2() = default;
};

// get and put at slots 23 and 24. The macro's trailing arguments are the iid's three leading
// fields followed by its eight bytes, in order.
KANDREL_DECLARE_SETTINGS(ICoreWebView2Settings3, ICoreWebView2Settings2, BOOL,
                         AreBrowserAcceleratorKeysEnabled, 0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0,
                         0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba)

struct ICoreWebView2Settings4 : ICoreWebView2Settings3 {
    // Two properties, so it is written by hand. The password-autosave pair is at slots 25 and 26,
    // and the general-autofill pair at 27 and 28.
    static constexpr GUID iid{
        0xcb56846c, 0x4168, 0x4d53, {0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2}};
    virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) = 0;

  protected:
    ~ICoreWebView2Settings4() = default;
};

// Settings5 is at slots 29 and 30, Settings6 at 31 and 32, Settings7 (a 32-bit flag set) at 33 and
// 34, Settings8 at 35 and 36, and Settings9 at 37 and 38. Settings7 and Settings8 are declared
// only so that Settings9's setter lands on slot 38.
KANDREL_DECLARE_SETTINGS(ICoreWebView2Settings5, ICoreWebView2Settings4, BOOL, IsPinchZoomEnabled,
                         0x183e7052, 0x1d03, 0x43a0, 0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39)
KANDREL_DECLARE_SETTINGS(ICoreWebView2Settings6, ICoreWebView2Settings5, BOOL,
                         IsSwipeNavigationEnabled, 0x11cb3acd, 0x9bc8, 0x43b8, 0x83, 0xbf, 0xf4,
                         0x07, 0x53, 0x71, 0x4f, 0x87)
// COREWEBVIEW2_PDF_TOOLBAR_ITEMS, a flag set.
KANDREL_DECLARE_SETTINGS(ICoreWebView2Settings7, ICoreWebView2Settings6, std::int32_t,
                         HiddenPdfToolbarItems, 0x488dc902, 0x35ef, 0x42d2, 0xbc, 0x7d, 0x94, 0xb6,
                         0x5c, 0x4b, 0xc4, 0x9c)
KANDREL_DECLARE_SETTINGS(ICoreWebView2Settings8, ICoreWebView2Settings7, BOOL,
                         IsReputationCheckingRequired, 0x9e6b0e8f, 0x86ad, 0x4e81, 0x81, 0x47, 0xa9,
                         0xb5, 0xed, 0xb6, 0x86, 0x50)
KANDREL_DECLARE_SETTINGS(ICoreWebView2Settings9, ICoreWebView2Settings8, BOOL,
                         IsNonClientRegionSupportEnabled, 0x0528a73b, 0xe92d, 0x49f4, 0x92, 0x7a,
                         0xe5, 0x47, 0xdd, 0xda, 0xa3, 0x7d)

#undef KANDREL_DECLARE_SETTINGS

// The web-resource family: a custom-scheme request, its answer and the deferral that lets the
// answer come later.
struct ICoreWebView2Deferral : IUnknown {
    // One method, Complete, at slot 3.
    static constexpr GUID iid{
        0xc10e7f7b, 0xb585, 0x46f0, {0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0}};
    virtual HRESULT STDMETHODCALLTYPE Complete() = 0;

  protected:
    ~ICoreWebView2Deferral() = default;
};

// GetCurrentHeader is at slot 3, get_HasCurrentHeader at 4 and MoveNext at 5. This is the vtable's
// order, not the order in which read_headers calls them.
struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
    static constexpr GUID iid{
        0x0702fc30, 0xf43b, 0x47bb, {0xab, 0x52, 0xa4, 0x2c, 0xb5, 0x52, 0xad, 0x9f}};
    // Hands out two strings the caller owns; read_headers wraps both of them.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) = 0;

  protected:
    ~ICoreWebView2HttpHeadersCollectionIterator() = default;
};

// Six methods at slots 3 to 8, with GetIterator last at slot 8.
struct ICoreWebView2HttpRequestHeaders : IUnknown {
    static constexpr GUID iid{
        0xe86cac0e, 0x5523, 0x465c, {0xb5, 0x36, 0x8f, 0xb9, 0xfc, 0x8c, 0x8c, 0x60}};
    virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
    virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;

  protected:
    ~ICoreWebView2HttpRequestHeaders() = default;
};

// AppendHeader comes first at slot 3, so the methods shared with the request headers sit at other
// slots: Contains is at 4 instead of 5, and GetIterator at 7 instead of 8. The two interfaces
// therefore cannot share a declaration.
struct ICoreWebView2HttpResponseHeaders : IUnknown {
    static constexpr GUID iid{
        0x03c5ff5a, 0x9b45, 0x4a88, {0x88, 0x1c, 0x89, 0xa9, 0xf3, 0x28, 0x61, 0x9c}};
    virtual HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;

  protected:
    ~ICoreWebView2HttpResponseHeaders() = default;
};

// Slots 3 to 9. read_web_resource_request reads the getters at slots 3, 5, 7 and 9; get_Headers at
// slot 9 has no setter.
struct ICoreWebView2WebResourceRequest : IUnknown {
    static constexpr GUID iid{
        0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;

  protected:
    ~ICoreWebView2WebResourceRequest() = default;
};

// Slots 3 to 9: the content pair at 3 and 4, get_Headers at 5, the status pair at 6 and 7, and the
// reason-phrase pair at 8 and 9.
struct ICoreWebView2WebResourceResponse : IUnknown {
    static constexpr GUID iid{
        0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};
    virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) = 0;

  protected:
    ~ICoreWebView2WebResourceResponse() = default;
};

// get_Request is at slot 3, the response pair at 4 and 5, GetDeferral at 6 and get_ResourceContext
// at 7.
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
    static constexpr GUID iid{
        0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
    virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
    // The context is written as a std::int32_t, matching the width of the filters'
    // resource_context.
    virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(std::int32_t* context) = 0;

  protected:
    ~ICoreWebView2WebResourceRequestedEventArgs() = default;
};

// The handler that custom-scheme requests reach. Only one such handler is registered per web view.
struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
    static constexpr GUID iid{
        0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
    using Signature = HRESULT(ICoreWebView2* sender,
                              ICoreWebView2WebResourceRequestedEventArgs* args);
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2WebResourceRequestedEventArgs* args) = 0;

  protected:
    ~ICoreWebView2WebResourceRequestedEventHandler() = default;
};

// The page asked to close its window (window.close()).
struct ICoreWebView2WindowCloseRequestedEventHandler : IUnknown {
    static constexpr GUID iid{
        0x5c19e9e0, 0x092f, 0x486b, {0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39}};
    using Signature = HRESULT(ICoreWebView2* sender, IUnknown* args);
    // `args` is a plain IUnknown* because no argument interface is declared for this event.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;

  protected:
    ~ICoreWebView2WindowCloseRequestedEventHandler() = default;
};

// Slots 3 to 10. put_Handled is at 6, and get_WindowFeatures at 10 takes void** because its type
// is not declared here.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
    static constexpr GUID iid{
        0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* web_view) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** web_view) = 0;
    // Slot 6. The new-window hook sets TRUE without calling put_NewWindow.
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(void** features) = 0;

  protected:
    ~ICoreWebView2NewWindowRequestedEventArgs() = default;
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
    static constexpr GUID iid{
        0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
    using Signature = HRESULT(ICoreWebView2* sender,
                              ICoreWebView2NewWindowRequestedEventArgs* args);
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2NewWindowRequestedEventArgs* args) = 0;

  protected:
    ~ICoreWebView2NewWindowRequestedEventHandler() = default;
};

// COREWEBVIEW2_PROCESS_FAILED_KIND: the kinds this layer answers; the runtime recovers from the
// others (sub-frame renderers, GPU, utility processes...) by itself.
enum class ProcessFailedKind : std::int32_t {
    // The values are explicit to match the runtime's numbering. The fixed 32-bit underlying type
    // can hold any int32, so other kinds still arrive intact as unnamed values.
    browser_process_exited = 0,
    render_process_exited = 1,
    render_process_unresponsive = 2,
};

// One of the runtime's processes ended or stopped answering. Both identifiers agree with several
// independent public listings of the published type library.
struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
    static constexpr GUID iid{
        0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
    // Writes the kind through a pointer to the 32-bit enum.
    virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;

  protected:
    ~ICoreWebView2ProcessFailedEventArgs() = default;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
    static constexpr GUID iid{
        0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
    using Signature = HRESULT(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args);
    // Called with the failure's arguments, which are lent only for the call.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2ProcessFailedEventArgs* args) = 0;

  protected:
    ~ICoreWebView2ProcessFailedEventHandler() = default;
};

}  // namespace kandrel::win32::webview2

#pragma GCC diagnostic pop
