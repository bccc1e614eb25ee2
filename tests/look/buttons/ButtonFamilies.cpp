/*
 * Builds lists of button recipes for the look tests. A recipe pairs a name and a size with a
 * function that makes a new button, so no button exists until a test calls that function. The
 * helpers in the unnamed namespace wrap constructor arguments, texts and flags into such
 * functions; the family functions list them, and everyButton joins the families and adds buttons
 * that belong to none. Order matters, since paintFamily lays a list out from left to right and the
 * gallery compares the result with a stored picture.
 */
#include "look/buttons/ButtonFamilies.h"

#include "look/buttons/AutoPitchCorrectButton.h"
#include "look/buttons/AutoTimeCorrectButton.h"
#include "look/buttons/BurgerButton.h"
#include "look/buttons/BypassButton.h"
#include "look/buttons/CycleButton.h"
#include "look/buttons/DefaultEditButton.h"
#include "look/buttons/EditClearButton.h"
#include "look/buttons/EditOkButton.h"
#include "look/buttons/FileCloseButton.h"
#include "look/buttons/FileTabButton.h"
#include "look/buttons/ForwardButton.h"
#include "look/buttons/FreeDrawButton.h"
#include "look/buttons/FreeDrawModePenButton.h"
#include "look/buttons/FreeDrawModeSineButton.h"
#include "look/buttons/FreeSelectionButton.h"
#include "look/buttons/HarmonizerButton.h"
#include "look/buttons/HarmonizerClearButton.h"
#include "look/buttons/HarmonizerExpandButton.h"
#include "look/buttons/HarmonizerMinusButton.h"
#include "look/buttons/HarmonizerPlusButton.h"
#include "look/buttons/LabelButton.h"
#include "look/buttons/LineModeButton.h"
#include "look/buttons/LinkPlaybackButton.h"
#include "look/buttons/MagSwitchButton.h"
#include "look/buttons/NoteModeButton.h"
#include "look/buttons/NoteSeparationButton.h"
#include "look/buttons/OverviewButton.h"
#include "look/buttons/PitchShiftButton.h"
#include "look/buttons/PlayButton.h"
#include "look/buttons/PreviewAutoCycleButton.h"
#include "look/buttons/RecordButton.h"
#include "look/buttons/RedoButton.h"
#include "look/buttons/RewindButton.h"
#include "look/buttons/ShortcutButton.h"
#include "look/buttons/SideBarButton.h"
#include "look/buttons/StopButton.h"
#include "look/buttons/TimeStretchButton.h"
#include "look/buttons/TimeStretchModeButtonLeft.h"
#include "look/buttons/TimeStretchModeButtonRight.h"
#include "look/buttons/ToggleLabelButton.h"
#include "look/buttons/TrackChooserButton.h"
#include "look/buttons/TrackChooserRecordButton.h"
#include "look/buttons/TrackChooserRefMenuButton.h"
#include "look/buttons/UndoButton.h"
#include "look/buttons/UndoRedoButton.h"
#include "look/buttons/VerticalZoomButton.h"
#include "look/buttons/ViewOrderButton.h"
#include "look/buttons/VoiceMinusButton.h"
#include "look/buttons/VoiceMuteSoloButton.h"
#include "look/buttons/VoicePitchSelectButton.h"
#include "look/buttons/VoicePlusButton.h"

namespace kaloret::buttontest
{

namespace
{
    // The arguments are captured by value, so the maker can be called long after this function has
    // returned, and each call passes the same values to a new button. The name is kept as a bare
    // pointer, which is why the callers give string literals. Without extra arguments, the class
    // needs a constructor that can be called with none.
    template <typename ButtonClass, typename... Arguments>
    ButtonMaker maker (const char* name, int width, int height, Arguments... arguments)
    {
        return { name, [=] { return std::unique_ptr<juce::Button> (new ButtonClass (arguments...)); }, width, height };
    }

    // For classes that are constructed without arguments and then given a text. The lambda holds a
    // copy of the text pointer, not of the characters, so the text must live as long as the maker
    // does. The prepare function gets the concrete class, so it can call methods that juce::Button
    // lacks.
    template <typename ButtonClass>
    ButtonMaker withText (const char* name, int width, int height, const char* text, std::function<void (ButtonClass&)> prepare = {})
    {
        return { name, [=]
                 {
                     auto button = std::make_unique<ButtonClass>();
                     button->setButtonText (text);

                     // Calling an empty std::function throws, so the default argument has to be
                     // skipped here.
                     if (prepare != nullptr)
                         prepare (*button);

                     // Ownership goes to the caller under the base type, which lets makers of
                     // different classes share one list.
                     return std::unique_ptr<juce::Button> (std::move (button));
                 }, width, height };
    }

