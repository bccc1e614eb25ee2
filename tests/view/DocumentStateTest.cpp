/*
 * Writes a document's state, reads it into the same or another document, and checks what arrives,
 * what is kept and what a refused state leaves alone. makeFullDocument fills the fields with
 * recognisable values, stateOf takes the bytes and readInto applies them. Comparing stateOf before
 * and after a refused read shows that nothing stored has changed. A document may refuse a state it
 * wrote itself, depending on the host, so full reads go into a second document. States of other
 * versions are built by hand.
 */
#include "DocumentStateSupport.h"

#include "engine/document/MainComponentManager.h"
#include "files/StoredDocumentState.h"
#include "panels/InfoWindow.h"
#include "platform/HostKind.h"
#include "support/HandBuiltDocumentState.h"
#include "support/RecordingHostTrack.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using statetest::stateOf;
using statetest::readInto;

//==============================================================================
class DocumentState : public statetest::StateFixture
{
};

/** Document A with something in every field a state stores. */
std::unique_ptr<MainComponent> makeFullDocument (statetest::StateFixture& fixture, bool standalone)
{
    auto a = fixture.makeDocument (standalone);
    // The false makes the take the main audio; it plays as placement 0 through clip 0.
    fixture.placeTake (*a, fixture.writeTake ("take.wav"), 0, 0, false);
    a->clipKeyIds["/takes/key"] = 0;
    // The key is a null host pointer. The test compares the number of entries, not the key.
    a->hostPlacementIds[nullptr] = 0;
    a->setProcessingRegions ({ 0.1f, 0.2f, 0.3f, 0.4f });
    // The sliders are set without notification, so no listener reacts and alters another field.
    a->trackPanel.horizontalZoomSlider.setValue (321.0, juce::dontSendNotification);
    a->trackPanel.verticalZoomSlider.setValue (654.0, juce::dontSendNotification);
    a->trackPanel.amplitudeZoomSlider.setValue (987.0, juce::dontSendNotification);
    a->trackPanel.colourRelativeToNote = false;
    a->trackPanel.amplitudeFitted = true;
    a->controlBar.restoreSavedState ({ true, true, false, 0.5 });
    // Two voices that differ in every value, so fields or voices swapped on the way would show.
    a->voiceSettings.setVoices ({ { 70.0f, -20.0f, 3.0f, -1.0f, 0.5f, false, true },
                                  { 40.0f, 20.0f, -5.0f, 2.0f, 1.0f, true, false } });
    a->syncHarmonyVoiceEngines();
    a->lastClipId = 12;
    a->araStateRestored = true;
    a->transferDirectory = "/music/transfer";
    // Differs from the take's 44100, so a mix-up of the document's rate and the slot's rate would
    // show.
    a->sampleRate = 48000.0;
    a->sideBar.noSibilantsToggle.setToggleState (true, juce::dontSendNotification);
    a->sideBar.beatField.setText ("3/4", juce::dontSendNotification);
    a->sideBar.mainVoiceSliders[0].setValue (2.0, juce::dontSendNotification);
    return a;
}

