#include "timeservice/type_library.h"

#include <oleauto.h>

#include <cstdio>
#include <system_error>

#include "base/handles.h"
#include "timeservice/ascendor_tlb.h"

namespace ascendor {

namespace {
constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

std::wstring VersionKey() {
    wchar_t libid[40] = L"";
    StringFromGUID2(LIBID_Ascendor, libid, 40);
    wchar_t key[80];
    swprintf(key, 80, L"TypeLib\\%ls\\%x.%x", libid, unsigned{kLibraryMajorVersion}, unsigned{kLibraryMinorVersion});
    return key;
}

// Some marshallers look the library up under the neutral locale only; the same file is named there too.
std::wstring NeutralLocaleKey() { return VersionKey() + L"\\0"; }
}  // namespace

void RegisterAscendorTypeLibrary(const std::wstring& modulePath) {
    // The type library's reader takes a path of at most MAX_PATH characters: Wine's overruns its buffer
    // on a longer one and takes the registering process down with it.
    if (modulePath.size() >= MAX_PATH)
        throw std::system_error(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), std::system_category(), "type library");
    // LoadTypeLibEx reads resource TYPELIB 1 of a module; registered with the module as its file.
    vt::ComPtr<ITypeLib> lib;
    HRESULT hr = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, lib.put());
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(lib.get(), const_cast<LPOLESTR>(modulePath.c_str()), nullptr);
    if (FAILED(hr)) throw std::system_error(hr, std::system_category(), "type library");
    const std::wstring neutral = NeutralLocaleKey() + (kSysKind == SYS_WIN64 ? L"\\win64" : L"\\win32");
    vt::UniqueKey key;
    LSTATUS rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, neutral.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                                 nullptr);
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(modulePath.c_str()),
                            static_cast<DWORD>((modulePath.size() + 1) * sizeof(wchar_t)));
    if (rc != ERROR_SUCCESS) throw std::system_error(HRESULT_FROM_WIN32(rc), std::system_category(), "type library");
}

HRESULT UnregisterAscendorTypeLibrary() noexcept {
    try {
        // The neutral entry first: the system's removal takes the library's keys only once no locale is left.
        const LSTATUS rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, NeutralLocaleKey().c_str());
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(rc);
        const std::wstring version = VersionKey();
        vt::UniqueKey registered;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, version.c_str(), 0, KEY_READ, registered.put()) != ERROR_SUCCESS)
            return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return UnRegisterTypeLib(LIBID_Ascendor, kLibraryMajorVersion, kLibraryMinorVersion, kLibraryLocale, kSysKind);
}

}  // namespace ascendor
