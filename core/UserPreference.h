#pragma once
// The interface preferences: their store keys and the record that loadUserPreference returns.
#include <string>

class UserPreference {
public:
    static const std::string KEY_MUSIC_ENABLED; // "preference_music_enabled", bool, default true
    static const std::string KEY_MUSIC_VOLUME; // "preference_music_volume", int tenths, default 5
    static const std::string KEY_SOUNDS_VOLUME; // "preference_sounds_volume", int tenths, default 5
    static const std::string KEY_LAYOUT_ID; // "preference_layout_id", int, default 0
    static const std::string KEY_THEME_ID; // "preference_theme_id", int, default 0
    static const std::string KEY_LANGUAGE_ID; // "preference_language_id", text, default "zz"

    bool musicEnabled = true;
    float musicVolume = 0.5f;
    float soundsVolume = 0.5f;
    std::string language;
    int themeId = 0;
    int layoutId = 0;
};