TEST_F (DocumentState, EveryFieldComesBackInAnotherDocumentWhichKeepsItsOwnId)
{
    auto a = makeFullDocument (*this, true);
    const auto bytes = stateOf (*a);

    auto b = makeDocument (true);
    const auto ownId = b->documentId;
    ASSERT_TRUE (readInto (*b, bytes));

    // Each check is a named function, so the loop below runs them all and reports every field that
    // fails, not just the first.
    struct Field { const char* name; std::function<bool()> same; };
    const auto slotsMatch = [&]
    {
        // The sizes come first because at (0) throws on an empty table.
        if (b->renderSlots.size() != 1 || a->renderSlots.size() != 1)
            return false;
        const auto& x = *a->renderSlots.at (0);
        const auto& y = *b->renderSlots.at (0);
        // Besides the stored numbers, the slot must have a reader again, which means the take was
        // reopened from its path.
        return x.sourcePath == y.sourcePath && x.noteModelId == y.noteModelId && x.frameSize == y.frameSize
            && x.hopSize == y.hopSize && x.sampleRate == y.sampleRate && x.startSample == y.startSample
            && x.endSample == y.endSample && x.tailPad == y.tailPad && y.getSourceReader() != nullptr;
    };
    const auto voicesOf = [] (const MainComponent& d)
    {
        std::vector<VoiceSettingsRecord> v;
        d.voiceSettings.getVoiceSettings (v);
        std::vector<float> flat;
        // Flattens a voice to seven floats, with solo and mute as 0 or 1, so that one vector
        // comparison covers everything. Two voices give the 14 values checked below.
        for (const auto& r : v)
            flat.insert (flat.end(), { r.volume, r.pan, r.pitch, r.formants, r.phase, (float) r.solo, (float) r.mute });
        return flat;
    };

    const Field fields[] = {
        { "3 sample rate", [&] { return b->sampleRate == 48000.0; } },
        { "4 main audio", [&] { return b->audioFilePath == a->audioFilePath; } },
        { "5 slot table", slotsMatch },
        { "5d clip keys", [&] { return b->clipKeyIds == a->clipKeyIds; } },
        { "5e region ids", [&] { return b->hostPlacementIds.size() == 1; } },
        { "6 processing regions", [&] { return b->getProcessingRegionsFlat() == a->getProcessingRegionsFlat(); } },
        { "7 edit model", [&] { return b->editModel.placements.size() == 1 && b->editModel.findNoteModel (0) != nullptr
                                      && b->editModel.findNoteModel (0)->notes.size() == a->editModel.findNoteModel (0)->notes.size(); } },
        { "8 horizontal zoom", [&] { return b->trackPanel.horizontalZoomSlider.getValue() == 321.0; } },
        { "9 vertical zoom", [&] { return b->trackPanel.verticalZoomSlider.getValue() == 654.0; } },
        { "10 amplitude zoom", [&] { return b->trackPanel.amplitudeZoomSlider.getValue() == 987.0; } },
        { "11 12 panel position", [&] { return b->trackPanel.getPosition() == a->trackPanel.getPosition(); } },
        { "13 colouring", [&] { return ! b->trackPanel.colourRelativeToNote; } },
        { "14 initial zoom", [&] { return b->trackPanel.amplitudeFitted; } },
        { "15 side bar", [&] { return statetest::sideBarBlockOf (*b) == statetest::sideBarBlockOf (*a)
                                      && b->sideBar.isNoSibilantsPitchShiftingOn() && b->sideBar.beatField.getText() == "3/4"
                                      && b->sideBar.mainVoiceSliders[0].getValue() == 2.0; } },
        { "16 cycle", [&] { return b->controlBar.getSavedState().cycle; } },
        { "17 link playback", [&] { return b->controlBar.getSavedState().linkedPlayback; } },
        { "18 view", [&] { return ! b->controlBar.getSavedState().noteView; } },
        { "19 volume", [&] { return b->controlBar.getSavedState().volume == 0.5; } },
        { "20 voices", [&] { return voicesOf (*b) == voicesOf (*a) && voicesOf (*b).size() == 14; } },
        { "21 last clip id", [&] { return b->lastClipId == 12; } },
        { "22 voice queue", [&] { return b->harmonyVoiceCount == 2; } },
        { "23 host state", [&] { return b->araStateRestored; } },
        { "24 transfer directory", [&] { return b->transferDirectory == "/music/transfer"; } },
    };

    for (const auto& f : fields)
        EXPECT_TRUE (f.same()) << f.name;

    // The ID tells documents apart and is not taken over from the state; reading does not count as
    // a change either.
    EXPECT_EQ (b->documentId, ownId);
    EXPECT_FALSE (b->changed);
}

TEST_F (DocumentState, ASoundCardThatDrivesTheDocumentKeepsItsRate)
{
    auto a = makeFullDocument (*this, true);
    auto b = makeDocument (true);
    // The output runs at 96000 before the state arrives, so the stored 48000 must not replace it.
    b->setOutputFormat (96000.0, 512);
    ASSERT_TRUE (readInto (*b, stateOf (*a)));
    EXPECT_EQ (b->sampleRate, 96000.0);
    // The resampler follows the output as well: 44100 / 96000 is about 0.459, where the stored
    // rate would have given about 0.919.
    EXPECT_FLOAT_EQ (b->renderSlots.at (0)->resampler.getRatio(), (float) (44100.0 / 96000.0));
}

