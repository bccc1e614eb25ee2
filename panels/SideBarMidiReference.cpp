/*
 * Loads a MIDI file as a reference, offers its tracks, tempo and time signature, and shifts it in
 * time and pitch against the project. Opening, removing, choosing a track and switching the
 * display all pass through updateMidiReferenceControls, which sets the controls from midiReference
 * and then brings the canvas, the snap box and the time offset up to date. A file name that is not
 * empty is the sign of a loaded reference. The offset is held twice: as the bar and beat shown in
 * the field, and as seconds worked out from them.
 */
#include "panels/SideBar.h"

#include "files/MidiImport.h"
#include "panels/SideBarConstants.h"
#include "panels/SideBarTextRules.h"
#include "platform/PathChooser.h"
#include "view/MainComponent.h"
#include "view/TempoGridQueries.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace sb = sidebar;

//==============================================================================
void SideBar::connectMidiReferenceHandlers()
{
    transposeSlider.setRange (sb::transposeMinimum, sb::transposeMaximum, 1.0);
    transposeSlider.setValue (0.0, juce::dontSendNotification);
    transposeSlider.setTextValueSuffix (" st");
    transposeSlider.onValueChange = [this]
    {
        showMidiReferenceOnCanvas();
        document.notifyHostOfChange (-1, false, false);
    };

    midiOpenButton.onClick = [this] { openMidiReferenceFile(); };
    midiTrackBox.onChange = [this] { updateMidiReferenceControls(); };
    showMidiReferenceToggle.onClick = [this] { updateMidiReferenceControls(); };
    midiTempoButton.onClick = [this] { useMidiReferenceTempo(); };
    timeOffsetField.onTextChange = [this] { applyTimeOffsetText(); };
    timeOffsetField.onEditorShow = [this]
    {
        // The length 0 means no limit; only the characters are restricted, to digits, dots and
        // spaces.
        if (auto* editor = timeOffsetField.getCurrentTextEditor())
            editor->setInputRestrictions (0, "0123456789. ");
    };
}

bool SideBar::isMidiReferenceLoaded() const
{
    return midiReference.fileName.isNotEmpty();
}

MidiReferenceLookup SideBar::getMidiReferenceLookup() const
{
    MidiReferenceLookup lookup;
    // The lookup points to the side bar's own track list, so it sees a reference loaded later and
    // must not outlive the side bar. The other values are copies from the moment of the call.
    lookup.tracks = &midiReference.tracks;
    lookup.selectedTrackItemId = midiTrackBox.getSelectedId();
    lookup.timeOffset = timeOffsetSeconds;
    lookup.transposition = transposeSlider.getValue();
    return lookup;
}

void SideBar::showMidiReferenceOnCanvas()
{
    // The corrections aim at the reference only while it shows; an open dialog previews again.
    canvas.showMidiReference = isMidiReferenceLoaded() && showMidiReferenceToggle.getToggleState();
    canvas.setAutoCorrectEnabled (canvas.showMidiReference);
}

//==============================================================================
void SideBar::openMidiReferenceFile()
{
    if (! isMidiReferenceLoaded())
    {
        auto& chooser = midiFileChooser != nullptr ? *midiFileChooser : getSystemPathChooser();
        const auto path = chooser.chooseFile ("Open Midi File...", "*.mid;*.midi");
        if (path.isNotEmpty())
            loadMidiReference (juce::File (path));
        return;
    }

    // Emptying the data first makes isMidiReferenceLoaded false, so the update below takes its
    // unloaded branch: it disables the controls and sets the transposition to 0 and the offset to
    // bar 1, beat 1.
    midiReference = MidiSequenceData();
    showMidiReferenceToggle.setToggleState (false, juce::dontSendNotification);
    midiTrackBox.clear (juce::sendNotificationAsync);
    updateMidiReferenceControls();
    document.notifyHostOfChange (-1, false, false);
}

bool SideBar::loadMidiReference (const juce::File& file)
{
    MidiSequenceData loaded;
    if (! importMidiFile (file, loaded))
    {
        // The reference shown before stays: an unreadable file must not take its place.
        document.showInfoWindow (0, "Error", sb::midiReadError, false);
        return false;
    }

    midiReference = std::move (loaded);

    midiTrackBox.clear (juce::sendNotificationAsync);
    midiTrackBox.setSelectedId (0, juce::dontSendNotification);
    // Item ids are the track index + 1, as 0 means "nothing selected" in a combo box. Unnamed
    // tracks are left out but still use up their number: for the names "", "Lead" and "Vocal" the
    // box holds the ids 2 and 3, and 3 is selected.
    for (size_t i = 0; i < midiReference.tracks.size(); ++i)
    {
        const auto& name = midiReference.tracks[i].name;
        if (name.isEmpty())
            continue;
        midiTrackBox.addItem (name, (int) i + 1);
        // Each match replaces the one before, so the last track with "vocal" in its name wins, in
        // upper or lower case.
        if (name.toLowerCase().contains ("vocal"))
            midiTrackBox.setSelectedId ((int) i + 1, juce::dontSendNotification);
    }
    if (midiTrackBox.getSelectedId() == 0)
        midiTrackBox.setSelectedId (1, juce::dontSendNotification);

    showMidiReferenceToggle.setToggleState (true, juce::dontSendNotification);
    // Only the bar and beat are reset here; the seconds follow from them in the update on the next
    // line.
    setTimeOffsetText (1, 1);
    updateMidiReferenceControls();
    document.notifyHostOfChange (-1, false, false);
    return true;
}

