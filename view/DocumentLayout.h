#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** Where the document component puts its parts: the control bar along the top, the side
    bar at the right, the time ruler, and below y = 84 the upper area (canvas, pitch ruler,
    overview) over the lower area (overtone view or harmony voices). Sizes never go below 0.
*/
class DocumentLayout
{
public:
    /** What the places depend on. */
    struct Input
    {
        int width = 0, height = 0;
        bool showSidebar = false;
        /** The least height of the side bar's content, by kind of document. */
        int sideBarMinimumHeight = 0;
        bool showOverview = false;
    };

    /** The document's own parts for the input. */
    static DocumentLayout compute (const Input& input);

    juce::Rectangle<int> controlBar;
    /** The side bar's viewport, and the side bar's content within it; empty while hidden. */
    juce::Rectangle<int> sideBarViewport, sideBarContent;
    bool sideBarVisible = false;
    /** The width the side bar takes from the rest. */
    int sideBarWidth = 0;
    juce::Rectangle<int> timeBarViewport;
    /** What the upper area, the resizer bar and the lower area share, one under the other. */
    juce::Rectangle<int> areas;
    /** The height of the overview strip at the bottom of the upper area; 0 while hidden. */
    int overviewHeight = 0;

    //==============================================================================
    /** The parts of the upper area, in its own coordinates. */
    struct UpperArea
    {
        juce::Rectangle<int> trackViewport, noteBarViewport, overview;
    };

    /** Lays out an upper area of a size with an overview strip of a height (0: hidden). */
    static UpperArea layOutUpperArea (juce::Point<int> size, int overviewHeight);

    /** The parts of the lower area, in its own coordinates: the overtone view with its
        frequency ruler, or the harmony voices over the whole area. */
    struct LowerArea
    {
        juce::Rectangle<int> overtoneViewport, frequencyBarViewport, harmonizerViewport;
    };

    /** Lays out a lower area of a size. */
    static LowerArea layOutLowerArea (juce::Point<int> size);

    /** The overview strip's height for a document height: 13 %, kept within 90 .. 160. */
    static int overviewHeightFor (int documentHeight);
};

} // namespace kaloret
