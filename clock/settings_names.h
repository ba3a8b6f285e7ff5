// Names shared by the readers and writers of the options file.
#pragma once
#include <iterator>
#include <string_view>

namespace vt {

inline constexpr wchar_t kSettingsFileName[] = L"Setting.ini";
inline constexpr wchar_t kOptionsSection[] = L"Options";
// "weatherLocation" while no place is chosen: this and the place box's text. A temperature stored beside
// it is no reply's.
inline constexpr wchar_t kNoWeatherFor[] = L"No Weather, for ";
// Read back, the value has lost its closing blank when the place box was empty.
inline bool NoPlaceChosen(std::wstring_view weatherLocation) {
    return weatherLocation.starts_with(std::wstring_view(kNoWeatherFor, std::size(kNoWeatherFor) - 2));
}

}  // namespace vt
