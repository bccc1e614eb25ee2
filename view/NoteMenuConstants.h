#pragma once

#include <array>

namespace kaloret
{

/** The note context menu: its commands with their texts, in the order of their groups. */
struct NoteMenuConstants
{
    /** One item of the menu. */
    struct Item
    {
        int command;
        const char* text;
    };

    static constexpr const char* resetMenu = "Reset";
    static constexpr std::array<Item, 5> resetItems {{
        { 101, "Pitch Changes" }, { 102, "Amplitude/Sibilant Changes" }, { 103, "Formant Changes" },
        { 104, "Timing Changes" }, { 105, "All Changes" } }};

    static constexpr const char* selectMenu = "Select";
    static constexpr Item selectAllItem { 201, "All Notes" };
    /** Only in the plug-ins, whose documents show several clips. */
    static constexpr Item selectClipItem { 202, "All Notes Of Clip" };
    static constexpr Item selectSemitoneItem { 203, "All Clip Notes In Semitone Range" };

    static constexpr const char* splitMergeMenu = "Split/Merge";
    static constexpr std::array<Item, 3> splitMergeItems {{
        { 401, "Split Notes Into Trills" }, { 402, "Split Notes At Optimal Location" }, { 403, "Merge Selected Notes" } }};
    static constexpr int mergeCommand = 403;

    static constexpr const char* zoomMenu = "Zoom";
    static constexpr std::array<Item, 6> zoomItems {{
        { 301, "Zoom To Selection" }, { 302, "Horizontal Zoom To Selection" }, { 303, "Vertical Zoom To Selection" },
        { 304, "Zoom To Clip Notes" }, { 305, "Horizontal Zoom To Clip Notes" }, { 306, "Vertical Zoom To Clip Notes" } }};

    static constexpr int muteCommand = 501;
    static constexpr const char* muteText = "Mute/Unmute ";
    static constexpr const char* muteNotesText = "Notes";
    static constexpr const char* muteNoteText = "Note";

    static constexpr const char* sibilantsMenu = "Sibilants Pitch Shifting";
    /** The items and the sibilant mode each stands for. */
    static constexpr std::array<Item, 3> sibilantItems {{
        { 601, "Default Setting (SideBar)" }, { 602, "Sibilants Pitch Shifting" }, { 603, "No Sibilants Pitch Shifting" } }};
    static constexpr std::array<int, 3> sibilantModes { 0, 1, -1 };
};

} // namespace kaloret