    // The style is a constructor argument, which withText cannot pass on. All styles get the same
    // 64 by 20 size, so their pictures differ by style and text, not by size.
    ButtonMaker labelButton (const char* name, int style, const char* text)
    {
        return { name, [=]
                 {
                     auto button = std::make_unique<LabelButton> (style);
                     button->setButtonText (text);
                     return std::unique_ptr<juce::Button> (std::move (button));
                 }, 64, 20 };
    }

    // The stripe flag is fixed at construction while the accent is set afterwards. Text and size
    // stay the same for all variants, so a difference between two of them comes from the flags
    // alone.
    ButtonMaker shortcutButton (const char* name, bool unstriped, bool accent)
    {
        return { name, [=]
                 {
                     auto button = std::make_unique<ShortcutButton> (unstriped);
                     button->setButtonText ("Learn");
                     button->setAccent (accent);
                     return std::unique_ptr<juce::Button> (std::move (button));
                 }, 46, 18 };
    }

    // The title goes in through setTabTitle, a call that needs the concrete type, so it is made
    // before the tab is handed over as a juce::Button.
    ButtonMaker fileTab()
    {
        return { "FileTabButton", []
                 {
                     auto tab = std::make_unique<FileTabButton>();
                     tab->setTabTitle ("Lead vocal take 3.vpf");
                     return std::unique_ptr<juce::Button> (std::move (tab));
                 }, 140, 24 };
    }

