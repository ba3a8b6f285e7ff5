/*
 * Turns COM failure codes into readable messages and creates the time-service object with
 * administrator rights. HResultText tries the system message table first, then a short built-in
 * table, and always shows the hexadecimal code; HResultError and TimeServiceFailureText build
 * their messages on it. CoCreateInstanceAsAdmin works through an IComObjectCreator: a process that
 * is not elevated binds an elevation moniker whose prompt is owned by the given window, while an
 * elevated one creates the object directly. Any failed result is thrown as HResultError.
 * SystemComObjectCreator hands out one shared creator backed by the system calls.
 */
#include "timeservice/elevation_utils.h"

#include "base/handles.h"
#include "base/text.h"

namespace vt {

namespace {

// The system's words for the COM failures the time service meets, for systems whose message table
// lacks them.
const wchar_t* KnownComErrorText(HRESULT hr) {
    // The case labels are unsigned literals, so the negative HRESULT is switched on as unsigned
    // long.
    switch (static_cast<unsigned long>(hr)) {
    case 0x80040154UL: return L"Class not registered";         // REGDB_E_CLASSNOTREG
    case 0x80040155UL: return L"Interface not registered";     // REGDB_E_IIDNOTREG
    case 0x8002801DUL: return L"Library not registered.";      // TYPE_E_LIBNOTREGISTERED
    case 0x800401F9UL: return L"Error in the DLL";             // CO_E_ERRORINDLL
    case 0x80080005UL: return L"Server execution failed";      // CO_E_SERVER_EXEC_FAILURE
    case 0x80004002UL: return L"No such interface supported";  // E_NOINTERFACE
    case 0x80010108UL: return L"The object invoked has disconnected from its clients.";   // RPC_E_DISCONNECTED
    default: return nullptr;
    }
}

std::wstring HResultText(HRESULT hr) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // System messages end with a line break, which Trim drops; n counts characters without the
    // terminator.
    std::wstring text = n && buffer ? Trim(std::wstring(buffer, n)) : std::wstring();
    if (buffer) LocalFree(buffer);
    // The table is consulted only when the system gave no text.
    if (text.empty() && KnownComErrorText(hr)) text = KnownComErrorText(hr);
    wchar_t code[16];
    swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    // For example, 0x80004002 with no system text gives "No such interface supported
    // (0x80004002)", and an unknown code gives "COM error 0x…".
    return text.empty() ? std::wstring(L"COM error ") + code : text + L" (" + code + L")";
}

class SystemCreator final : public IComObjectCreator {
public:
    bool IsElevated() override { return vt::IsElevated(); }
    HRESULT GetObjectByMoniker(const std::wstring& moniker, BIND_OPTS3& options, REFIID iid, void** obj) override {
        return CoGetObject(moniker.c_str(), reinterpret_cast<BIND_OPTS*>(&options), iid, obj);
    }
    HRESULT CreateInstance(REFCLSID clsid, DWORD context, REFIID iid, void** obj) override {
        return CoCreateInstance(clsid, nullptr, context, iid, obj);
    }
};

}  // namespace

// std::runtime_error keeps narrow text, so the wide message is converted; hr() still gives the raw
// code.
HResultError::HResultError(HRESULT hr) : std::runtime_error(Narrow(HResultText(hr))), hr_(hr) {}
HResultError::HResultError(HRESULT hr, const std::wstring& text) : std::runtime_error(Narrow(text)), hr_(hr) {}

std::wstring TimeServiceFailureText(HRESULT hr) {
    std::wstring text = L"The time service could not be started: " + HResultText(hr) + L".";
    // Registration failures get the regsvr32 remedy, and a declined prompt (ERROR_CANCELLED) gets
    // the rights hint. Any other code gets only the first sentence.
    if (hr == REGDB_E_CLASSNOTREG || hr == REGDB_E_IIDNOTREG || hr == TYPE_E_LIBNOTREGISTERED ||
        hr == CO_E_ERRORINDLL || hr == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND))
        text += L"\nThe time service is not registered: register Ascendor.dll from the program folder "
                L"(\"regsvr32 Ascendor.dll\" as administrator).";
    else if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        text += L"\nThe clock is set only with administrator rights: agree to the prompt to set it.";
    return text;
}

bool IsElevated() noexcept {
    UniqueHandle token;
    // Any failure to read the token counts as not elevated.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) return false;
    return elevation.TokenIsElevated != 0;
}

IComObjectCreator& SystemComObjectCreator() {
    // A function-local static is built once, on first use, with initialisation that is
    // thread-safe.
    static SystemCreator creator;
    return creator;
}

std::wstring ElevationMonikerFor(REFCLSID clsid) {
    wchar_t text[40] = L"";
    // The 40-character buffer fits a braced GUID's 38 characters and the terminator.
    StringFromGUID2(clsid, text, 40);
    return std::wstring(L"Elevation:Administrator!new:") + text;
}

void CoCreateInstanceAsAdmin(IComObjectCreator& creator, HWND wnd, REFCLSID clsid, REFIID iid, void** obj) {
    HRESULT hr;
    if (!creator.IsElevated()) {
        BIND_OPTS3 options{};
        options.cbStruct = sizeof options;
        // The elevation moniker starts the class in a separate process, so only the local-server
        // context applies.
        options.dwClassContext = CLSCTX_LOCAL_SERVER;
        options.hwnd = wnd;   // the elevation prompt's owner
        hr = creator.GetObjectByMoniker(ElevationMonikerFor(clsid), options, iid, obj);
    } else {
        // Already elevated: no prompt is needed, and any context may serve the class.
        hr = creator.CreateInstance(clsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, iid, obj);
    }
    if (FAILED(hr)) throw HResultError(hr);
}

}  // namespace vt
