/*
 * Turns drawing calls into a log in device coordinates. Setters and clip calls change the current
 * state, whose clip is kept in device coordinates while its fill and font stay as given. A drawing
 * call maps its geometry with the state's transform, lets makeOperation copy the fill and font,
 * and hands the result to record, which drops it when it misses the clip; layer marks skip that
 * test. The queries then filter the log in drawing order. saveState and the transparency layers
 * share one stack of states, so their begin and end calls must nest.
 */
#include "gui/RecordingGraphicsContext.h"

#include <cmath>

namespace kaloret::gui
{

juce::Colour RecordingGraphicsContext::Operation::getColour() const
{
    // A gradient or image fill still has a colour member, which says nothing about what is
    // painted, so it is not passed on.
    return fill.isColour() ? fill.colour : juce::Colours::transparentBlack;
}

//==============================================================================
RecordingGraphicsContext::RecordingGraphicsContext (juce::Rectangle<int> deviceArea)
{
    state.clip = juce::RectangleList<int> (deviceArea);
    state.fill = juce::FillType (juce::Colours::black);
}

RecordingGraphicsContext::~RecordingGraphicsContext() = default;

std::vector<RecordingGraphicsContext::Operation> RecordingGraphicsContext::getOperations (Kind kind) const
{
    std::vector<Operation> found;

    for (auto& operation : operations)
        if (operation.kind == kind)
            found.push_back (operation);

    return found;
}

std::vector<RecordingGraphicsContext::Operation> RecordingGraphicsContext::getFills() const
{
    std::vector<Operation> found;

    for (auto& operation : operations)
        if (operation.kind == Kind::fillRect || operation.kind == Kind::fillPath)
            found.push_back (operation);

    return found;
}

juce::String RecordingGraphicsContext::getText() const
{
    juce::String text;

    // Glyphs that record dropped for lying outside the clip are missing here too, so clipped text
    // comes out shortened.
    for (auto& operation : operations)
        if (operation.kind == Kind::drawGlyph)
            text << juce::String::charToString (operation.character != 0 ? operation.character : (juce::juce_wchar) '?');

    return text;
}

//==============================================================================
void RecordingGraphicsContext::setOrigin (juce::Point<int> origin)
{
    // The new offset is applied before the transform in force, so it counts in the caller's units:
    // under a scale of 2, an origin of (10, 0) moves the drawing by 20 device pixels.
    state.transform = juce::AffineTransform::translation ((float) origin.x, (float) origin.y)
                          .followedBy (state.transform);
}

void RecordingGraphicsContext::addTransform (const juce::AffineTransform& transform)
{
    state.transform = transform.followedBy (state.transform);
}

float RecordingGraphicsContext::getPhysicalPixelScaleFactor()
{
    // The determinant is the factor by which areas grow, so its root is the mean scale: 2 for a
    // doubling (determinant 4), 1 for a rotation. A mirroring makes it negative, hence the
    // absolute value.
    return std::sqrt (std::abs (state.transform.getDeterminant()));
}

bool RecordingGraphicsContext::clipToRectangle (const juce::Rectangle<int>& area)
{
    state.clip.clipTo (toDevice (area));
    return ! state.clip.isEmpty();
}

bool RecordingGraphicsContext::clipToRectangleList (const juce::RectangleList<int>& areas)
{
    juce::RectangleList<int> device;

    // The areas are gathered first and the clip is cut once by their union; clipping to each in
    // turn would leave only what they all have in common.
    for (auto& area : areas)
        device.add (toDevice (area));

    state.clip.clipTo (device);
    return ! state.clip.isEmpty();
}

// A scale leaves the clip unchanged as well. A clip that stays too large can only log more than is
// visible, not lose an operation.
void RecordingGraphicsContext::excludeClipRectangle (const juce::Rectangle<int>& area)
{
    // Under rotation or shear the excluded area is no rectangle; keeping it is the safe side.
    if (state.transform.isOnlyTranslation())
        state.clip.subtract (toDevice (area));
}

void RecordingGraphicsContext::clipToPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    // The clip becomes the path's bounding box, so drawing inside the box but outside the path is
    // still logged.
    state.clip.clipTo (path.getBoundsTransformed (transform.followedBy (state.transform)).getSmallestIntegerContainer());
}

