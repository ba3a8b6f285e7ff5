/*
 * Finds the clock skins, fills the list view with them, derives a skin's gradient colours and
 * explains why a skin fails to load. ScanSkinFolders walks the skins folder depth first and
 * collects bare folder names; both RefreshSkinList and FallbackSkins build on that list.
 * ReadSkinKeyColour loads a skin whole and, on failure, hands over to SkinLoadProblem, which
 * checks each bitmap on its own to name the culprit.
 */
#include "clock/skin_list.h"

#include <commctrl.h>

#include <algorithm>
#include <random>

#include "base/handles.h"
#include "base/picture.h"
#include "base/text.h"
#include "clock/clock_options.h"
#include "clock/clock_skin.h"
#include "clock/options_model.h"
#include "clock/colors.h"

namespace vt {

namespace {
// Only bare names are appended, so a nested folder's name stands beside the top-level ones,
// without its parent path.
void Scan(std::wstring folder, std::vector<std::wstring>& out, int depth) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    // A link that points back up the tree must not recurse for ever.
    if (depth > 32) return;
    WIN32_FIND_DATAW fd;
    UniqueFindFile find(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &fd, FindExSearchLimitToDirectories,
                                         nullptr, 0));
    if (find.get() == INVALID_HANDLE_VALUE) {
        find.release();
        return;
    }
    int added = 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
        out.emplace_back(fd.cFileName);
        Scan(folder + fd.cFileName, out, depth + 1);
        // The cap counts only this level's folders; those found deeper count in their own call.
        if (++added > 99999) break;
    } while (FindNextFileW(find.get(), &fd));
}
}  // namespace

std::vector<std::wstring> ScanSkinFolders(const std::wstring& folder) {
    std::vector<std::wstring> out;
    Scan(folder, out, 0);
    return out;
}

int RefreshSkinList(HWND listView, const std::wstring& folder) {
    SendMessageW(listView, LVM_DELETEALLITEMS, 0, 0);
    int count = 0;
    // The count returned is the number of names sent, whether or not each insert succeeded.
    for (const auto& name : ScanSkinFolders(folder)) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = count;
        item.iImage = 0;
        item.pszText = const_cast<wchar_t*>(name.c_str());
        SendMessageW(listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        ++count;
    }
    return count;
}

std::pair<COLORREF, COLORREF> SkinGradientColours(COLORREF key) {
    HlsColour hls = RgbToHls({GetRValue(key), GetGValue(key), GetBValue(key)});
    bool swap = false;
    // Example: lightness 50 is raised to 120 and then to 180, with swap set, so the lighter second
    // colour comes first; lightness 200 becomes 140, and the key stays first.
    if (hls.l <= 120) hls.l = 120;
    if (hls.l > 120) hls.l -= 60;
    if (hls.l == 120) {
        hls.l += 60;
        swap = true;
    }
    RgbColour rgb = HlsToRgb(hls);
    COLORREF second = RGB(rgb.r, rgb.g, rgb.b);
    return swap ? std::pair{second, key} : std::pair{key, second};
}

bool ReadSkinKeyColour(const std::wstring& skinsDir, const std::wstring& name, COLORREF& key, std::wstring* problem) {
    ClockSkin skin;
    skin.SetSkinsBase(skinsDir);
    // A skin that loads but has no key colour counts as a failure.
    if (skin.LoadSkin(name) && skin.KeyColor() != CLR_INVALID) {
        key = skin.KeyColor();
        return true;
    }
    if (problem) *problem = SkinLoadProblem(skinsDir, name);
    return false;
}

std::wstring SkinLoadProblem(const std::wstring& skinsDir, const std::wstring& name) {
    ClockSkin skin;
    skin.SetSkinsBase(skinsDir);
    for (const wchar_t* file : {kNumbersFileName, kTextFileName}) {
        const std::wstring path = skin.SkinsBase() + L"\\" + name + L"\\" + file;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return path + L": " + SystemErrorText(GetLastError());
        if (!LoadBmpFile(path, kMaxSkinBitmapSide)) return path + L" is damaged or not a bitmap";
    }
    // Both bitmaps read on their own, yet the whole skin did not load.
    return L"its bitmaps could not be read";
}

std::vector<std::wstring> FallbackSkins(const std::wstring& skinsDir) {
    std::vector<std::wstring> skins = ScanSkinFolders(skinsDir);
    // As the list view shows them, sorted by caption.
    std::sort(skins.begin(), skins.end(), [](const std::wstring& a, const std::wstring& b) {
        return lstrcmpiW(a.c_str(), b.c_str()) < 0;
    });
    // The default skin goes first even when the scan also found it.
    skins.insert(skins.begin(), kDefaultSkinName);
    return skins;
}

int RandomSkinIndex(int count, unsigned seed) {
    if (count <= 1) return 0;
    std::mt19937 gen(seed);
    // Example: count 5 gives gen() % 4, so 0 to 3; index 4 is never chosen.
    return static_cast<int>(gen() % static_cast<unsigned>(count - 1));
}

}  // namespace vt
