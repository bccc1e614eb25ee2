/*
 * Drives the side bar's time fields, menus and toggles inside a whole document and checks that a
 * value arrives everywhere it is kept: the field's own text, the canvas, the edit model and the
 * stored properties. Typed text is limited first, and the field is then rewritten with the value
 * in force. A change of reference renumbers the stored pitches so that the sound stays, which is
 * why saving, reopening and adding clips are tested along with it. The last tests compare what the
 * standalone program and a plugin write to the project's properties.
 */
#include "SideBarSectionFixture.h"

#include "files/ProjectProperties.h"
#include "files/TrackMapSerializer.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"
#include "support/ToneGenerators.h"
#include "view/TrackPanel.h"

#include <cmath>

namespace kaloret::paneltest
{
namespace
{

using SideBarTime = SideBarSectionTest;

TEST_F (SideBarTime, TypedBeatsAndTemposAreShownAsTheyApply)
{
    struct Case { const char* beat; const char* shownBeat; int numerator, denominator; };
    const Case beats[] { { "13/5", "13/4", 13, 4 }, { "0/0", "1/1", 1, 1 }, { "7", "1/8", 1, 8 }, { "7/6", "7/8", 7, 8 } };
    for (const auto& c : beats)
    {
        // The field must end up showing the accepted value and not the typed one: "13/5" is
        // rewritten as "13/4", the same pair the canvas receives.
        type (bar().beatField, c.beat);
        EXPECT_EQ (bar().beatField.getText(), c.shownBeat) << c.beat;
        EXPECT_EQ (document->trackPanel.beatsPerBar, c.numerator) << c.beat;
        EXPECT_EQ (document->trackPanel.beatUnit, c.denominator) << c.beat;
    }

    struct TempoCase { const char* typed; const char* shown; double tempo; };
    const TempoCase tempos[] { { "0", "120.00", 120.0 }, { "0.05", "120.00", 120.0 }, { "300", "300.00", 300.0 },
                               { "5000", "999.00", 999.0 }, { "99", "99.00", 99.0 } };
    for (const auto& c : tempos)
    {
        type (bar().tempoField, c.typed);
        EXPECT_EQ (bar().tempoField.getText(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ (document->trackPanel.tempo, c.tempo) << c.typed;
        // The tempo is held in the canvas and in the edit model, and one typed value has to reach
        // both.
        EXPECT_DOUBLE_EQ (document->editModel.tempo, c.tempo) << c.typed;
    }
}

TEST_F (SideBarTime, TheBeatMenuAndTheTimeTogglesReachTheCanvas)
{
    bar().beatMenuChosen (8);
    EXPECT_EQ (bar().beatField.getText(), "6/8");
    EXPECT_EQ (document->trackPanel.beatsPerBar, 6);
    EXPECT_EQ (document->trackPanel.beatUnit, 8);

    // 0 is what a juce::PopupMenu returns when it is closed without a choice, so it must not be
    // read as an item.
    bar().beatMenuChosen (0);
    EXPECT_EQ (bar().beatField.getText(), "6/8") << "a dismissed menu changes nothing";

    EXPECT_TRUE (document->trackPanel.showTempoGrid);
    // The synchronous notification runs the toggle's handlers before the call returns, so the
    // canvas can be checked on the next line.
    bar().timeToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (document->trackPanel.showTempoGrid);

    bar().gridBox.setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ (document->trackPanel.gridType, 13);
}

TEST_F (SideBarTime, AReferenceChangeKeepsEveryNotesFrequency)
{
    test::MemoryAudioReader reader ({ test::makeSine (440.0, 44100.0, 44100, 0.3f) }, 44100.0);
    ClipAnalysis request;
    // The request holds a bare pointer, so the reader is declared before it and outlives it.
    request.reader = &reader;
    request.clipKey = "/a.wav";
    const int clipId = document->addAnalysedClip (test::makeKnownAnalysis (request, { { 0.0, 1.0, 440.0 } }), nullptr,
                                                  "a.wav", "/a.wav", false);
    const auto* model = document->editModel.findNoteModel (clipId);
    ASSERT_NE (model, nullptr);
    ASSERT_FALSE (model->notes.empty());
    // Always counts from 440, whatever the reference is, so it turns the stored pitch number into
    // a fixed yardstick. At a reference of 442 a 440 Hz sound is stored as about 68.92 instead of
    // 69.
    const auto frequency = [&] { return 440.0 * std::pow (2.0, (model->notes.front().pitch - 69.0) / 12.0); };
    const double before = frequency();

    struct Case { const char* typed; const char* shown; float hz; };
    const Case cases[] { { "1000", "500", 500.0f }, { "12", "400", 400.0f }, { "442", "442", 442.0f } };
    for (const auto& c : cases)
    {
        type (bar().referenceField, c.typed);
        EXPECT_EQ (bar().referenceField.getText(), c.shown) << c.typed;
        // An exact comparison of floats holds here because the three expected values are whole
        // numbers.
        EXPECT_EQ (document->editModel.referenceFrequency, c.hz) << c.typed;
        // The pitch is named from the new reference; the sound stays.
        const double hz = c.hz * std::pow (2.0, (model->notes.front().pitch - 69.0) / 12.0);
        // The tolerance is relative, about 0.044 Hz at 440 Hz, and leaves room for the rounding of
        // the conversions, which add up over the three changes.
        EXPECT_NEAR (hz, before, before * 1.0e-4) << c.typed;
    }
    // The last row leaves the reference at 442, so the yardstick counting from 440 must now give
    // another result. Without this check, a reference that left the notes' numbers alone could go
    // unnoticed.
    EXPECT_NE (frequency(), before) << "the stored pitch number moved";
}

TEST_F (SideBarTime, AProjectSavedAt442ReopensWithItsPitchesUnchanged)
{
    test::MemoryAudioReader reader ({ test::makeSine (440.0, 44100.0, 44100, 0.3f) }, 44100.0);
    ClipAnalysis request;
    request.reader = &reader;
    request.clipKey = "/a.wav";
    const auto analysis = test::makeKnownAnalysis (request, { { 0.0, 0.5, 440.0 }, { 0.5, 1.0, 330.0 } });
    const int clipId = document->addAnalysedClip (analysis, nullptr, "a.wav", "/a.wav", false);
    document->placeAnalysedClip (clipId, analysis, "/a.wav");
    // The reference changes before the pitches are collected and written, so the saved numbers
    // already count from 442.
    type (bar().referenceField, "442");

    std::vector<float> saved;
    for (const auto& note : document->editModel.findNoteModel (clipId)->notes)
        saved.push_back (note.pitch);
    // The later loop compares by index, so both notes must be there for it to prove anything.
    ASSERT_EQ (saved.size(), 2u);

    juce::MemoryOutputStream modelBlock, sideBarBlock;
    ASSERT_TRUE (TrackMapSerializer::write (document->editModel, modelBlock, false));
    bar().writeToStream (sideBarBlock);

    // The edit model's block comes first and brings its reference, so the side bar's row
    // of the reference moves no pitch.
    auto reopened = makeDocumentWithSettings();
    // With false the stream reads the block's own memory without copying it, so modelBlock must
    // stay alive and unchanged while it is read.
    juce::MemoryInputStream modelIn (modelBlock.getData(), modelBlock.getDataSize(), false);
    ASSERT_TRUE (TrackMapSerializer::read (reopened->editModel, modelIn, 2, {}));
    juce::MemoryInputStream sideBarIn (sideBarBlock.getData(), sideBarBlock.getDataSize(), false);
    ASSERT_TRUE (reopened->sideBar.readFromStream (sideBarIn, 2));

    EXPECT_EQ (reopened->sideBar.referenceField.getText(), "442");
    EXPECT_EQ (reopened->editModel.referenceFrequency, 442.0f);
    const auto* model = reopened->editModel.findNoteModel (clipId);
    ASSERT_NE (model, nullptr);
    ASSERT_EQ (model->notes.size(), saved.size());
    // Compared exactly: a second conversion from 440 to 442 on reading would shift each pitch by
    // about 0.08 semitones.
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ (model->notes[i].pitch, saved[i]) << i;

    // A clip read after reopening is named from the same reference as the saved ones.
    test::MemoryAudioReader second ({ test::makeSine (440.0, 44100.0, 44100, 0.3f) }, 44100.0);
    request.reader = &second;
    request.clipKey = "/b.wav";
    const int newId = reopened->addAnalysedClip (test::makeKnownAnalysis (request, { { 0.0, 0.5, 440.0 } }), nullptr,
                                                 "b.wav", "/b.wav", false);
    // The tolerance of 0.01 semitones is well below the 0.08 between references 440 and 442, so a
    // new clip named from 440 would fail.
    EXPECT_NEAR (reopened->editModel.findNoteModel (newId)->notes.front().pitch, saved.front(), 0.01f);
}

TEST_F (SideBarTime, TheReferenceMenuStoresADefaultThatOtherDocumentsOffer)
{
    const auto menu = bar().buildReferenceMenu();
    juce::StringArray texts;
    // Separators are counted as rows, which keeps the indices below in step with the menu as
    // built.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        texts.add (items.getItem().isSeparator ? juce::String ("---") : items.getItem().text);
    // Two default entries, one separator and the 21 frequencies from 430 to 450 make 24 rows, so
    // row i from 3 on shows 427 + i.
    ASSERT_EQ (texts.size(), 24);
    EXPECT_EQ (texts[0], "Set 440 as default");
    EXPECT_EQ (texts[1], "Default: 440");
    EXPECT_EQ (texts[2], "---");
    EXPECT_EQ (texts[3], "430");
    EXPECT_EQ (texts[23], "450");

    // A frequency's menu id is the frequency itself. Id 1 stores the current reference as the
    // default and id 2 applies the stored default.
    bar().referenceMenuChosen (442);
    EXPECT_EQ (bar().referenceField.getText(), "442");
    bar().referenceMenuChosen (1);
    EXPECT_EQ (settings.properties->getValue ("DefaultReferenceFrequency"), "442");

    auto other = makeDocumentWithSettings();
    // Moves the second document away from 442 first, so that choosing the default has a visible
    // effect.
    type (other->sideBar.referenceField, "435");
    other->sideBar.referenceMenuChosen (2);
    EXPECT_EQ (other->sideBar.referenceField.getText(), "442");
    EXPECT_EQ (other->editModel.referenceFrequency, 442.0f);
}

TEST_F (SideBarTime, StoredDefaultsAreLimitedAndLongDigitStringsDoNotWrap)
{
    struct Case { const char* stored; int hz; };
    // A stored but empty default reads as 0 and is raised to 400. The plain 440 is given when the
    // key is absent, as checked after the loop.
    const Case cases[] { { "", 400 }, { "4294967738", 500 }, { "450", 450 }, { "300", 400 } };
    for (const auto& c : cases)
    {
        settings.properties->setValue ("DefaultReferenceFrequency", c.stored);
        EXPECT_EQ (bar().getDefaultReferenceFrequency(), c.hz) << c.stored;
    }
    settings.properties->removeValue ("DefaultReferenceFrequency");
    EXPECT_EQ (bar().getDefaultReferenceFrequency(), 440);
}

TEST_F (SideBarTime, TheStandaloneProgramStoresNoProjectTempo)
{
    // The bar is attached before its properties are looked up, and released once the checks are
    // done.
    attachProjectPropertiesListener (nullptr, &bar());
    auto* properties = ProjectProperties::findForComponent (&bar());
    ASSERT_NE (properties, nullptr);

    type (bar().tempoField, "90");
    type (bar().referenceField, "441");
    EXPECT_FALSE (properties->containsKey ("UseHostTempo"));
    EXPECT_FALSE (properties->containsKey ("BPM"));
    EXPECT_FALSE (properties->containsKey ("RefFreq"));
    EXPECT_TRUE (bar().snapCycleToggle.isEnabled());
    releaseProjectProperties (&bar());
}

TEST_F (SideBarTime, APluginKeepsItsTempoInTheHostProject)
{
    auto plugin = makeDocumentWithSettings (false);
    auto& pluginBar = plugin->sideBar;
    attachProjectPropertiesListener (nullptr, &pluginBar);
    auto* properties = ProjectProperties::findForComponent (&pluginBar);
    ASSERT_NE (properties, nullptr);

    // With the host's tempo in force the fields show it, disabled, and nothing typed is kept.
    pluginBar.useHostTempoToggle.setToggleState (true, juce::sendNotificationSync);
    // The host's tempo is set directly, so applyTempoSettings has to run before the field shows
    // it. 5000 proves that it is limited to 999 just like a typed tempo.
    pluginBar.hostTempo = 5000.0;
    pluginBar.applyTempoSettings (false, true);
    EXPECT_EQ (pluginBar.tempoField.getText(), "999.00");
    EXPECT_FALSE (pluginBar.tempoField.isEnabled());
    EXPECT_TRUE (properties->getBoolValue ("UseHostTempo", false));
    EXPECT_FALSE (properties->containsKey ("BPM"));

    pluginBar.useHostTempoToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (pluginBar.tempoField.isEnabled());
    type (pluginBar.tempoField, "96");
    // One typed tempo stores the time signature along with it, though no beat was typed.
    EXPECT_EQ (properties->getValue ("BPM"), "96.00");
    EXPECT_EQ (properties->getValue ("Beat"), "4/4");
    type (pluginBar.referenceField, "442");
    EXPECT_EQ (properties->getValue ("RefFreq"), "442");

    // Another side bar of the project takes the values over.
    properties->setValue ("BPM", "101.00");
    // Setting the property stands in for the other side bar. Loading must update the canvas as
    // well as the field.
    pluginBar.loadProjectProperties (false);
    EXPECT_EQ (pluginBar.tempoField.getText(), "101.00");
    EXPECT_DOUBLE_EQ (plugin->trackPanel.tempo, 101.0);
    releaseProjectProperties (&pluginBar);
}

} // namespace
} // namespace kaloret::paneltest
