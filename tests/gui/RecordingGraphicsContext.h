#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace kaloret::gui
{

//==============================================================================
/** A graphics context that draws nothing and logs what it is asked to draw: fills of
    rectangles and paths with the colour or gradient in force, lines, images and glyphs with
    their fonts, in device coordinates (origin and transforms applied).

    Clipping is followed by rectangles (a transformed clip becomes its bounding box), so that
    components skip what lies outside as they would on screen; what falls wholly outside the
    clip is not logged. Paint a component into it with
        RecordingGraphicsContext context ({ 0, 0, w, h });
        juce::Graphics g (context);
        component.paintEntireComponent (g, false);
*/
class RecordingGraphicsContext : public juce::LowLevelGraphicsContext
{
public:
    /** What was drawn. */
    enum class Kind
    {
        fillRect,       ///< a rectangle (fillRect, fillRectList, fillAll)
        fillPath,       ///< a path, also shapes and strokes that Graphics turns into paths
        drawLine,       ///< a one-pixel line
        drawImage,      ///< an image
        drawGlyph,      ///< one glyph of text
        beginLayer,     ///< a transparency layer begins (opacity in layerOpacity)
        endLayer        ///< the last transparency layer ends
    };

    /** One logged drawing call. */
    struct Operation
    {
        Kind kind = Kind::fillRect;
        juce::FillType fill;                ///< the fill in force: colour (alpha = opacity) or gradient, its transform to device coordinates
        juce::Rectangle<float> bounds;      ///< the area touched, in device coordinates
        juce::Path path;                    ///< fillRect, fillPath, drawGlyph: the outline in device coordinates
        juce::Line<float> line;             ///< drawLine, in device coordinates
        juce::Font font;                    ///< the font in force
        int glyph = -1;                     ///< drawGlyph: the glyph number
        juce::juce_wchar character = 0;     ///< drawGlyph: the character of the glyph, 0 when not known
        juce::Point<float> glyphOrigin;     ///< drawGlyph: the glyph's baseline origin, device coordinates
        juce::Image image;                  ///< drawImage: the image drawn
        bool replacesContents = false;      ///< fillRect asked to replace what is below
        float layerOpacity = 1.0f;          ///< beginLayer

        /** The solid colour of the fill, transparent black for a gradient or image fill. */
        juce::Colour getColour() const;

        /** True when the fill is a gradient. */
        bool isGradient() const noexcept   { return fill.isGradient(); }
    };

    /** Starts with the given device area as the clip, identity transform, black fill and
        the default font. */
    explicit RecordingGraphicsContext (juce::Rectangle<int> deviceArea);
    ~RecordingGraphicsContext() override;

    //==============================================================================
    /** Everything logged, in drawing order. */
    const std::vector<Operation>& getOperations() const noexcept   { return operations; }

    /** The logged operations of one kind, in drawing order. */
    std::vector<Operation> getOperations (Kind kind) const;

    /** The fills (rectangles and paths), in drawing order. */
    std::vector<Operation> getFills() const;

    /** The characters of the glyphs drawn, in drawing order (unknown glyphs as '?'). */
    juce::String getText() const;

    /** Forgets everything logged; the state (clip, transform, fill, font) stays. */
    void clear()   { operations.clear(); }

    //==============================================================================
    bool isVectorDevice() const override   { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;

    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;

    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;

    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::RectangleList<int> clip;
        juce::FillType fill;
        juce::Font font;
        bool isLayer = false;
    };

    juce::Rectangle<int> toDevice (juce::Rectangle<int>) const;
    juce::Rectangle<float> toDevice (juce::Rectangle<float>) const;
    Operation makeOperation (Kind, juce::Rectangle<float> deviceBounds) const;
    void record (Operation);
    juce::juce_wchar findCharacter (const juce::Font&, int glyph);

    State state;
    std::vector<State> savedStates;
    std::vector<Operation> operations;
    std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> glyphCharacters;
    std::vector<juce::Typeface::Ptr> facesSeen;   // keeps the map's keys alive
};

} // namespace kaloret::gui
