/*
 * Draws one document's row and turns mouse actions on it into calls to the chooser. The row
 * listens to its overview's mouse events as well as its own, so the handlers first tell by
 * eventComponent where an event came from: the overview previews, the row's left strip drags under
 * custom sorting, and a release elsewhere switches. The reference flag lives in the model and the
 * transfer flag in the document; the toggles only mirror them. Layout, handle and frame all depend
 * on the sorting mode, which is asked of the model each time.
 */
#include "panels/TrackChooserTrackComponent.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/TrackChooser.h"
#include "panels/TrackChooserConstants.h"
#include "platform/KeyCodes.h"
#include "view/MainComponent.h"

#include <cmath>

namespace kaloret
{

namespace tc = trackchooserconstants;

TrackChooserTrackComponent::TrackChooserTrackComponent (TrackChooser& owner, MainComponent& shown)
    : chooser (owner),
      document (shown),
      overview (&shown, &shown.trackPanel, &shown.trackViewport, this)
{
    // The rows share the chooser's one settings object by pointer, so a change there reaches each
    // overview at its next paint.
    overview.chooserDisplay = &chooser.overviewDisplay;
    overview.setWantsKeyboardFocus (false);
    overview.setMouseClickGrabsKeyboardFocus (false);
    // Overview events now reach this row's handlers too, with positions relative to the overview;
    // false leaves out the overview's own children.
    overview.addMouseListener (this, false);
    addAndMakeVisible (overview);

    referenceToggle.setTooltip (tc::referenceToggleTooltip);
    referenceToggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (tc::referenceTickColour));
    referenceToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (tc::referenceTickColour));
    referenceToggle.setWantsKeyboardFocus (false);
    referenceToggle.setMouseClickGrabsKeyboardFocus (false);
    // JUCE flips the toggle before onClick runs, so the state read here is the new one. The model
    // must have it before the panels refresh.
    referenceToggle.onClick = [this]
    {
        chooser.getModel().setReference (document, referenceToggle.getToggleState());
        chooser.refreshAllPanels();
    };
    updateReferenceToggle();
    addAndMakeVisible (referenceToggle);

    // In ARA mode the pointer stays null, so code that uses the transfer toggle has to check it
    // first.
    if (! chooser.isAraMode())
    {
        transferToggle = std::make_unique<TrackChooserRecordButton>();
        transferToggle->setTooltip (tc::transferToggleTooltip);
        transferToggle->setToggleState (document.hostTransferRecording.load(), juce::dontSendNotification);
        transferToggle->onClick = [this] { document.setHostTransferRecording (transferToggle->getToggleState(), true); };
        addAndMakeVisible (*transferToggle);
    }
}

TrackChooserTrackComponent::~TrackChooserTrackComponent()
{
    overview.removeMouseListener (this);
}

void TrackChooserTrackComponent::updateReferenceToggle()
{
    // A document the model does not list shows as not being a reference.
    const auto* row = chooser.getModel().findRow (document);
    referenceToggle.setToggleState (row != nullptr && row->reference, juce::dontSendNotification);
}

juce::String TrackChooserTrackComponent::getLabel() const
{
    return document.bypassed.load() ? name + tc::bypassedSuffix : name;
}

bool TrackChooserTrackComponent::isCustomSorting() const
{
    return chooser.getModel().getSorting() == TrackChooserModel::Sorting::custom;
}

void TrackChooserTrackComponent::setHover (bool newHover)
{
    if (hover != newHover)
    {
        hover = newHover;
        repaint();
    }
}

//==============================================================================
void TrackChooserTrackComponent::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent == &overview)
    {
        // A refused preview changes nothing.
        if (chooser.previewDocument (document))
            setHover (true);
        return;
    }

    if (e.eventComponent == this)
    {
        // The handle covers x from 0 to 21 and exists only under custom sorting, where the
        // overview starts further right, at 26.
        const bool overHandle = isCustomSorting() && e.x < tc::handleWidth;
        if (overHandle != handleHover)
        {
            handleHover = overHandle;
            repaint();
        }
    }
}

void TrackChooserTrackComponent::mouseEnter (const juce::MouseEvent& e)
{
    if (e.eventComponent == &overview)
    {
        if (chooser.previewDocument (document))
            setHover (true);
        return;
    }
    // The pointer is on the row's own surface, outside the overview, so the preview highlight
    // goes.
    setHover (false);
}

void TrackChooserTrackComponent::mouseExit (const juce::MouseEvent&)
{
    // Leaving either the overview or the row clears both highlights. When the pointer passes from
    // the row to the overview, the exit comes first and the following enter can set the hover
    // again.
    hover = handleHover = false;
    repaint();
}

void TrackChooserTrackComponent::mouseDown (const juce::MouseEvent& e)
{
    // Kept in row coordinates whichever component was pressed; mouseDrag uses it to hold the row
    // at the point where it was grabbed.
    mouseDownPosition = e.getEventRelativeTo (this).getPosition();
    if (e.eventComponent != this)
        return;

    if (isCustomSorting() && e.x < tc::handleWidth)
    {
        // The dragged row must draw above its siblings while it passes over them; false leaves the
        // keyboard focus alone.
        toFront (false);
        dragging = true;
        repaint();
    }
}

void TrackChooserTrackComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! dragging || getParentComponent() == nullptr)
        return;

    // Drag events go on every 100 ms while the pointer is held still.
    beginDragAutoRepeat (100);
    // Taken before the row moves, since e.y is relative to the row's present position. For a row
    // at y 148 grabbed at 60 with e.y now 100, the pointer is at 248 and the new top is 188. The
    // top may pass either end of the parent by one pixel.
    const int pointerY = getY() + e.y;
    const int top = juce::jlimit (-1, getParentHeight() - getHeight() + 1, getY() + e.y - mouseDownPosition.y);
    setTopLeftPosition (getX(), top);
    chooser.reorderRows (pointerY);
}

void TrackChooserTrackComponent::mouseUp (const juce::MouseEvent& e)
{
    // A press on the handle sets dragging at once, so even a click there without movement ends
    // here: the row snaps to its slot and no switch happens.
    if (dragging)
    {
        dragging = false;
        chooser.layoutRows();
        repaint();
    }
    else if (e.getEventRelativeTo (this).x < getWidth() - tc::togglesWidth)
    {
        // The release may come from the overview, hence the conversion to row coordinates in the
        // test above. In a row 600 wide, releases from x 576 on do not switch.
        auto* editor = chooser.getEditor();
        chooser.switchToDocument (editor, document, true, false);
        if (chooser.isShownViaButton())
            chooser.close (editor);
    }

    // The flag is cleared before the call, so a waiting close runs once. The editor is asked for
    // again because the calls above can change it.
    if (std::exchange (chooser.deferredClose, false))
        chooser.close (chooser.getEditor());
}

//==============================================================================
void TrackChooserTrackComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Custom sorting gives up 22 more pixels at the left for the drag handle. With a width of 600
    // the overview spans 26 to 573, otherwise 4 to 574.
    if (isCustomSorting())
        overview.setBounds (26, 3, w - 53, h - 6);
    else
        overview.setBounds (4, 3, w - 30, h - 6);

    referenceToggle.setBounds (w - 25, h / 2 - 8, 20, 17);
    if (transferToggle != nullptr)
        transferToggle->setBounds (w - 26, 4, 24, 22);
}

void TrackChooserTrackComponent::paint (juce::Graphics& g)
{
    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };
    const auto bounds = getLocalBounds().toFloat();
    const auto h = bounds.getHeight();
    const bool custom = isCustomSorting();

    if (! hover || dragging)
    {
        g.setColour (adjusted (tc::rowColour));
        g.fillRoundedRectangle (bounds, tc::rowCorner);
        g.setColour (adjusted (tc::rowOutlineColour));
        g.drawRoundedRectangle (bounds, tc::rowCorner, 1.0f);
    }
    else
    {
        // The rim is a light fill with the row colour laid over it two pixels further in. A
        // dragged row keeps the plain look even while hovered.
        g.setColour (juce::Colour (tc::hoveredRimColour));
        g.fillRoundedRectangle (bounds, tc::rowCorner);
        g.setColour (adjusted (tc::rowColour));
        g.fillRoundedRectangle (bounds.reduced (2.0f), tc::rowCorner);
    }

    if (custom)
    {
        if (handleHover)
        {
            g.setColour (juce::Colour (tc::handleHoverColour));
            g.fillRect (0.0f, 0.0f, tc::handleHoverWidth, h);
        }

        g.setColour (adjusted (tc::gripColour).withMultipliedAlpha (handleHover ? tc::gripHoveredOpacity : tc::gripOpacity));
        // One pair of dots for about every 14 pixels, spread evenly: a height of 145 gives 10
        // pairs 13.2 apart, the first centred at 13.2. The 2 taken off below is the dot's radius.
        // Under 14 pixels there are none.
        const int n = (int) std::floor (h / 14.0f);
        const float spacing = h / (float) (n + 1);
        for (int i = 0; i < n; ++i)
        {
            const float y = spacing - 2.0f + (float) i * spacing;
            g.fillEllipse (6.5f, y, 4.0f, 4.0f);
            g.fillEllipse (15.0f, y, 4.0f, 4.0f);
        }
    }

    const auto area = overview.getBounds().toFloat();
    juce::Path frame;
    if (custom)
        frame.addRoundedRectangle (area, 4.0f);
    else
    {
        const auto r = area.withLeft (area.getX() - 1.0f);
        frame.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 8.0f, 3.6f, true, false, true, false);
        juce::Path right;
        right.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 1.8f, false, true, false, true);
        frame.addPath (right);
        frame.setUsingNonZeroWinding (true);
    }
    g.setColour (adjusted (tc::overviewFrameFill));
    g.fillPath (frame);
    g.setColour (adjusted (tc::overviewFrameStroke));
    g.strokePath (frame, juce::PathStrokeType (1.0f));

    if (dragging)
    {
        g.setColour (adjusted (tc::rowColour));
        g.drawRoundedRectangle (bounds, tc::rowCorner, 1.5f);
    }
}

