// The library's registration with HKEY_CLASSES_ROOT redirected to a private test key.
#include <gtest/gtest.h>

#include <olectl.h>
#include <sddl.h>

#include <thread>

#include "base/handles.h"
#include "base/text.h"
#include "support/test_support.h"
#include "timeservice/privileged_class_factory.h"
#include "timeservice/type_library.h"

namespace {

using namespace ascendor;

// The class identifier the registration writes. It also names the AppID key and is stored as the
// AppID value, as the first test checks.
const std::wstring kC = L"{6BCFB187-C1DD-4807-96AD-F91AB4AB08AC}";

// Fixture: each test gets an empty key under HKEY_CURRENT_USER, with this process's
// HKEY_CLASSES_ROOT redirected to it, and a copy of the built library in a temporary folder to
// register.
class RedirectedClassesRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the key name keeps test processes running at the same time from
        // sharing or deleting each other's key.
        keyPath_ = L"Software\\VantoricTests\\Classes" + std::to_wstring(GetCurrentProcessId());
        // Clears leftovers from a run that stopped before TearDown, so every test starts from an
        // empty root.
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  root_.put(), nullptr),
                  ERROR_SUCCESS);
        // From here on, every HKEY_CLASSES_ROOT access in this process lands in root_, including
        // those made inside RegisterServer. A failure stops SetUp before anything is registered.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, root_.get()), ERROR_SUCCESS);
        // A copy of the built library: its type library is read from the file being registered.
        module_ = dir_.File(L"Ascendor.dll");
        ASSERT_TRUE(CopyFileW((vt::test::DistDir() + L"Ascendor.dll").c_str(), module_.c_str(), FALSE));
    }
    void TearDown() override {
        // Restores the real HKEY_CLASSES_ROOT before the test key is closed and deleted. Later
        // tests in the process then do not read a deleted key.
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        root_.reset();
        // Results are ignored here, so teardown goes on even when the key is already gone.
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, keyPath_.c_str());
    }

    // True when the key exists under the redirected root and opens for reading. The handle closes
    // when k leaves scope.
    bool HasKey(const std::wstring& key) const {
        vt::UniqueKey k;
        return RegOpenKeyExW(root_.get(), key.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS;
    }
    // The value's type and bytes; type REG_NONE when it is missing.
    std::pair<DWORD, std::string> Value(const std::wstring& key, const std::wstring& name) const {
        // The first call passes no buffer and only learns the type and the size in bytes.
        DWORD type = REG_NONE, size = 0;
        // RRF_RT_ANY accepts every value type, and RRF_NOEXPAND returns expandable strings
        // unexpanded, so the bytes are those written.
        if (RegGetValueW(root_.get(), key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return {REG_NONE, {}};
        // The std::string serves only as a byte buffer of the size just reported.
        std::string data(size, '\0');
        RegGetValueW(root_.get(), key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size);
        // The second call sets size to the bytes actually written, and the buffer is trimmed to
        // that.
        data.resize(size);
        return {type, data};
    }
    // Returns a REG_SZ value as text. A missing value or another type gives a placeholder instead,
    // for example "<type 4>" for a DWORD, so the mismatch shows in the assertion message.
    std::wstring Text(const std::wstring& key, const std::wstring& name) const {
        auto [type, data] = Value(key, name);
        if (type != REG_SZ) return L"<type " + std::to_wstring(type) + L">";
        // The byte count is halved to get characters. For example, "1.0" stored with its
        // terminator is 8 bytes, giving 4 characters; stripping the trailing nul leaves "1.0".
        std::wstring s(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        while (!s.empty() && s.back() == L'\0') s.pop_back();
        return s;
    }

    // Holds the library copy; every path built with File lies inside this folder.
    vt::test::TempDir dir_;
    std::wstring keyPath_;
    // The open test key that HKEY_CLASSES_ROOT is redirected to; TearDown resets it after lifting
    // the redirection.
    vt::UniqueKey root_;
    std::wstring module_;
};

// One registration must write the class, its ProgID in both directions, the AppID and surrogate
// entries and the elevation settings.
TEST_F(RedirectedClassesRoot, RegisteringWritesTheClassSurrogateAndElevationEntries) {
    ASSERT_EQ(RegisterServer(module_), S_OK);
    const std::wstring clsid = L"CLSID\\" + kC;
    EXPECT_EQ(Text(clsid, L""), L"MyPrivilegedObject");
    // The server path must be exactly the path given to RegisterServer, here the temporary copy.
    EXPECT_EQ(Text(clsid + L"\\InprocServer32", L""), module_);
    EXPECT_EQ(Text(clsid + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(Text(clsid + L"\\ProgID", L""), L"Ascendor.MyPrivilegedObject");
    EXPECT_EQ(Text(L"Ascendor.MyPrivilegedObject\\Clsid", L""), kC);
    EXPECT_EQ(Text(clsid + L"\\TypeLib", L""), L"{D5DDAA42-85F0-4024-9F50-318597947C7F}");
    EXPECT_EQ(Text(clsid + L"\\Version", L""), L"1.0");
    EXPECT_EQ(Text(clsid, L"AppID"), kC);
    // The "@path,-101" form names string resource 101 of the registered module; the last test
    // checks that the string exists.
    EXPECT_EQ(Text(clsid, L"LocalizedString"), L"@" + module_ + L",-101");
    auto enabled = Value(clsid + L"\\Elevation", L"Enabled");
    ASSERT_EQ(enabled.first, static_cast<DWORD>(REG_DWORD));
    // A REG_DWORD is four bytes, read back directly as a DWORD.
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(enabled.second.data()), 1u);

    const std::wstring appId = L"AppID\\" + kC;
    EXPECT_EQ(Text(appId, L""), L"MyPrivilegedObject");
    // Text would give a placeholder if the value were missing, so this checks for an empty REG_SZ
    // that is present.
    EXPECT_EQ(Text(appId, L"DllSurrogate"), L"");
    EXPECT_EQ(Value(appId, L"DllSurrogate").first, static_cast<DWORD>(REG_SZ));
    // The AppID key named after the module's file name points back to the same AppID.
    EXPECT_EQ(Text(L"AppID\\Ascendor.dll", L"AppID"), kC);
}

TEST_F(RedirectedClassesRoot, AccessPermissionIsTheDescriptorOfTheSddl) {
    ASSERT_EQ(RegisterServer(module_), S_OK);
    auto [type, data] = Value(L"AppID\\" + kC, L"AccessPermission");
    ASSERT_EQ(type, static_cast<DWORD>(REG_BINARY));
    auto* sd = reinterpret_cast<PSECURITY_DESCRIPTOR>(data.data());
    ASSERT_TRUE(IsValidSecurityDescriptor(sd));
    // The stored bytes must be exactly the descriptor's own length, with nothing after it.
    EXPECT_EQ(GetSecurityDescriptorLength(sd), data.size());
    LPWSTR text = nullptr;
    // Only owner, group and DACL are turned back into SDDL. BA, SY and IU are the standard aliases
    // for built-in administrators, local system and interactive users.
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
        sd, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
        nullptr));
    std::wstring sddl = text;
    // The string comes from the conversion and is copied before LocalFree releases it.
    LocalFree(text);
    // Rights 3 read back by name: create-child and delete-child are bits 0 and 1.
    EXPECT_EQ(sddl, L"O:BAG:BAD:(A;;CCDC;;;IU)(A;;CCDC;;;SY)");
}

TEST_F(RedirectedClassesRoot, RegisteringTwiceLeavesOneSetAndUnregisteringRemovesIt) {
    ASSERT_EQ(RegisterServer(module_), S_OK);
    ASSERT_EQ(RegisterServer(module_), S_OK);
    // The second registration overwrites the first and leaves the same path.
    EXPECT_EQ(Text(L"CLSID\\" + kC + L"\\InprocServer32", L""), module_);
    ASSERT_EQ(UnregisterServer(module_), S_OK);
    // The key name is narrowed so gtest can print it when a key survives.
    for (const std::wstring& key : {L"CLSID\\" + kC, L"AppID\\" + kC, std::wstring(L"AppID\\Ascendor.dll"),
                                   std::wstring(L"Ascendor.MyPrivilegedObject")})
        EXPECT_FALSE(HasKey(key)) << vt::Narrow(key);
    // The keys that hold them stay; a second removal finds nothing to do and still succeeds.
    EXPECT_TRUE(HasKey(L"CLSID"));
    EXPECT_EQ(UnregisterServer(module_), S_OK);
}

TEST_F(RedirectedClassesRoot, TypeLibraryDescribesTheInterfaceForMarshalling) {
    ASSERT_EQ(RegisterServer(module_), S_OK);
    const std::wstring itf = L"Interface\\{04004D01-2115-40D5-991F-D258C8CEF07E}";
    EXPECT_EQ(Text(itf, L""), L"IMyPrivilegedObject");
    EXPECT_TRUE(HasKey(itf + L"\\ProxyStubClsid32"));
    EXPECT_TRUE(HasKey(L"TypeLib\\{D5DDAA42-85F0-4024-9F50-318597947C7F}\\1.0"));

    // Registered from the library itself (resource TYPELIB 1); nothing is written beside it.
    const std::wstring win = sizeof(void*) == 8 ? L"win64" : L"win32";
    // Both locale subkeys point at the module itself.
    EXPECT_EQ(Text(L"TypeLib\\{D5DDAA42-85F0-4024-9F50-318597947C7F}\\1.0\\409\\" + win, L""), module_);
    EXPECT_EQ(Text(L"TypeLib\\{D5DDAA42-85F0-4024-9F50-318597947C7F}\\1.0\\0\\" + win, L""), module_);
    // No separate type library file is written beside the copy.
    EXPECT_EQ(GetFileAttributesW(dir_.File(L"Ascendor.tlb").c_str()), INVALID_FILE_ATTRIBUTES);
    vt::ComPtr<ITypeLib> lib;
    // REGKIND_NONE loads the type library without registering it, so this check leaves the
    // redirected root unchanged.
    ASSERT_EQ(LoadTypeLibEx(module_.c_str(), REGKIND_NONE, lib.put()), S_OK);
    vt::ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IMyPrivilegedObject, info.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    // cFuncs counts only the interface's own methods, not those inherited from IUnknown.
    EXPECT_EQ(attr->cFuncs, 1);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    info->ReleaseTypeAttr(attr);
    FUNCDESC* func = nullptr;
    ASSERT_EQ(info->GetFuncDesc(0, &func), S_OK);
    EXPECT_EQ(func->cParams, 1);
    EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
    EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_HRESULT);
    // oVft is the method's byte offset in the vtable. IUnknown's three slots come first, so this
    // is 24 on 64-bit builds and 12 on 32-bit builds.
    EXPECT_EQ(func->oVft, static_cast<short>(3 * sizeof(void*)));   // the first slot after IUnknown
    BSTR name = nullptr;
    UINT count = 0;
    // Asking for one name returns only the function's name, not its parameters'. The BSTR is freed
    // afterwards.
    EXPECT_EQ(info->GetNames(func->memid, &name, 1, &count), S_OK);
    EXPECT_STREQ(name, L"SyncTime");
    SysFreeString(name);
    info->ReleaseFuncDesc(func);

    ASSERT_EQ(UnregisterServer(module_), S_OK);
    EXPECT_FALSE(HasKey(L"TypeLib\\{D5DDAA42-85F0-4024-9F50-318597947C7F}"));
}

// The proxy and stub of a call between apartments are built from the registered type library, as in the
// surrogate. The proxy's class is named to each apartment: the marshaller looks for it in the machine's
// own classes, which the redirection does not reach.
TEST_F(RedirectedClassesRoot, SyncTimeFromAnotherApartmentReachesTheObjectThroughItsProxy) {
    // Each thread registers this as the interface's proxy/stub class after its apartment starts.
    static constexpr CLSID kTypeLibraryMarshaller = {0x00020424, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    ASSERT_EQ(RegisterServer(module_), S_OK);
    // Loading the copy and calling DllGetClassObject directly creates the object without looking
    // up its class in the registry.
    vt::UniqueLibrary dll(LoadLibraryW(module_.c_str()));
    ASSERT_TRUE(dll);
    auto getClassObject = reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(dll.get(), "DllGetClassObject")));
    ASSERT_TRUE(getClassObject);
    // Manual-reset events that start unset. ready tells the caller the stream is filled or
    // creation failed; done lets the owner stop pumping.
    vt::UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)), done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // E_UNEXPECTED is left in place when a step never ran.
    HRESULT marshalled = E_UNEXPECTED, called = E_UNEXPECTED;
    IStream* stream = nullptr;
    std::thread owner([&] {   // the object's single-threaded apartment, serving calls as messages
        vt::ComApartment apartment;
        CoRegisterPSClsid(IID_IMyPrivilegedObject, kTypeLibraryMarshaller);
        vt::ComPtr<IClassFactory> factory;
        vt::ComPtr<IMyPrivilegedObject> object;
        marshalled = getClassObject(CLSID_MyPrivilegedObject, IID_IClassFactory, factory.put_void());
        // Each step runs only after the previous one succeeded, so marshalled keeps the first
        // failure.
        if (SUCCEEDED(marshalled)) marshalled = factory->CreateInstance(nullptr, IID_IMyPrivilegedObject, object.put_void());
        if (SUCCEEDED(marshalled))
            marshalled = CoMarshalInterThreadInterfaceInStream(IID_IMyPrivilegedObject, object.get(), &stream);
        // Signalled even on failure, so the caller finds stream still null instead of waiting out
        // the full timeout.
        SetEvent(ready.get());
        HANDLE finished = done.get();
        // A result of WAIT_OBJECT_0 + 1 means messages arrived, and the calls into this apartment
        // come as messages, so they are dispatched here. The loop ends when done is set, or after
        // 10 seconds with neither done nor a message.
        while (MsgWaitForMultipleObjects(1, &finished, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
    });
    // The calling thread runs in the multithreaded apartment, so its calls must cross apartments
    // through a proxy.
    std::thread caller([&] {
        {
            // The inner block releases the proxy and ends this apartment before done is set, while
            // the owner still pumps messages to serve that release.
            vt::ComApartment apartment(COINIT_MULTITHREADED);
            CoRegisterPSClsid(IID_IMyPrivilegedObject, kTypeLibraryMarshaller);
            WaitForSingleObject(ready.get(), 10000);
            vt::ComPtr<IMyPrivilegedObject> proxy;
            // Unmarshals the proxy; this call also consumes the stream.
            if (stream) called = CoGetInterfaceAndReleaseStream(stream, IID_IMyPrivilegedObject, proxy.put_void());
            if (proxy) {
                BSTR empty = SysAllocString(L"");
                // The empty BSTR crosses the proxy, and the object's answer comes back as called.
                called = proxy->SyncTime(empty);
                SysFreeString(empty);
            }
        }
        SetEvent(done.get());
    });
    // The caller is joined first, because it sets done, which ends the owner's loop.
    caller.join();
    owner.join();
    EXPECT_EQ(marshalled, S_OK);
    EXPECT_EQ(called, E_ABORT);   // the object's own answer for an empty host: the clock is not touched

    // Unregistration after a real cross-apartment call still removes the type library, interface
    // and class keys.
    ASSERT_EQ(UnregisterServer(module_), S_OK);
    EXPECT_FALSE(HasKey(L"TypeLib\\{D5DDAA42-85F0-4024-9F50-318597947C7F}"));
    EXPECT_FALSE(HasKey(L"Interface\\{04004D01-2115-40D5-991F-D258C8CEF07E}"));
    EXPECT_FALSE(HasKey(L"CLSID\\" + kC));
}

TEST_F(RedirectedClassesRoot, AFailedRegistrationTakesBackWhatItWrote) {
    // A library that cannot be read (its name is longer than a file name may be): its type library
    // cannot be registered, and nothing of the registration is left.
    const std::wstring longName = dir_.File(std::wstring(300, L'a') + L".dll");
    // Registration fails with SELFREG_E_CLASS, and the checks below find no key left behind.
    EXPECT_EQ(RegisterServer(longName), SELFREG_E_CLASS);
    EXPECT_FALSE(HasKey(L"CLSID\\" + kC));
    EXPECT_FALSE(HasKey(L"AppID\\" + kC));
    EXPECT_FALSE(HasKey(L"Ascendor.MyPrivilegedObject"));
    EXPECT_FALSE(HasKey(L"TypeLib\\{D5DDAA42-85F0-4024-9F50-318597947C7F}"));
}

TEST_F(RedirectedClassesRoot, UnsupportedValueTypeIsRefused) {
    // REG_MULTI_SZ is rejected with std::invalid_argument, while text that is not a number, given
    // for REG_DWORD, raises RegistrationError.
    EXPECT_THROW(CreateTypedRegKey(L"Test", L"v", L"x", HKEY_CLASSES_ROOT, REG_MULTI_SZ), std::invalid_argument);
    EXPECT_THROW(CreateTypedRegKey(L"Test", L"v", L"not a number", HKEY_CLASSES_ROOT, REG_DWORD), RegistrationError);
    // The decimal text "42" is stored as the DWORD 42. The Test key lives under the redirected
    // root and is deleted with it.
    CreateTypedRegKey(L"Test", L"n", L"42", HKEY_CLASSES_ROOT, REG_DWORD);
    auto v = Value(L"Test", L"n");
    ASSERT_EQ(v.first, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(v.second.data()), 42u);
}

TEST_F(RedirectedClassesRoot, TheBuiltLibraryRegistersItselfFromItsFolder) {
    // Loads from the build output folder, not the copy; DllRegisterServer must take its own path
    // from the loaded module.
    vt::UniqueLibrary dll(LoadLibraryW((vt::test::DistDir() + L"Ascendor.dll").c_str()));
    ASSERT_TRUE(dll);
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto reg = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll.get(), "DllRegisterServer")));
    auto unreg = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll.get(), "DllUnregisterServer")));
    ASSERT_TRUE(reg && unreg);
    wchar_t path[MAX_PATH];
    // The path the library was loaded from, expected as its server path and inside its
    // LocalizedString.
    GetModuleFileNameW(dll.get(), path, MAX_PATH);
    ASSERT_EQ(reg(), S_OK);
    EXPECT_EQ(Text(L"CLSID\\" + kC + L"\\InprocServer32", L""), path);
    EXPECT_EQ(Text(L"CLSID\\" + kC, L"LocalizedString"), L"@" + std::wstring(path) + L",-101");
    // The prompt's name is in the library's string table.
    wchar_t name[64] = L"";
    // LoadStringW returns the number of characters copied, so a positive count shows string 101
    // exists in the library.
    EXPECT_GT(LoadStringW(dll.get(), 101, name, 64), 0);
    EXPECT_STREQ(name, L"Atomic - Vantoric");
    ASSERT_EQ(unreg(), S_OK);
    EXPECT_FALSE(HasKey(L"CLSID\\" + kC));
}

}  // namespace
