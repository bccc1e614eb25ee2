// The other tracks of a host project on a plug-in canvas: the tracks its chooser marks as
// reference, in the chooser's order with the project's colour mode, their notes painted in
// the host's colours, a double-click on one switching the editor to it; and the host's name
// and colour of the canvas's own track on its name tab.

#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"
#include "look/LookFonts.h"
#include "model/NoteModel.h"
#include "plugin/AraHostFixture.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginReferenceTrackSource.h"
#include "view/CanvasPaintConstants.h"
#include "view/MainComponent.h"
#include "view/SyntheticMouse.h"
#include "view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace kaloret::test
{
namespace
{

using ara::test::HostSequence;

constexpr juce::uint32 hostGreen = 0xff20c020;

class PluginReferenceTracks : public PluginFixture
{
protected:
    /** A processor whose instance sits on a host track of the project with the name and
        colour the host gave before the session began. */
    std::unique_ptr<PluginProcessor> makeTrack (const juce::String& project, const juce::String& name,
                                                juce::uint32 colour = 0)
    {
        auto processor = makeProcessor();
        processor->updateTrackProperties ({ name, juce::Colour (colour) });
        processor->ensureSession();
        if (project.isNotEmpty())
            PluginProcessor::setProjectIdentifier (*processor->getEditingInstance(), project);
        // What the host's properties leave for the message thread.
        runMessageLoop (10);
        return processor;
    }

    static MainComponent& documentOf (PluginProcessor& processor)
    {
        return processor.getEditingInstance()->document;
    }

    static TrackChooserModel& chooserOf (PluginProcessor& processor)
    {
        auto* chooser = TrackChooserRegistry::find (processor.getEditingInstance()->getProject());
        EXPECT_NE (chooser, nullptr);
        return *chooser;
    }

    /** What the canvas of the processor's document lists as its reference tracks. */
    static ReferenceTrackSource::Listing listingOf (PluginProcessor& processor)
    {
        auto& document = documentOf (processor);
        return document.trackPanel.referenceTracks.listDocuments (document);
    }

    std::unique_ptr<PluginEditor> openEditor (PluginProcessor& processor)
    {
        return std::unique_ptr<PluginEditor> (dynamic_cast<PluginEditor*> (processor.createEditor()));
    }

    /** The box on the canvas of the first note of another document's placement 0. */
    static juce::Rectangle<int> noteBoxOn (MainComponent& canvasDocument, MainComponent& other)
    {
        const auto& model = other.editModel;
        const auto& notes = model.noteModels.at (model.placements.at (0)->clipId)->notes;
        return canvasDocument.trackPanel.getNoteBox (0, notes.front(), &model);
    }

    /** What the whole canvas paints in the box. */
    static juce::Image paintedIn (MainComponent& document, juce::Rectangle<int> box)
    {
        return document.trackPanel.createComponentSnapshot (box, true, 1.0f);
    }

    static int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        return gui::GoldenImage::compareImages (a, b, {}).differingPixels;
    }

    /** A clearly green pixel, as the host's green draws. */
    static bool isHostGreen (juce::Colour c)
    {
        return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40;
    }
};

//==============================================================================
TEST_F (PluginReferenceTracks, TwoMarkedTracksReachTheCanvasLastFirstWithTheProjectsColourMode)
{
    auto lead = makeTrack ("reference-song", "Lead");
    auto backing = makeTrack ("reference-song", "Backing");
    auto harmony = makeTrack ("reference-song", "Harmony");
    auto elsewhere = makeTrack ("reference-other-song", "Elsewhere");

    auto& chooser = chooserOf (*lead);
    chooser.setHostTrackIndex (documentOf (*lead), 0);
    chooser.setHostTrackIndex (documentOf (*backing), 1);
    chooser.setHostTrackIndex (documentOf (*harmony), 2);
    EXPECT_TRUE (listingOf (*lead).documents.empty()) << "nothing marked yet";

    // Marked as the chooser's reference toggles mark them; the canvas's own track and a
    // track of another project never show.
    chooser.setReference (documentOf (*backing), true);
    chooser.setReference (documentOf (*harmony), true);
    chooser.setReference (documentOf (*lead), true);
    chooserOf (*elsewhere).setReference (documentOf (*elsewhere), true);

    for (const int mode : { 0, 1, 2 })
    {
        chooser.setReferenceColourMode (mode);
        const auto listing = listingOf (*lead);
        const std::vector<MainComponent*> lastFirst { &documentOf (*harmony), &documentOf (*backing) };
        EXPECT_EQ (listing.documents, lastFirst) << "mode " << mode;
        EXPECT_EQ (listing.colourMode, mode);
    }

    // The marked tracks' own canvases show each other and the lead.
    const std::vector<MainComponent*> forBacking { &documentOf (*harmony), &documentOf (*lead) };
    EXPECT_EQ (listingOf (*backing).documents, forBacking);
    EXPECT_TRUE (listingOf (*elsewhere).documents.empty());

    chooser.setReference (documentOf (*harmony), false);
    EXPECT_EQ (listingOf (*lead).documents, std::vector<MainComponent*> { &documentOf (*backing) });
}

TEST_F (PluginReferenceTracks, TheStandaloneProgramsCanvasShowsNone)
{
    // Instances the host never named a project for share the unnamed one, as the
    // standalone program's documents do.
    auto lead = makeTrack ({}, "Lead");
    auto backing = makeTrack ({}, "Backing");
    viewtest::addVoicedClip (documentOf (*backing), 0, 0, 0.0, 400);
    chooserOf (*lead).setReference (documentOf (*backing), true);
    ASSERT_FALSE (listingOf (*lead).documents.empty());

    auto standalone = viewtest::makeDocument (true, nullptr);
    ASSERT_EQ (standalone->getProjectIdentifier(), documentOf (*lead).getProjectIdentifier());
    EXPECT_TRUE (standalone->trackPanel.referenceTracks.listDocuments (*standalone).documents.empty());
    PluginReferenceTrackSource source;
    EXPECT_TRUE (source.listReferenceDocuments (*standalone).documents.empty());

    standalone->setSize (1000, 600);
    // A paint where the marked note would lie draws no reference note.
    standalone->trackPanel.createComponentSnapshot (noteBoxOn (*standalone, documentOf (*backing)), true, 1.0f);
    EXPECT_TRUE (standalone->trackPanel.referenceTracks.pictures.empty());
}

TEST_F (PluginReferenceTracks, TheCanvasPaintsAMarkedTracksNotesInTheColourModesColours)
{
    auto lead = makeTrack ("reference-paint-song", "Lead");
    auto backing = makeTrack ("reference-paint-song", "Backing", hostGreen);
    auto uncoloured = makeTrack ("reference-paint-song", "Uncoloured");
    viewtest::addVoicedClip (documentOf (*backing), 0, 0, 0.5, 400, 220.0f);
    viewtest::addVoicedClip (documentOf (*uncoloured), 0, 0, 0.5, 400, 330.0f);
    auto editor = openEditor (*lead);
    ASSERT_NE (editor, nullptr);
    auto& canvas = documentOf (*lead);

    const auto box = noteBoxOn (canvas, documentOf (*backing));
    const auto plainBox = noteBoxOn (canvas, documentOf (*uncoloured));
    ASSERT_FALSE (box.isEmpty());
    ASSERT_FALSE (box.intersects (plainBox));
    const auto unmarked = paintedIn (canvas, box);
    const auto unmarkedPlain = paintedIn (canvas, plainBox);

    auto& chooser = chooserOf (*lead);
    chooser.setReference (documentOf (*backing), true);
    chooser.setReference (documentOf (*uncoloured), true);
    EXPECT_EQ (PluginReferenceTrackSource().getHostTrackColour (documentOf (*backing)), juce::Colour (hostGreen));

    struct Case { const char* name; int mode; bool hostsGreen; };
    const Case cases[] {
        { "host colours", paintconstants::referenceTrackColours, true },
        { "default colours", paintconstants::referenceDefaultColours, false },
        { "shadows", paintconstants::referenceShadows, false },
    };

    std::map<int, juce::Image> plainByMode;
    for (const auto& c : cases)
    {
        chooser.setReferenceColourMode (c.mode);
        const auto marked = paintedIn (canvas, box);
        const gui::PixelProbe probe (marked);
        EXPECT_GT (differingPixels (unmarked, marked), 0) << c.name;
        EXPECT_EQ (probe.count (probe.getBounds(), isHostGreen) > 0, c.hostsGreen) << c.name;

        plainByMode[c.mode] = paintedIn (canvas, plainBox);
        EXPECT_GT (differingPixels (unmarkedPlain, plainByMode[c.mode]), 0) << c.name;
    }

    // A track the host gave no colour keeps the default colours under the host's; shadows
    // are their own.
    EXPECT_EQ (differingPixels (plainByMode[paintconstants::referenceDefaultColours],
                                plainByMode[paintconstants::referenceTrackColours]), 0);
    EXPECT_GT (differingPixels (plainByMode[paintconstants::referenceDefaultColours],
                                plainByMode[paintconstants::referenceShadows]), 0);

    chooser.setReference (documentOf (*backing), false);
    EXPECT_EQ (differingPixels (unmarked, paintedIn (canvas, box)), 0);
}

TEST_F (PluginReferenceTracks, ADoubleClickOnAMarkedTracksNoteSwitchesTheEditorToIt)
{
    auto lead = makeTrack ("reference-click-song", "Lead");
    auto backing = makeTrack ("reference-click-song", "Backing");
    viewtest::addVoicedClip (documentOf (*backing), 0, 0, 0.5, 400);
    auto editor = openEditor (*lead);
    ASSERT_NE (editor, nullptr);
    auto& canvas = documentOf (*lead);
    ASSERT_EQ (PluginEditor::findPluginEditor (canvas.trackPanel), editor.get());

    const auto centre = noteBoxOn (canvas, documentOf (*backing)).getCentre().toFloat();
    viewtest::SyntheticMouse (canvas.trackPanel).doubleClick (centre.x, centre.y, 1000);
    EXPECT_EQ (editor->getCurrentDocument(), &canvas) << "not marked";

    chooserOf (*lead).setReference (documentOf (*backing), true);
    viewtest::SyntheticMouse (canvas.trackPanel).doubleClick (centre.x, centre.y, 3000);
    EXPECT_EQ (editor->getCurrentDocument(), &documentOf (*backing));
}

TEST_F (PluginReferenceTracks, TheNameTabTakesTheHostsNameAndColourOfTheTrack)
{
    auto lead = makeTrack ("reference-name-song", "Lead", hostGreen);
    auto editor = openEditor (*lead);
    ASSERT_NE (editor, nullptr);
    auto& panel = documentOf (*lead).trackPanel;
    EXPECT_EQ (panel.hostTrackName, "Lead");
    EXPECT_EQ (panel.hostTrackColour, juce::Colour (hostGreen));
    EXPECT_TRUE (panel.trackChooserButtonVisible) << "the project's chooser has a row";

    // The tab's fill at its top, right of the switcher button, in the host's colour.
    const juce::Rectangle<int> tabTop (-panel.getX() + 40, -panel.getY() + 2, 4, 4);
    const auto image = panel.createComponentSnapshot (tabTop, true, 1.0f);
    const auto fill = gui::PixelProbe (image).at (1, 1);
    EXPECT_TRUE (isHostGreen (fill)) << fill.toString();

    // The tab is wider by the switcher button while the project has rows to switch to.
    const auto textWidth = LookFonts::arial (paintconstants::trackNameFontHeight).getStringWidthFloat ("Lead");
    const juce::Rectangle<int> pastNarrowTab (-panel.getX() + (int) textWidth + 40, -panel.getY() + 2, 4, 4);
    const auto fillPastNarrowTab = [&panel, &pastNarrowTab]
    {
        return gui::PixelProbe (panel.createComponentSnapshot (pastNarrowTab, true, 1.0f)).at (1, 1);
    };
    EXPECT_TRUE (isHostGreen (fillPastNarrowTab())) << fillPastNarrowTab().toString();

    removeDocumentFromTrackChooser (lead->getEditingInstance()->getProject(), documentOf (*lead));
    MainComponentManager::getInstance()->refreshAllTrackPanels();
    EXPECT_FALSE (panel.trackChooserButton.isVisible());
    EXPECT_FALSE (panel.trackChooserButtonVisible);
    EXPECT_FALSE (isHostGreen (fillPastNarrowTab())) << fillPastNarrowTab().toString();

    // A new name from the host reaches the tab.
    lead->updateTrackProperties ({ "Lead Double", juce::Colour (hostGreen) });
    runMessageLoop (10);
    EXPECT_EQ (panel.hostTrackName, "Lead Double");
}

//==============================================================================
class AraReferenceTracks : public AraHostFixture {};

TEST_F (AraReferenceTracks, AnAraTracksCanvasGetsTheMarkedTracksOfItsControllerInTheirHostColours)
{
    auto& ctl = makeController();
    HostSequence* lead = nullptr;
    HostSequence* backing = nullptr;
    HostSequence* harmony = nullptr;
    host->edit ([&]
    {
        lead = host->addRegionSequence ("Lead", 0);
        backing = host->addRegionSequence ("Backing", 1);
        harmony = host->addRegionSequence ("Harmony", 2);
        host->updateRegionSequence (backing, [] (ara::RegionSequenceProperties& p) { p.colour = ara::Colour { 1.0f, 0.5f, 0.0f }; });
    });
    auto& leadDocument = trackOf (lead)->document;
    auto& backingDocument = trackOf (backing)->document;
    auto& harmonyDocument = trackOf (harmony)->document;

    auto* chooser = TrackChooserRegistry::find (&ctl);
    ASSERT_NE (chooser, nullptr);
    ASSERT_TRUE (chooser->isAraMode());
    chooser->setReference (backingDocument, true);
    chooser->setReference (harmonyDocument, true);
    chooser->setReferenceColourMode (paintconstants::referenceTrackColours);

    std::vector<MainComponent*> documents;
    int mode = -1;
    collectAraReferenceDocuments (ctl, *trackOf (lead), documents, mode);
    const std::vector<MainComponent*> lastFirst { &harmonyDocument, &backingDocument };
    EXPECT_EQ (documents, lastFirst);
    EXPECT_EQ (mode, paintconstants::referenceTrackColours);

    const auto listing = leadDocument.trackPanel.referenceTracks.listDocuments (leadDocument);
    EXPECT_EQ (listing.documents, lastFirst);
    auto* source = leadDocument.trackPanel.referenceTracks.source;
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->getHostTrackColour (backingDocument), juce::Colour (255, 128, 0));
    EXPECT_EQ (source->getHostTrackColour (harmonyDocument).getAlpha(), 0) << "the host gave no colour";

    // The tracks' own canvases carry the host's name and colour for their name tabs.
    EXPECT_EQ (backingDocument.trackPanel.hostTrackName, "Backing");
    EXPECT_EQ (backingDocument.trackPanel.hostTrackColour, juce::Colour (255, 128, 0));
    EXPECT_EQ (harmonyDocument.trackPanel.hostTrackColour.getAlpha(), 0);
}

} // namespace
} // namespace kaloret::test