void SideBar::useMidiReferenceTempo()
{
    setTempoText (midiReference.tempo);
    // The synchronous notification lets the beat field's change take effect before the host is
    // told.
    beatField.setText (SideBarTextRules::formatTimeSignature (midiReference.timeSignatureNumerator,
                                                              midiReference.timeSignatureDenominator),
                       juce::sendNotificationSync);
    document.notifyHostOfChange (-1, false, false);
}

//==============================================================================
void SideBar::updateMidiReferenceControls()
{
    const bool loaded = isMidiReferenceLoaded();
    const bool useHost = isUsingHostTempo();

    for (auto* control : std::initializer_list<juce::Component*> { &midiTrackLabel, &midiTrackBox, &showMidiReferenceToggle,
                                                                   &transposeLabel, &transposeSlider, &timeOffsetLabel,
                                                                   &timeOffsetField })
        control->setEnabled (loaded);

    midiTempoButton.setEnabled (loaded && ! useHost);
    // The tooltip is given only when the host's tempo is the reason for the disabled button, not
    // when there is no file.
    const bool explain = loaded && useHost;
    midiTempoButton.setTooltip (explain ? juce::String (sb::midiTempoHostTooltip) : juce::String());
    midiTempoButton.setComponentID (explain ? juce::String (sb::alwaysTooltipId) : juce::String());

    if (loaded)
    {
        midiTempoButton.setButtonText ("Use " + SideBarTextRules::formatTimeSignature (midiReference.timeSignatureNumerator,
                                                                                      midiReference.timeSignatureDenominator)
                                       + " Beat and " + SideBarTextRules::formatTempo (midiReference.tempo) + " BPM");
        midiFileLabel.setText (midiReference.fileName, juce::dontSendNotification);
        midiFileLabel.setTooltip (midiReference.path);
        midiOpenButton.setButtonText ("Remove");
    }
    else
    {
        midiTempoButton.setButtonText ("-");
        midiFileLabel.setText ("-", juce::dontSendNotification);
        midiFileLabel.setTooltip ({});
        midiOpenButton.setButtonText ("Open");
        // A changed value is reported later, so the slider's handler, which also tells the host,
        // runs after this update has finished.
        transposeSlider.setValue (0.0, juce::sendNotificationAsync);
        setTimeOffsetText (1, 1);
    }

    fillDoubleClickSnapCombo();
    showMidiReferenceOnCanvas();
    document.triggerAsyncRefresh();
    updateBeatPositionSeconds();
}

//==============================================================================
void SideBar::setTimeOffsetText (int bar, int beat)
{
    timeOffsetBar = bar;
    timeOffsetBeat = beat;
    // No notification is sent, as applyTimeOffsetText answers text changes and itself ends up
    // here.
    timeOffsetField.setText (SideBarTextRules::formatTimeOffset (bar, beat), juce::dontSendNotification);
}

void SideBar::applyTimeOffsetText()
{
    auto [bar, beat] = SideBarTextRules::parseTimeOffset (timeOffsetField.getText());

    const auto [index, beatsInBar] = canvas.findBeatIndex (bar, beat);
    // A negative index means that the beat was not found. It is then held to the number of beats
    // in that bar or, if that is not known, to the first number of the time signature: beat 6 in a
    // 4/4 bar becomes beat 4.
    if (index < 0)
        beat = beatsInBar > 0 ? juce::jmin (beat, beatsInBar) : juce::jmin (beat, parseTimeSignature().first);

    setTimeOffsetText (bar, beat);
    updateBeatPositionSeconds();
    showMidiReferenceOnCanvas();
}

void SideBar::updateBeatPositionSeconds()
{
    // Without a reference the seconds keep their last value; loading one works them out again.
    if (! isMidiReferenceLoaded())
        return;

    const auto grid = canvas.buildTimeGrid();
    const auto [index, beatsInBar] = findBeatInGrid (grid, timeOffsetBar, timeOffsetBeat);
    juce::ignoreUnused (beatsInBar);
    // The grid's own time for the beat is preferred. A missing beat, an index past the end or a
    // negative time leads to the calculation below.
    if (index >= 0 && (size_t) index < grid.beatTimes.size() && grid.beatTimes[(size_t) index] >= 0.0f)
    {
        timeOffsetSeconds = grid.beatTimes[(size_t) index];
        return;
    }

    // Bars and beats count from 1, and one tempo and time signature are taken for the whole
    // distance. In 4/4 at 120 BPM, bar 3, beat 2 lies (3 - 1) * 4 + 2 - 1 = 9 beats in, which is 9
    // * 60 / 120 = 4.5 seconds.
    const double beats = ((double) timeOffsetBar - 1.0) * parseTimeSignature().first + timeOffsetBeat - 1.0;
    timeOffsetSeconds = (float) (beats * 60.0 / getTempoFromText());
}

} // namespace kaloret
