#pragma once

#include <array>

namespace kaloret
{

/** The document's menu commands as the command manager knows them, the side bar's view
    commands, the layout of the five menus and the few texts that go with them. */
struct MenuCommandConstants
{
    //==============================================================================
    /** Command-manager ids of the document's menu commands. */
    enum CommandId
    {
        aboutCommand = 1,
        settingsCommand = 2,
        openCommand = 3,
        closeCommand = 4,
        saveCommand = 5,
        saveAsCommand = 6,
        audioExportCommand = 7,
        replaceAudioFileCommand = 8,
        midiExportCommand = 9,
        quitCommand = 10,
        undoCommand = 11,
        redoCommand = 12,
        selectAllNotesCommand = 13,
        deleteNotesCommand = 14,
        pitchAmplitudeModeCommand = 15,
        timingModeCommand = 16,
        pitchDrawingModeCommand = 17,
        temporaryNoteModeCommand = 18,
        harmonyModeCommand = 19,
        notesPlusMinusModeCommand = 20,
        noteViewCommand = 21,
        pitchTrackViewCommand = 22,
        keyboardShortcutsCommand = 56,
        manualCommand = 57
    };

    /** Where a menu command is registered. */
    enum class Registration
    {
        always,
        unlessHostTrack,                ///< every document but the editor of an ARA host track
        standalone,
        plugInWithoutHostTrack
    };

    /** One menu command: its name, category, the command-table row whose key it shows and
        takes as default key (0: none), and where it is registered. */
    struct Row
    {
        int id;
        const char* name;
        const char* category;
        int tableRow;
        Registration registration;
    };

    /** Every menu command, in the order the document lists them for the command manager. */
    static constexpr std::array<Row, 24> rows {{
        { settingsCommand, "Settings", "", 2160, Registration::always },
        { aboutCommand, "About Kaloret", "", 0, Registration::always },
        { openCommand, "Open", "File", 2010, Registration::unlessHostTrack },
        { saveCommand, "Save", "File", 2030, Registration::standalone },
        { saveAsCommand, "Save As", "File", 2040, Registration::standalone },
        { audioExportCommand, "Audio Export", "File", 2041, Registration::standalone },
        { replaceAudioFileCommand, "Replace Audio File", "File", 2042, Registration::standalone },
        { closeCommand, "Close", "File", 2020, Registration::standalone },
        { midiExportCommand, "Midi Export", "File", 2043, Registration::always },
        { quitCommand, "Quit", "File", 2050, Registration::standalone },
        { undoCommand, "Undo ", "Edit", 2060, Registration::always },
        { redoCommand, "Redo ", "Edit", 2070, Registration::always },
        { selectAllNotesCommand, "Select All Notes", "Edit", 2080, Registration::always },
        { deleteNotesCommand, "Delete Notes", "Edit", 2090, Registration::plugInWithoutHostTrack },
        { pitchAmplitudeModeCommand, "Pitch/Amplitude", "Mode", 2100, Registration::always },
        { timingModeCommand, "Timing", "Mode", 2110, Registration::always },
        { pitchDrawingModeCommand, "Pitch Drawing", "Mode", 2120, Registration::always },
        { temporaryNoteModeCommand, "Temporary Note", "Mode", 2130, Registration::always },
        { harmonyModeCommand, "Harmony", "Mode", 2140, Registration::always },
        { notesPlusMinusModeCommand, "Notes +/-", "Mode", 2150, Registration::always },
        { noteViewCommand, "Note View", "Mode", 0, Registration::always },
        { pitchTrackViewCommand, "Pitch Track View", "Mode", 0, Registration::always },
        { keyboardShortcutsCommand, "Keyboard Shortcuts", "Help", 0, Registration::always },
        { manualCommand, "Download Kaloret Manual", "Help", 0, Registration::always },
    }};

    /** The edit mode each mode command switches to, from pitchAmplitudeModeCommand on. */
    static constexpr std::array<int, 6> modeOfCommand { 0, 1, 2, 3, 6, 4 };

    /** The undo action whose name the undo item shows while the drawing has strokes not yet
        confirmed. */
    static constexpr int pitchDrawingUndoAction = 3;

    //==============================================================================
    /** The side bar's view commands: each shows and toggles one side-bar option. */
    static constexpr int firstViewCommand = 23;
    static constexpr std::array<const char*, 10> viewCommandNames {
        "Show Time", "Show Beats", "Show Chromatic Scale", "Show Scale", "Show Scale Colors",
        "Show Formants", "Show Tooltips", "Show Pitch Lines", "Show Midi Reference", "Show Track Name"
    };
    static constexpr const char* viewCategory = "View";

    /** True for the ids of the side bar's view commands. */
    static constexpr bool isViewCommand (int command) noexcept
    {
        return command >= firstViewCommand && command < firstViewCommand + (int) viewCommandNames.size();
    }

    /** The command-table rows whose keys the View menu shows beside the commands 27 to 30. */
    static constexpr std::array<int, 4> viewMenuKeyRows { 1320, 1340, 1390, 1380 };

    //==============================================================================
    /** The menu bar. */
    static constexpr std::array<const char*, 5> menuNames { "File", "Edit", "Mode", "View", "Help" };
    enum MenuIndex { fileMenu, editMenu, modeMenu, viewMenu, helpMenu };

    /** A separator in a menu layout. */
    static constexpr int separator = 0;
    /** The place of the recent-files submenu in the standalone File menu. */
    static constexpr int recentFilesSubMenu = -1;
    static constexpr const char* recentFilesMenuText = "Open Recent";
    /** Recent-file items are this plus their position in the recent-files list. */
    static constexpr int firstRecentFileItem = 1000;

    static constexpr std::array<int, 14> standaloneFileMenu { openCommand, recentFilesSubMenu, closeCommand, separator,
                                                              saveCommand, saveAsCommand, separator, audioExportCommand,
                                                              replaceAudioFileCommand, midiExportCommand, separator,
                                                              settingsCommand, separator, quitCommand };
    static constexpr std::array<int, 3> plugInFileMenu { midiExportCommand, separator, settingsCommand };
    static constexpr std::array<int, 5> editMenuItems { undoCommand, redoCommand, separator, selectAllNotesCommand,
                                                        deleteNotesCommand };
    static constexpr std::array<int, 7> modeMenuItems { pitchAmplitudeModeCommand, timingModeCommand,
                                                        pitchDrawingModeCommand, temporaryNoteModeCommand,
                                                        harmonyModeCommand, separator, notesPlusMinusModeCommand };
    static constexpr std::array<int, 13> viewMenuItems { noteViewCommand, pitchTrackViewCommand, separator, 23, 24,
                                                         separator, 25, 26, separator, 27, 28, 29, 30 };
    static constexpr std::array<int, 3> helpMenuItems { manualCommand, keyboardShortcutsCommand, aboutCommand };
};

} // namespace kaloret
