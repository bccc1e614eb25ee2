/*
 * Paints the MIDI reference layer of the canvas twice, behind and in front of the curves, and
 * checks each pass in two ways. A recording context gives the exact colours and bounds of the
 * fills, and a real image shows the rounded corner, which bounds alone can't tell.
 */
#include "ViewTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "look/BrightnessManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** A document whose MIDI reference holds one note: 60 from 1 s for 2 s. */
struct MidiDocument : MainComponent
{
    explicit MidiDocument (const Setup& setup) : MainComponent (setup) {}

    MidiReferenceLookup getMidiReference() const override
    {
        MidiReferenceLookup lookup;
        // The lookup points at the member below, so it is good only while this document lives. No
        // file has to be loaded.
        lookup.defaultNotes = &notes;
        return lookup;
    }

    std::vector<MidiReferenceNote> notes { { 1.0f, 2.0f, 60, 1.0f } };
};

TEST (MidiReferenceLayer, NotesAreRoundedBoxesInTheirColoursBehindAndInFront)
{
    MainComponent::Setup setup;
    MidiDocument document (setup);
    runMessageLoop (20);
    auto& panel = document.trackPanel;
    panel.pixelsPerSecond = 100.0f;
    panel.pixelsPerSemitone = 30.0f;
    panel.setSize (600, 1800);
    panel.showMidiReference = true;
    // Note 60's row: y = H - (60 - minPitch + 1) S.
    const juce::Rectangle<float> box (100.0f, 1800.0f - (float) (60 - panel.minPitch + 1) * 30.0f, 200.0f, 30.0f);

    struct Case
    {
        bool inFront;
        juce::Colour fill, outline;
    };

    const auto behindFill = BrightnessManager::adjust (juce::Colour (0x99161616));
    // In front, the fill keeps the adjusted colour and only its alpha is replaced.
    for (const auto& c : { Case { false, behindFill, BrightnessManager::adjust (juce::Colour (0xb2161616)) },
                           Case { true, behindFill.withAlpha ((juce::uint8) 0x4c), juce::Colour (0xbfe6e6e6) } })
    {
        SCOPED_TRACE (c.inFront ? "in front" : "behind");
        gui::RecordingGraphicsContext context (panel.getLocalBounds());
        {
            juce::Graphics g (context);
            panel.paintMidiReference (g, c.inFront);
        }
        const auto fills = context.getFills();
        // Stops the test here because the next lines index both fills.
        ASSERT_EQ (fills.size(), 2u) << "a fill and an outline";
        EXPECT_EQ (fills[0].getColour(), c.fill);
        EXPECT_EQ (fills[0].bounds, box);
        EXPECT_EQ (fills[1].getColour(), c.outline);

        // The corner is rounded: its pixel stays clear while the middle is filled.
        juce::Image image (juce::Image::ARGB, 600, 1800, true);
        {
            juce::Graphics g (image);
            panel.paintMidiReference (g, c.inFront);
        }
        const gui::PixelProbe probe (image);
        EXPECT_EQ (probe.at ((int) box.getX() + 1, (int) box.getY() + 1).getAlpha(), 0);
        EXPECT_GT (probe.at ((int) box.getCentreX(), (int) box.getCentreY()).getAlpha(), 0);
    }
}

} // namespace
} // namespace kaloret