// The name and key boxes lie on top of the overview, which is a child and would cover them if
// paint drew them.
void TrackChooserTrackComponent::paintOverChildren (juce::Graphics& g)
{
    const auto label = getLabel();
    const auto font = LookFonts::arialWithoutKerning (tc::nameFontHeight);
    const auto d = measureTextWidth (label, font, (float) getWidth());
    const bool custom = isCustomSorting();
    const auto area = overview.getBounds().toFloat();
    const auto trackColour = juce::Colour (colour);

    // A colour with alpha 0 leaves out the tab; the name is still drawn.
    if (trackColour.getAlpha() > 0)
    {
        // Outside custom sorting the frame in paint starts one pixel left of the overview, and the
        // tab follows it. The tab is the text width plus 12, so a name 80 wide gets 92.
        const float x0 = custom ? area.getX() : area.getX() - 1.0f, y0 = area.getY();
        const float w = d + 12.0f, h = (float) tc::nameTabHeight;
        const float topLeft = custom ? 4.0f : 8.0f, bottomRight = 5.0f;

        juce::Path tab;
        tab.startNewSubPath (x0, y0 + topLeft);
        tab.quadraticTo (x0, y0, x0 + topLeft, y0);
        tab.lineTo (x0 + w, y0);
        tab.lineTo (x0 + w, y0 + h - bottomRight);
        tab.quadraticTo (x0 + w, y0 + h, x0 + w - bottomRight, y0 + h);
        tab.lineTo (x0, y0 + h);
        tab.closeSubPath();

        // The gradient is radial around a point above and left of the row, and its reach grows
        // with the name's width.
        g.setGradientFill (juce::ColourGradient (trackColour.withAlpha ((juce::uint8) tc::nameTabAlpha), -10.0f, -90.0f,
                                                 juce::Colour (tc::nameTabDarkColour), d + 20.0f, 90.0f, true));
        g.fillPath (tab);

        // An open path, so only the right and bottom sides get the darker line, at a quarter of
        // each colour channel: red 200 becomes 50.
        juce::Path edges;
        edges.startNewSubPath (x0 + w, y0);
        edges.lineTo (x0 + w, y0 + h - bottomRight);
        edges.quadraticTo (x0 + w, y0 + h, x0 + w - bottomRight, y0 + h);
        edges.lineTo (x0, y0 + h);
        const auto edgeColour = juce::Colour ((juce::uint8) (trackColour.getRed() / 4), (juce::uint8) (trackColour.getGreen() / 4),
                                              (juce::uint8) (trackColour.getBlue() / 4), (juce::uint8) tc::nameTabEdgeAlpha);
        g.setColour (edgeColour);
        g.strokePath (edges, juce::PathStrokeType (0.8f));
    }

    g.setColour (juce::Colour (tc::nameColour));
    g.setFont (font);
    g.drawText (label, juce::Rectangle<float> (area.getX() + 5.0f, area.getY() + 3.0f, area.getWidth(), 20.0f),
                juce::Justification::centredLeft, false);

    // A negative slot means the row has no shortcut key, and a negative first key code below means
    // the scheme has none to show.
    if (shortcutSlot < 0)
        return;

    const auto& scheme = chooser.getShortcutScheme();
    if (scheme.firstKeyCode < 0)
        return;

    // Slots count up from the scheme's first key, so slot 2 shows the key two codes after it.
    const auto keyText = juce::KeyPress (KeyCodes::toJuce (scheme.firstKeyCode + shortcutSlot)).getTextDescription();
    const int u = keyText.length() == 1 ? 27 : 30;
    // The box ends 32 pixels from the right edge, clear of the toggles: in a row 600 wide, a
    // one-character key spans 541 to 568.
    const auto keyBox = juce::Rectangle<float> ((float) (getWidth() - 32 - u), (float) tc::keyBoxY, (float) u, (float) tc::keyBoxHeight);
    const auto keyFont = LookFonts::arialWithoutKerning (tc::keyFontHeight);
    const auto drawBox = [&] (juce::Rectangle<float> box, const juce::String& text)
    {
        g.setColour (juce::Colour (tc::keyBoxColour));
        g.fillRoundedRectangle (box, tc::keyBoxCorner);
        g.setColour (juce::Colour (tc::keyTextColour));
        g.setFont (keyFont);
        g.drawText (text, box, juce::Justification::centred, false);
    };
    drawBox (keyBox, keyText);

    if (scheme.modifiers != 0)
    {
        const bool shift = scheme.modifiers == KeyCodes::shiftModifier;
        // The modifier box goes to the left of the key box. With Shift alone and a one-character
        // key it is 33 wide and, in the same row, spans 504 to 537.
        const float width = (float) u + (shift ? 6.0f : 0.0f);
        drawBox (juce::Rectangle<float> (keyBox.getX() - (float) tc::keyBoxGap - width, keyBox.getY(), width, keyBox.getHeight()),
                 scheme.modifierName);
    }
}

} // namespace kaloret