    // Copies the makers, each with its own std::function, so the source list may be a temporary
    // that ends with the statement, as it is in everyButton.
    void append (std::vector<ButtonMaker>& to, const std::vector<ButtonMaker>& from)
    {
        to.insert (to.end(), from.begin(), from.end());
    }
}

// The tallest entry sets the row height of the painted strip, here PlayButton with 35. The widths
// add up to 253, and with a gap of 4 before, between and after the eight buttons the strip is 289
// wide and 2 * 35 + 3 * 4 = 82 high. Changing a size or the order therefore changes the whole
// picture.
std::vector<ButtonMaker> transportFamily()
{
    return { maker<PlayButton> ("PlayButton", 37, 35),
             maker<StopButton> ("StopButton", 30, 24),
             maker<RewindButton> ("RewindButton", 35, 24),
             maker<ForwardButton> ("ForwardButton", 37, 24),
             maker<CycleButton> ("CycleButton", 30, 24),
             maker<RecordButton> ("RecordButton", 30, 24),
             maker<LinkPlaybackButton> ("LinkPlaybackButton", 30, 24),
             maker<TrackChooserRecordButton> ("TrackChooserRecordButton", 24, 22) };
}

// SideBarButton is the tallest at 26, so each row is 26 high. The lower buttons line up with the
// top of the row, not with its middle.
std::vector<ButtonMaker> modesAndToolsFamily()
{
    return { maker<NoteModeButton> ("NoteModeButton", 28, 24),
             maker<PitchShiftButton> ("PitchShiftButton", 28, 24),
             maker<TimeStretchButton> ("TimeStretchButton", 28, 24),
             maker<FreeDrawButton> ("FreeDrawButton", 28, 24),
             maker<FreeSelectionButton> ("FreeSelectionButton", 28, 24),
             maker<NoteSeparationButton> ("NoteSeparationButton", 27, 24),
             maker<HarmonizerButton> ("HarmonizerButton", 28, 24),
             maker<UndoRedoButton> ("UndoRedoButton", 26, 24),
             maker<SideBarButton> ("SideBarButton", 26, 26),
             maker<UndoButton> ("UndoButton", 26, 24),
             maker<RedoButton> ("RedoButton", 26, 24),
             maker<BurgerButton> ("BurgerButton", 24, 24),
             maker<TimeStretchModeButtonLeft> ("TimeStretchModeButtonLeft", 26, 24),
             maker<TimeStretchModeButtonRight> ("TimeStretchModeButtonRight", 26, 24),
             maker<FreeDrawModeSineButton> ("FreeDrawModeSineButton", 27, 24),
             maker<FreeDrawModePenButton> ("FreeDrawModePenButton", 27, 24),
             maker<EditClearButton> ("EditClearButton", 20, 20),
             maker<EditOkButton> ("EditOkButton", 20, 20),
             maker<BypassButton> ("BypassButton", 26, 24),
             maker<LineModeButton> ("LineModeButton", 28, 24) };
}

// Where a class appears twice, the name carries a suffix to tell the variants apart. The values
// after the sizes go to the constructor: false and true give the M and S variants, 0 and 1 the two
// pitch select variants.
std::vector<ButtonMaker> voiceAndHarmonyFamily()
{
    return { maker<VoicePlusButton> ("VoicePlusButton", 22, 22),
             maker<VoiceMinusButton> ("VoiceMinusButton", 22, 22, 0),
             maker<VoiceMuteSoloButton> ("VoiceMuteSoloButton M", 20, 20, false),
             maker<VoiceMuteSoloButton> ("VoiceMuteSoloButton S", 20, 20, true),
             maker<VoicePitchSelectButton> ("VoicePitchSelectButton 0", 18, 18, 0),
             maker<VoicePitchSelectButton> ("VoicePitchSelectButton 1", 18, 18, 1),
             maker<HarmonizerClearButton> ("HarmonizerClearButton", 18, 18),
             maker<HarmonizerMinusButton> ("HarmonizerMinusButton", 18, 18),
             maker<HarmonizerPlusButton> ("HarmonizerPlusButton", 18, 18),
             maker<HarmonizerExpandButton> ("HarmonizerExpandButton", 18, 18) };
}

// The number in a LabelButton name repeats the style passed after it, so keep the two in step. The
// shortcut variants change one flag at a time against the plain one; the pair of both flags set is
// not covered.
std::vector<ButtonMaker> textAndTabsFamily()
{
    return { labelButton ("LabelButton -1", -1, "Cancel"),
             labelButton ("LabelButton 0", 0, "Save As..."),
             labelButton ("LabelButton 1", 1, "OK"),
             labelButton ("LabelButton 2", 2, "Transfer"),
             shortcutButton ("ShortcutButton", false, false),
             shortcutButton ("ShortcutButton unstriped", true, false),
             shortcutButton ("ShortcutButton accent", false, true),
             withText<ToggleLabelButton> ("ToggleLabelButton", 60, 20, "Track 2"),
             fileTab(),
             maker<FileCloseButton> ("FileCloseButton", 16, 16) };
}

// VerticalZoomButton is 36 high against 22 for the others, so it alone sets the row height, and
// the second row starts at 4 + 36 + 4 = 44.
std::vector<ButtonMaker> canvasFamily()
{
    return { maker<OverviewButton> ("OverviewButton", 24, 22),
             maker<ViewOrderButton> ("ViewOrderButton", 26, 22),
             maker<MagSwitchButton> ("MagSwitchButton", 24, 22),
             maker<AutoPitchCorrectButton> ("AutoPitchCorrectButton", 24, 22),
             maker<AutoTimeCorrectButton> ("AutoTimeCorrectButton", 24, 22),
             maker<VerticalZoomButton> ("VerticalZoomButton", 20, 36) };
}

// The families bring 8 + 20 + 10 + 10 + 6 = 54 makers and the single buttons below five more, 59
// in all. Several makers share a class, so the list is longer than the number of classes. A button
// added to a family shows up here by itself; one outside the families must be pushed here.
std::vector<ButtonMaker> everyButton()
{
    std::vector<ButtonMaker> all;
    append (all, transportFamily());
    append (all, modesAndToolsFamily());
    append (all, voiceAndHarmonyFamily());
    append (all, textAndTabsFamily());
    append (all, canvasFamily());
    // These five are in no family, so the strips of the gallery do not show them.
    all.push_back (maker<DefaultToggleButton> ("DefaultToggleButton", 26, 24));
    all.push_back (maker<TrackChooserButton> ("TrackChooserButton", 22, 22));
    all.push_back (withText<TrackChooserRefMenuButton> ("TrackChooserRefMenuButton", 145, 20, "Ref. Tracks / Transfer"));
    all.push_back (maker<DefaultEditButton> ("DefaultEditButton", 20, 20));
    all.push_back (withText<PreviewAutoCycleButton> ("PreviewAutoCycleButton", 90, 18, "Preview"));
    return all;
}

} // namespace kaloret::buttontest