TEST_F (DocumentState, AStateOfTheSameDocumentIsReadOnlyWhereTheHostReloadsIt)
{
    struct Case { bool standalone; HostKind host; bool applied; };
    for (const auto c : { Case { true, HostKind::unknown, false }, Case { false, HostKind::reaper, false },
                          Case { false, HostKind::garageBand, true }, Case { false, HostKind::logic, true } })
    {
        // The host kind is forced only while the document is made and cleared before the read, so
        // the result rests on what the document took from it at that time.
        setHostKindForTesting (c.host);
        auto a = makeFullDocument (*this, c.standalone);
        clearHostKindForTesting();

        const auto bytes = stateOf (*a);
        a->changed = true;
        // Moves the zoom away from the saved 321, so the value afterwards tells whether the state
        // was applied.
        a->trackPanel.horizontalZoomSlider.setValue (1.0, juce::dontSendNotification);
        const auto before = stateOf (*a);

        EXPECT_EQ (readInto (*a, bytes), c.applied) << (int) c.host;
        if (! c.applied)
        {
            // The state still holds the zoom of 1, and the changed flag stays set: a refused read
            // has no effect on either.
            EXPECT_EQ (stateOf (*a), before) << (int) c.host;
            EXPECT_TRUE (a->changed);
        }
        else
        {
            EXPECT_EQ (a->trackPanel.horizontalZoomSlider.getValue(), 321.0);
        }
    }
}

TEST_F (DocumentState, AVersionOneStateGivesItsMissingFieldsTheirDefaults)
{
    testsignals::HandBuiltDocumentState built;
    built.version = 1;

    // One clip of version-1 notes (no sibilant mode) on one placement.
    auto source = makeDocument (true);
    viewtest::addVoicedClip (*source, 0, 0, 0.0, 120);
    // Set to 1 although the version-1 record cannot carry it, so the 0 found after reading is the
    // default and not a value that came through.
    source->editModel.findNoteModel (0)->notes.front().sibilantMode = 1;
    built.editModelBlock = statetest::versionOneEditBlock (*source);

    auto b = makeDocument (true);
    // The target starts with other values in the missing fields, so the test can tell a reset to
    // the default from a field left as it was.
    b->transferDirectory = "/kept";
    b->sideBar.noSibilantsToggle.setToggleState (true, juce::dontSendNotification);
    ASSERT_TRUE (readInto (*b, built.build()));

    EXPECT_FALSE (b->sideBar.isNoSibilantsPitchShiftingOn());
    EXPECT_EQ (b->sideBar.timeOffsetBar, 1);
    EXPECT_EQ (b->sideBar.timeOffsetBeat, 1);
    EXPECT_EQ (b->sideBar.beatField.getText(), "3/4");

    const auto* clip = b->editModel.findNoteModel (0);
    ASSERT_NE (clip, nullptr);
    ASSERT_FALSE (clip->notes.empty());
    for (const auto& note : clip->notes)
        EXPECT_EQ (note.sibilantMode, 0);
    EXPECT_TRUE (b->transferDirectory.isEmpty());
    EXPECT_EQ (b->editModel.placements.size(), 1u);

    // The version-1 side-bar block (no "No Sibilants Pitch-Shifting", no time offset) is
    // read past exactly: everything behind it arrives.
    EXPECT_EQ (b->controlBar.getSavedState().volume, 0.75);
    EXPECT_EQ (b->lastClipId, 7);
}

TEST_F (DocumentState, ANewerVersionShowsItsMessageInTheStandaloneAndOnlySetsTheFlagInAPlugin)
{
    testsignals::HandBuiltDocumentState built;
    // One above version 2, the newest that the tests read successfully.
    built.version = 3;

    for (const bool standalone : { true, false })
    {
        auto d = makeDocument (standalone);
        const auto before = stateOf (*d);
        EXPECT_FALSE (readInto (*d, built.build()));
        EXPECT_EQ (stateOf (*d), before);

        const auto boxes = statetest::messageBoxesOf (*d);
        if (standalone)
        {
            // Asserted, because front() on an empty list would be undefined.
            ASSERT_EQ (boxes.size(), 1u);
            EXPECT_EQ (boxes.front()->getTitleLabel().getText(), "Version too old...");
            EXPECT_TRUE (boxes.front()->getMessageField().getText().startsWith (
                "Kaloret could not load the project because it was saved with a newer version of Kaloret, "
                "please download the latest version of Kaloret from "));
            EXPECT_FALSE (d->pendingNewerVersionMessage);
        }
        else
        {
            EXPECT_TRUE (boxes.empty());
            // The plug-in shows no box during the read; the flag alone records that the message is
            // due.
            EXPECT_TRUE (d->pendingNewerVersionMessage);
        }
    }
}