void RecordingGraphicsContext::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& transform)
{
    // The whole rectangle of the image counts, however transparent its pixels are.
    state.clip.clipTo (image.getBounds().toFloat()
                           .transformedBy (transform.followedBy (state.transform))
                           .getSmallestIntegerContainer());
}

bool RecordingGraphicsContext::clipRegionIntersects (const juce::Rectangle<int>& area)
{
    return state.clip.intersectsRectangle (toDevice (area));
}

juce::Rectangle<int> RecordingGraphicsContext::getClipBounds() const
{
    // Callers expect their own coordinates, so the device clip is mapped back: with the origin at
    // (10, 20), a device clip of (0, 0, 5, 5) is reported as (-10, -20, 5, 5).
    return state.clip.getBounds().toFloat()
               .transformedBy (state.transform.inverted())
               .getSmallestIntegerContainer();
}

bool RecordingGraphicsContext::isClipEmpty() const
{
    return state.clip.isEmpty();
}

void RecordingGraphicsContext::saveState()
{
    savedStates.push_back (state);
}

void RecordingGraphicsContext::restoreState()
{
    // A restore without a matching save leaves the current state as it is.
    if (savedStates.empty())
        return;

    state = savedStates.back();
    savedStates.pop_back();
}

void RecordingGraphicsContext::beginTransparencyLayer (float opacity)
{
    auto operation = makeOperation (Kind::beginLayer, state.clip.getBounds().toFloat());
    operation.layerOpacity = opacity;
    // Pushed directly instead of through record, so that the mark is logged even with an empty
    // clip and the begin and end marks stay paired. The opacity is noted here alone; operations
    // inside the layer keep the alpha of their own fill.
    operations.push_back (operation);
    saveState();
    state.isLayer = true;
}

void RecordingGraphicsContext::endTransparencyLayer()
{
    // Restoring comes first, so that the end mark carries the clip that was in force when the
    // layer began, not one reduced inside it.
    restoreState();
    operations.push_back (makeOperation (Kind::endLayer, state.clip.getBounds().toFloat()));
}

void RecordingGraphicsContext::setFill (const juce::FillType& fill)
{
    // Stored in the caller's coordinates; makeOperation adds the transform in force at the time of
    // drawing, which may have changed since.
    state.fill = fill;
}

void RecordingGraphicsContext::setOpacity (float opacity)
{
    // As the framework's renderers do: the opacity replaces the fill's alpha.
    state.fill.setOpacity (opacity);
}

//==============================================================================
void RecordingGraphicsContext::fillRect (const juce::Rectangle<int>& area, bool replaceExistingContents)
{
    auto operation = makeOperation (Kind::fillRect, toDevice (area.toFloat()));
    operation.path.addRectangle (area);
    // Under a rotation the path keeps the turned outline, while bounds is only the box around it.
    operation.path.applyTransform (state.transform);
    operation.replacesContents = replaceExistingContents;
    record (std::move (operation));
}

void RecordingGraphicsContext::fillRect (const juce::Rectangle<float>& area)
{
    auto operation = makeOperation (Kind::fillRect, toDevice (area));
    operation.path.addRectangle (area);
    operation.path.applyTransform (state.transform);
    record (std::move (operation));
}

void RecordingGraphicsContext::fillRectList (const juce::RectangleList<float>& areas)
{
    // Each rectangle becomes an operation of its own and is tested against the clip by itself.
    for (auto& area : areas)
        fillRect (area);
}

void RecordingGraphicsContext::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    auto device = path;
    device.applyTransform (transform.followedBy (state.transform));

    // The bounds must be read before the path is moved into the operation.
    auto operation = makeOperation (Kind::fillPath, device.getBounds());
    operation.path = std::move (device);
    record (std::move (operation));
}

void RecordingGraphicsContext::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    auto operation = makeOperation (Kind::drawImage, image.getBounds().toFloat()
                                                         .transformedBy (transform.followedBy (state.transform)));
    // Copies of a juce::Image share their pixels, so later changes to the image also show in the
    // log.
    operation.image = image;
    record (std::move (operation));
}

void RecordingGraphicsContext::drawLine (const juce::Line<float>& line)
{
    const juce::Line<float> device (line.getStart().transformedBy (state.transform),
                                    line.getEnd().transformedBy (state.transform));

    auto operation = makeOperation (Kind::drawLine, juce::Rectangle<float> (device.getStart(), device.getEnd()));
    operation.line = device;
    record (std::move (operation));
}

void RecordingGraphicsContext::setFont (const juce::Font& font)
{
    state.font = font;
}

