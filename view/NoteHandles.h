#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kaloret
{

//==============================================================================
/** The drawing of a hovered note's edit handles: the six handle shapes around the note,
    the buttons under it and their icons. Pure geometry, so that the canvas and the side
    bar's preview chooser share the icons.
*/
class NoteHandles
{
public:
    /** Handle codes, as the hover logic reports them. */
    enum Code
    {
        finePitch = 0, leftSlope = 1, rightSlope = 2, amplitude = 3, vibrato = 4, formants = 5,
        previewSound = 7, autoCycle = 8
    };

    /** The handle shapes in drawing order, with their codes. */
    struct Shapes
    {
        std::array<juce::Path, 6> paths;
        std::array<int, 6> codes { leftSlope, finePitch, rightSlope, formants, amplitude, vibrato };
    };

    /** Where the buttons under a note go: each shown or not, with its left edge. */
    struct Buttons
    {
        bool previewShown = false, cycleShown = false;
        float previewLeft = 0.0f, cycleLeft = 0.0f;
    };

    /** The six handles around the hover area: bands of bandHeight above and below, the
        outer thirds shortened by gap, their outer corners rounded. */
    static Shapes buildShapes (juce::Rectangle<int> hoverArea, float bandHeight, float gap);

    /** The buttons under a note centred at centreX: Preview Sound unless the host cannot
        preview, Auto Cycle only in the standalone program or on a host track. */
    static Buttons layoutButtons (float centreX, bool hostLimited, bool standaloneOrHostTrack);

    /** The headphones icon with its top left near (x, y), in the current colour. */
    static void drawPreviewSoundIcon (juce::Graphics& g, float x, float y);

    /** The cycle icon centred on (x, y), in the current colour. */
    static void drawCycleArrowIcon (juce::Graphics& g, float x, float y);
};

} // namespace kaloret