TEST_F (DocumentState, AStateCutShortIsDamagedAndLeavesTheDocumentAsItWas)
{
    auto a = makeFullDocument (*this, true);
    const auto bytes = stateOf (*a);

    auto b = makeDocument (true);
    // Gives the target content of its own, so a read that stopped halfway would leave a visible
    // difference.
    viewtest::addVoicedClip (*b, 3, 3, 0.0, 60);
    b->changed = true;
    const auto before = stateOf (*b);

    // Cut inside the slot table, inside the edit model, inside the side bar and in the last field.
    for (const size_t length : { (size_t) 60, bytes.getSize() / 2, bytes.getSize() - 120, bytes.getSize() - 1 })
    {
        // Keeps only the first length bytes of the state. The last case lacks a single byte and
        // must be refused all the same.
        EXPECT_FALSE (readInto (*b, juce::MemoryBlock (bytes.getData(), length))) << length;
        EXPECT_EQ (stateOf (*b), before) << length;
        EXPECT_TRUE (b->changed);
        const auto boxes = statetest::messageBoxesOf (*b);
        ASSERT_FALSE (boxes.empty());
        // Boxes from earlier rounds may still be open, so the newest one, at the back, is checked.
        EXPECT_EQ (boxes.back()->getTitleLabel().getText(), "Damaged Data...");
    }
}

TEST_F (DocumentState, AHostTrackDocumentWritesFourZerosAndTheShortEditBlock)
{
    auto a = makeDocument (false);
    // The document does hold a clip and a placement, so the zeros below come from the host track
    // and not from an empty model.
    viewtest::addVoicedClip (*a, 0, 0, 0.0, 60);
    testsignals::RecordingHostTrack link;
    a->hostTrack = &link;
    const auto bytes = stateOf (*a);
    // The host track is destroyed before the document, so the pointer must not stay behind.
    a->hostTrack = nullptr;

    juce::MemoryInputStream in (bytes, false);
    // Steps over the fields ahead of the zeros. Each read must match the type that was written, or
    // everything after it is shifted.
    in.readInt();
    in.readString();
    in.readDouble();
    in.readString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (in.readInt(), 0) << i;
    EXPECT_EQ (in.readInt(), 0); // no processing regions
    // The short block: no clips, no placements, the 0, the harmony rows, then tempo and reference.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (in.readInt(), 0) << i;
    const auto rows = in.readInt();
    // Asserted so that a wrong count from a misaligned stream cannot drive the loop below.
    ASSERT_EQ (rows, (int) a->editModel.committedHarmonyRows.size());
    // Each row is a count of pairs followed by two floats per pair, so 3 pairs mean 6 floats to
    // skip.
    for (int r = 0; r < rows; ++r)
        for (int pairs = in.readInt(), i = 0; i < 2 * pairs; ++i)
            in.readFloat();
    // Finding tempo and reference frequency here also proves that the reads before them were
    // aligned.
    EXPECT_EQ (in.readDouble(), a->editModel.tempo);
    EXPECT_EQ (in.readFloat(), a->editModel.referenceFrequency);
}

TEST_F (DocumentState, AKeptTrackStateIsRestoredOnceAndThenGone)
{
    // Uses the manager that already exists, if there is one. Otherwise the test makes its own,
    // which goes away when the test ends.
    std::unique_ptr<MainComponentManager> own;
    if (MainComponentManager::getInstance() == nullptr)
        own = std::make_unique<MainComponentManager>();
    auto& manager = *MainComponentManager::getInstance();

    auto a = makeFullDocument (*this, false);
    manager.pendingTrackStates[4] = stateOf (*a);

    auto b = makeDocument (false);
    // Nothing is kept under 5, so the stored entry stays and the document keeps its initial clip
    // ID of 0.
    manager.restoreStoredState (5, *b);
    EXPECT_EQ (manager.pendingTrackStates.size(), 1u);
    EXPECT_EQ (b->lastClipId, 0);

    manager.restoreStoredState (4, *b);
    // Restoring removes the entry, so the same state cannot be applied a second time; the 12 is
    // the clip ID from makeFullDocument.
    EXPECT_TRUE (manager.pendingTrackStates.empty());
    EXPECT_EQ (b->lastClipId, 12);
}

} // namespace
} // namespace kaloret