const juce::Font& RecordingGraphicsContext::getFont()
{
    return state.font;
}

void RecordingGraphicsContext::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    const auto& font = state.font;
    const auto toDeviceSpace = transform.followedBy (state.transform);

    // Typeface outlines are one unit high; the renderers scale them by the font's height.
    juce::Path outline;

    if (auto typeface = font.getTypefacePtr())
        typeface->getOutlineForGlyph (glyphNumber, outline);

    // The outline is scaled about its own origin before it is placed: at a height of 20 and a
    // horizontal scale of 1, one unit becomes 20. The opposite order would scale the glyph's
    // position too.
    outline.applyTransform (juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
                                .followedBy (toDeviceSpace));

    const auto origin = juce::Point<float>().transformedBy (toDeviceSpace);
    // A space, or a font without a typeface, has no outline; it is logged as an empty rectangle at
    // its origin, so that getText still sees it.
    auto bounds = outline.isEmpty() ? juce::Rectangle<float> (origin, origin) : outline.getBounds();

    auto operation = makeOperation (Kind::drawGlyph, bounds);
    operation.path = std::move (outline);
    operation.glyph = glyphNumber;
    operation.character = findCharacter (font, glyphNumber);
    operation.glyphOrigin = origin;
    record (std::move (operation));
}

//==============================================================================
juce::Rectangle<int> RecordingGraphicsContext::toDevice (juce::Rectangle<int> area) const
{
    // Rounds outwards, so a partly covered pixel counts as covered: a 1 x 1 area at the origin
    // under a scale of 1.5 becomes 2 x 2.
    return area.toFloat().transformedBy (state.transform).getSmallestIntegerContainer();
}

juce::Rectangle<float> RecordingGraphicsContext::toDevice (juce::Rectangle<float> area) const
{
    return area.transformedBy (state.transform);
}

RecordingGraphicsContext::Operation RecordingGraphicsContext::makeOperation (Kind kind, juce::Rectangle<float> deviceBounds) const
{
    Operation operation;
    operation.kind = kind;
    operation.fill = state.fill;

    // A gradient's or image's points in device coordinates, like everything else logged.
    if (! operation.fill.isColour())
        operation.fill.transform = operation.fill.transform.followedBy (state.transform);

    operation.bounds = deviceBounds;
    operation.font = state.font;
    return operation;
}

// Keeps an operation if it meets the clip, with its bounds whole rather than cut to it. A level
// line from (0, 5) to (10, 5) has no height and would meet nothing; widened and rounded it spans
// rows 4 and 5.
void RecordingGraphicsContext::record (Operation operation)
{
    // Half a pixel around, so that lines and empty glyphs inside the clip count as inside.
    if (state.clip.intersectsRectangle (operation.bounds.expanded (0.5f).getSmallestIntegerContainer()))
        operations.push_back (std::move (operation));
}

// Finds the character by reverse lookup: on the first use of a typeface, a list of candidates is
// turned into glyph numbers and the table is kept for later calls. A glyph that none of the
// candidates yields gives 0.
juce::juce_wchar RecordingGraphicsContext::findCharacter (const juce::Font& font, int glyph)
{
    auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return 0;

    auto found = glyphCharacters.find (typeface.get());

    if (found == glyphCharacters.end())
    {
        std::map<int, juce::juce_wchar> characters;
        juce::String candidates;

        for (juce::juce_wchar c = 32; c < 127; ++c)
            candidates << juce::String::charToString (c);

        candidates << juce::String (juce::CharPointer_UTF8 ("\xc2\xb0\xc2\xb1\xc3\x97\xe2\x80\x93\xe2\x80\x94\xe2\x80\xa6\xe2\x80\x99\xe2\x99\xaf\xe2\x99\xad"));

        for (auto c : candidates)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

            // When two characters share a glyph, emplace keeps the earlier candidate.
            if (! glyphs.isEmpty())
                characters.emplace (glyphs.getFirst(), c);
        }

        // The table is keyed by the bare pointer. Holding a reference stops the typeface from
        // being freed and its address from passing to another one, which would then find the wrong
        // table.
        facesSeen.push_back (typeface);
        found = glyphCharacters.emplace (typeface.get(), std::move (characters)).first;
    }

    auto character = found->second.find (glyph);
    return character != found->second.end() ? character->second : 0;
}

} // namespace kaloret::gui
