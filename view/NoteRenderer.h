#pragma once

#include "model/Note.h"
#include "view/VisibleRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

class ClipPlacement;
class NoteModel;

//==============================================================================
/** Draws one note: its box from its frames, pitch and loudness, and a picture of its body,
    a band around its pitch whose thickness follows the loudness frame by frame, coloured by
    how far the note lies from the semitone (blue on it, red half a semitone away) or by the
    highlighted scale.

    Pure functions of the canvas's scales and the note's model, so that the canvas, the
    reference tracks and tests share them. Message thread (they read the brightness).
*/
class NoteRenderer
{
public:
    /** The canvas's scales the geometry follows. */
    struct Canvas
    {
        float pixelsPerSecond = 300.0f;
        float pixelsPerSemitone = 35.0f;
        int minPitch = 30;
        int height = 0;
        /** Pixels per amplitude unit of a note's half-thickness. */
        float noteAmplitudeScale = 80.0f;
    };

    /** How notes are coloured by the scale: on with "Show Scale Colors" and a highlight. */
    struct Colouring
    {
        bool scaleColours = false;
        const std::set<int>* scaleNotes = nullptr;
    };

    /** How one note is drawn. */
    struct Style
    {
        /** Grey notes: the line mode, or timing without note colours. */
        bool grey = false;
        /** Another clip covers the note: drawn faint. */
        bool covered = false;
        /** A reference track's note. */
        bool reference = false;
        /** Reference notes drawn in front of the edited ones. */
        bool inFront = false;
        /** The correction preview leaves the note alone: drawn darker. */
        bool masked = false;
        /** The reference track's own colour, when it gives one. */
        std::optional<juce::Colour> referenceColour;
        /** An unedited note over a bypassed canvas: its analysed loudness at the plain frame
            times, in overlayColour at overlayOpacity (0..1), never brightened. */
        bool bypassOverlay = false;
        juce::Colour overlayColour;
        float overlayOpacity = 0.5f;
    };

    /** The body's fill, the line's colour and how strongly the rows are shaded. */
    struct Colours
    {
        juce::Colour body, line;
        float shading = 1.9f;
    };

    //==============================================================================
    /** The note's distance from its colour's centre, 0 (blue) to 1 (red). */
    static float getDeviation (float pitch, bool grey, const Colouring& colouring);

    /** The colours of a note at the brightness multiplier k. */
    static Colours chooseColours (float pitch, const Style& style, const Colouring& colouring, float k);

    /** The picture of a note over frames inside its box, at pixelScale device pixels per pixel;
        drawn stretched into the box. A null image when the box covers no device pixel; a
        transparent one when nothing of the note is to be drawn. */
    static juce::Image renderNoteImage (const ClipPlacement& placement, const NoteModel& model, const Note& note,
                                        std::pair<int, int> frames, juce::Rectangle<int> box, const Style& style,
                                        const Colouring& colouring, const VisibleRange& range, const Canvas& canvas,
                                        const std::vector<float>& taperWindow, float pixelScale);

    /** Draws a note's picture stretched into its box; nothing for a null image. */
    static void drawNoteImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box);

private:
    static void shadeRows (juce::Image& image, float strength);
};

} // namespace kaloret
