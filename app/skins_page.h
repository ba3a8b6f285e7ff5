// "Skins": the skin list, the transparent clock and the gradient behind the digits.
#pragma once
#include <string>

#include "app/main_page.h"
#include "clock/options_file.h"

namespace vt {

class TSkinsPage final : public TMainPage {
public:
    // `store` names the options file the painter reads; `skinsDir` ends with a backslash.
    TSkinsPage(IMainDialog& dialog, const OptionsStore& store, std::wstring skinsDir);
    void ModelToControls(const MainOptions& o) override;
    void ControlsToModel(MainOptions& o) override;
    void Shown() override;
    // A chosen skin, with the gradient colours its key colour suggests. A skin that does not load is
    // reported and neither stored nor shown; `quiet` leaves out the report when it was the last one.
    void ChooseSkin(const std::wstring& name, bool quiet = false);
    // lvSkins' click and key release: the selected skin again; nothing without a selection.
    void ApplySelectedSkin(bool byKey = false);
    // The quick menu's and the click action's random skin, transparent or not at random.
    void RandomSkin();
    // The skin the clock paints (empty: none) and the one the painter was asked for, shown both when the
    // latter does not load.
    void SetSkinInUse(std::wstring inUse, std::wstring asked);

private:
    void OnInitDialog() override;
    void OnPageCommand(int id, int code, HWND control) override;
    void OnPageNotify(const NMHDR& nm) override;
    bool OnDrawItem(DRAWITEMSTRUCT* item) override;
    void UpdateGradientControls();
    void ChooseShapeColor(int id);
    // Whether skins\<name> loads, with its key colour; reported when not.
    bool SkinLoads(const std::wstring& name, COLORREF& key, bool quiet = false);
    void ShowCurrentSkin();

    UniqueImageList images_;       // the list's small picture
    TgradientPanel currentSkin_;   // gradientPanel4: "Current skin: " and the skin's name
    const OptionsStore& store_;   // follows a change of the settings folder
    std::wstring skinsDir_;
    std::wstring unloadable_;   // the skin last reported as not loading
    std::wstring stored_;       // the skin of the options
    std::wstring inUse_;        // the skin the clock paints
    std::wstring asked_;        // the skin the painter was asked for
};

}  // namespace vt
