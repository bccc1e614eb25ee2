/*
 * Renders one note as a picture whose width follows time and whose thickness follows loudness,
 * then draws that picture into its box. renderNoteImage samples the level, fades the ends, maps
 * samples to pixels and asks chooseColours for the palette, which in turn rests on getDeviation.
 * Normal and overlay notes become one filled body that shadeRows darkens before the lines go on
 * top. Reference notes leave earlier, as unshaded outlines of their voiced stretches. Nothing is
 * kept between calls.
 */
#include "view/NoteRenderer.h"

#include "engine/dsp/Windows.h"
#include "look/BrightnessManager.h"
#include "model/ClipPlacement.h"
#include "model/NoteModel.h"
#include "view/CanvasPaintConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // Reads past either end give the fallback, so a curve may be shorter than the clip or empty.
    // Missing loudness thus counts as silence and a missing mute gain, with its fallback of 1, as
    // unmuted.
    float valueAt (const std::vector<float>& values, int frame, float fallback = 0.0f)
    {
        return frame >= 0 && (size_t) frame < values.size() ? values[(size_t) frame] : fallback;
    }

    // The unedited level ignores muting, so a muted note keeps its shape in the bypass overlay.
    float levelAt (const NoteModel& model, int frame, bool unedited)
    {
        if (unedited)
            return valueAt (model.analysedLoudness, frame);

        return valueAt (model.loudness, frame) * valueAt (model.muteGain, frame, 1.0f);
    }

    // Limited before the narrowing cast, since a value above 1 would otherwise wrap round to a
    // dark byte.
    juce::uint8 toByte (float value)
    {
        return (juce::uint8) juce::jlimit (0, 255, (int) (value * 255.0f));
    }

    juce::Colour scaleAlpha (juce::Colour colour, float factor)
    {
        return colour.withAlpha ((juce::uint8) std::min (255, (int) std::lround (colour.getAlpha() * factor)));
    }

    // A frame without a voiced flag counts as unvoiced, whereas one without a mute gain still
    // counts as sounding.
    bool isVoicedAndSounding (const NoteModel& model, int frame)
    {
        const bool voiced = frame >= 0 && (size_t) frame < model.voicedFlags.size() && model.voicedFlags[(size_t) frame];
        return voiced && valueAt (model.muteGain, frame, 1.0f) != 0.0f;
    }
} // namespace

//==============================================================================
float NoteRenderer::getDeviation (float pitch, bool grey, const Colouring& colouring)
{
    // The result is 0 on a semitone and 1 halfway between two: pitch 60.3 is 0.3 away from 60 and
    // gives 0.6. With scale colouring the distance no longer matters, just whether the nearest
    // semitone is in the scale. Grey notes skip that branch.
    const auto nearest = (int) std::lround (pitch);
    if (! grey && colouring.scaleColours && colouring.scaleNotes != nullptr && ! colouring.scaleNotes->empty())
        return colouring.scaleNotes->count (nearest) != 0 ? pc::scaleNoteDeviation : pc::offScaleNoteDeviation;

    return std::min (1.0f, 2.0f * std::abs (pitch - (float) nearest));
}

NoteRenderer::Colours NoteRenderer::chooseColours (float pitch, const Style& style, const Colouring& colouring, float k)
{
    const float l = getDeviation (pitch, style.grey, colouring);
    Colours colours;

    // The overlay returns before the covered and masked steps, so neither changes its colours, and
    // its shading ignores the brightness.
    if (style.bypassOverlay)
    {
        colours.body = style.overlayColour.withAlpha (style.overlayOpacity);
        colours.line = style.overlayColour.withAlpha (std::min (1.0f, style.overlayOpacity + pc::overlayLineAlphaRaise));
        colours.shading = pc::noteShadingStrength;
        return colours;
    }

    if (style.reference)
    {
        const float w = BrightnessManager::getCanvasLayerMultiplier (pc::referenceBrightnessExponent);
        const float frontAlpha = style.inFront ? pc::referenceFrontAlpha : pc::referenceBehindAlpha;

        juce::Colour line;
        // A fully transparent reference colour still supplies its red, green and blue; only the
        // alpha is replaced, by a different constant than for a visible colour.
        if (style.referenceColour.has_value())
            line = style.referenceColour->withAlpha (style.referenceColour->getAlpha() == 0 ? pc::referenceColourAlphaUncoloured
                                                                                             : pc::referenceColourAlpha);
        else if (style.grey)
            line = juce::Colour (pc::referenceGreyLineColour).withAlpha (frontAlpha);
        else
            line = juce::Colour (toByte (0.5f * l + 0.2f), toByte (0.1f), toByte (0.65f * (1.0f - l) + 0.15f)).withAlpha (frontAlpha);

        colours.line = BrightnessManager::adjustWith (line, w);
        colours.body = BrightnessManager::adjustWith (
            juce::Colour (pc::referenceBodyColour).withAlpha (style.inFront ? pc::referenceBodyFrontAlpha : pc::referenceBodyBehindAlpha), k);
    }
    else if (style.grey)
    {
        colours.body = juce::Colour (pc::greyNoteBodyColour);
        colours.line = BrightnessManager::adjustWith (juce::Colour (pc::greyNoteLineColour).withAlpha (pc::greyNoteLineAlpha), k);
    }
    else
    {
        // Red grows and blue shrinks with the deviation: before the exponent, a note in tune has
        // 0.2 red and 0.94 blue, and one halfway between semitones the reverse.
        const float red = std::pow (0.74f * l + 0.2f, pc::noteColourExponent);
        const float blue = std::pow (0.74f * (1.0f - l) + 0.2f, pc::noteColourExponent);
        // Multipliers up to 1 leave these colours unchanged; only a brighter setting lifts them.
        const float wn = k > 1.0f ? std::pow (k, pc::noteBrightnessExponent) : 1.0f;
        colours.body = BrightnessManager::adjustWith (juce::Colour (toByte (red), 0, toByte (blue)), wn);
        colours.line = BrightnessManager::adjustWith (
            juce::Colour (toByte (red * pc::noteLineShare), 0, toByte (blue * pc::noteLineShare)).withAlpha (pc::noteLineAlpha), wn);
    }

    if (style.covered)
    {
        colours.body = scaleAlpha (colours.body, pc::coveredNoteOpacity);
        colours.line = scaleAlpha (colours.line, pc::coveredNoteOpacity);
    }

    if (style.masked)
    {
        colours.body = BrightnessManager::adjustWith (colours.body, pc::maskedNoteBrightness);
        colours.line = BrightnessManager::adjustWith (colours.line, pc::maskedNoteBrightness);
    }

    const bool normalColoured = ! style.reference && ! style.grey;
    // A larger strength flattens the shading in shadeRows, because it brings the factor for the
    // edge rows closer to 1.
    colours.shading = normalColoured && k > 1.0f ? pc::noteShadingStrength * k : pc::noteShadingStrength;
    return colours;
}

//==============================================================================
juce::Image NoteRenderer::renderNoteImage (const ClipPlacement& placement, const NoteModel& model, const Note& note,
                                           std::pair<int, int> frames, juce::Rectangle<int> box, const Style& style,
                                           const Colouring& colouring, const VisibleRange& range, const Canvas& canvas,
                                           const std::vector<float>& taperWindow, float pixelScale)
{
    // The picture is made in scaled pixels: a box 100 wide at scale 2 gives 200 columns. All x
    // positions, half heights and line widths below carry the same factor.
    const float s = pixelScale;
    const int imageWidth = (int) std::lround (box.getWidth() * s);
    const int imageHeight = (int) std::lround (box.getHeight() * s);
    // An empty box gives an invalid image, which drawNoteImage skips. The later early returns give
    // a transparent picture instead.
    if (imageWidth <= 0 || imageHeight <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    const int frameCount = model.getFrameCount();
    if (frameCount <= 0)
        return image;

    // A negative first frame stands for the whole note.
    const int lo = frames.first < 0 ? note.start : frames.first;
    const int hi = frames.first < 0 ? note.end : frames.second;
    const int step = std::max (1, range.frameStep);
    // Pulled back to a multiple of the step, so the same frames are sampled wherever the drawn
    // part starts: 103 with a step of 4 begins at 100.
    int first = std::max (0, lo - (lo % step));
    int limit = std::min (frameCount - 1, hi + (hi % step));
    // Only these notes are cut to the visible frames; reference and overlay pictures cover their
    // full span.
    if (! style.reference && ! style.bypassOverlay)
    {
        first = std::max (first, range.firstFrame);
        limit = std::min (limit, range.lastFrame);
    }

    std::vector<float> samples;
    // The added floor keeps a thin body where the level is zero.
    for (int f = first; f < limit; f += step)
        samples.push_back (levelAt (model, f, style.bypassOverlay) + pc::noteLevelFloor);

    const int n = (int) samples.size();
    if (n == 0)
        return image;

    // The ends fade in and out over a few samples, so that a note's body closes smoothly.
    const auto window = [&] (int index) { return valueAt (taperWindow, index, 1.0f); };
    // Capped at n - 1 so that both fades stay inside the samples, even for a very short note,
    // where they may overlap and multiply.
    const int taper = std::min (pc::noteTaperLength, n - 1);
    // o is how far the first sample lies behind the note's start, and the fade resumes there: with
    // o = 3 and a taper of 10, j runs from 0 to 7. A sample start before the note would make o
    // negative, hence the condition.
    if (first >= note.start)
        for (int j = 0, o = first - note.start; o + j <= taper; ++j)
            samples[(size_t) j] *= window (pc::noteTaperCentre + o + j);
    if (note.end >= limit)
        for (int m = 0, o = note.end - limit; o + m <= taper; ++m)
            samples[(size_t) (n - 1 - m)] *= window (pc::noteTaperEnd - o - m);

    // The unedited notes sit at their frames' plain times, the edited ones where the timing moved them.
    const auto timeOf = [&] (int frame) { return style.bypassOverlay ? placement.frameGridTime (frame) : (double) placement.frameToTime (frame); };
    const double startTime = timeOf (lo);
    // Pixels are counted from the first drawn frame: half a second later at 80 pixels per second
    // and scale 2 is x = 80. A sample frame pulled back before that one gets a negative x.
    const auto xOf = [&] (int frame) { return (float) ((timeOf (frame) - startTime) * canvas.pixelsPerSecond * s); };
    std::vector<float> xs ((size_t) n), as ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        xs[(size_t) i] = xOf (first + i * step);
        as[(size_t) i] = s * canvas.noteAmplitudeScale * samples[(size_t) i];
    }

    const auto colours = chooseColours (note.pitch, style, colouring, BrightnessManager::getMultiplier());
    const float middle = (float) imageHeight / 2.0f;
    const juce::PathStrokeType mitred (s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Graphics g (image);

    if (style.reference)
    {
        juce::Path runs;
        const float edge = pc::referenceEdgeInset * s;
        int runStart = -1;
        // Adds one closed outline per run, along the lower edge to the right and back along the
        // upper.
        const auto closeRun = [&] (int runEnd)   // the run's samples are runStart .. runEnd
        {
            // At least 1, because both edges are moved one pixel inwards; a smaller half height
            // would make them cross.
            const auto half = [&] (int i) { return std::max (1.0f, as[(size_t) i]); };
            const auto lower = [&] (int i) { return middle + half (i) - 1.0f; };
            const auto upper = [&] (int i) { return middle - half (i) + 1.0f; };
            // The first run starts at the picture's inset edge rather than at its own sample;
            // later ones start one pixel after theirs.
            const float left = runs.isEmpty() ? edge : xs[(size_t) runStart] + 1.0f;

            runs.startNewSubPath (left, lower (runStart));
            for (int i = runStart; i <= runEnd; ++i)
                runs.lineTo (xs[(size_t) i], lower (i));
            // A run reaching the last sample is stretched to the right edge, since the samples
            // stop short of the picture's end.
            if (runEnd == n - 1)
            {
                runs.lineTo ((float) imageWidth - edge, lower (runEnd));
                runs.lineTo ((float) imageWidth - edge, upper (runEnd));
            }
            for (int i = runEnd; i > runStart; --i)
                runs.lineTo (xs[(size_t) i], upper (i));
            runs.lineTo (left, upper (runStart));
            runs.lineTo (left, lower (runStart));
            runs.closeSubPath();
        };

        for (int i = 0; i < n; ++i)
        {
            const bool sounding = isVoicedAndSounding (model, first + i * step);
            if (sounding && runStart < 0)
                runStart = i;
            if (runStart >= 0 && ! sounding)
            {
                closeRun (i - 1);
                runStart = -1;
            }
        }
        // A run still open after the loop has no silent sample to close it.
        if (runStart >= 0)
            closeRun (n - 1);

        juce::ColourGradient gradient (colours.body, 0.0f, 0.0f, colours.body, 0.0f, (float) imageHeight, false);
        gradient.addColour (0.5, colours.body.withAlpha (pc::referenceGradientMiddleAlpha));
        g.setGradientFill (gradient);
        g.fillPath (runs);
        g.setColour (colours.line);
        g.strokePath (runs, juce::PathStrokeType (pc::referenceLineWidth * s, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
        return image;
    }

    const float left = style.bypassOverlay ? 1.0f : 0.0f;
    juce::Path body;
    // Lower edge first, then back along the upper one, each pulled in by a pixel: a half height of
    // 10 around a middle of 30 spans 21 to 39.
    body.startNewSubPath (left, middle + as[0] - 1.0f);
    for (int i = 1; i < n; ++i)
        body.lineTo (xs[(size_t) i], middle + as[(size_t) i] - 1.0f);
    for (int i = n - 1; i >= 0; --i)
        body.lineTo (xs[(size_t) i], middle - as[(size_t) i] + 1.0f);
    body.lineTo (left, middle + as[0] - 1.0f);

    g.setColour (colours.body);
    g.fillPath (body);
    // Shaded between filling and stroking, because it rewrites the pixels already there; lines
    // drawn earlier would be darkened too.
    shadeRows (image, colours.shading);

    if (style.bypassOverlay)
    {
        g.setColour (colours.line);
        g.strokePath (body, mitred);
        return image;
    }

    g.setColour (colours.line);
    juce::Path centreLine;
    centreLine.startNewSubPath (0.0f, middle);
    centreLine.lineTo (xOf (limit - 1), middle);
    g.strokePath (centreLine, mitred);
    g.setColour (colours.line.withAlpha (pc::noteOutlineAlpha));
    g.strokePath (body, mitred);
    return image;
}

void NoteRenderer::shadeRows (juce::Image& image, float strength)
{
    // Brightest just above the middle, about two thirds as bright at the edges.
    const int height = image.getHeight();
    // Rows past the window get shape 0, the darkest factor. A picture no taller than the reserved
    // rows has no window at all and is darkened evenly.
    const int windowRows = height - pc::noteShadingRows;
    const auto window = windowRows > 0 ? makeHannWindow (windowRows, false) : std::vector<float>();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int row = 0; row < height; ++row)
    {
        const float shape = row < windowRows ? std::pow (window[(size_t) row], pc::noteShadingExponent) : 0.0f;
        // Maps shape 0 to 1 onto strength / (strength + 1) to 1: a strength of 2 gives two thirds
        // at the edge and full colour at the peak.
        const float factor = (shape + strength) / (strength + 1.0f);
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The cast relies on the ARGB format chosen in renderNoteImage. Its channels are
            // premultiplied, so scaling them darkens the colour while the untouched alpha keeps
            // the coverage.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, row));
            pixel->setARGB (pixel->getAlpha(), (juce::uint8) (pixel->getRed() * factor),
                            (juce::uint8) (pixel->getGreen() * factor), (juce::uint8) (pixel->getBlue() * factor));
        }
    }
}

void NoteRenderer::drawNoteImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box)
{
    if (! image.isValid())
        return;

    // Images take the opacity of the colour last set; a note's own alphas are in its picture.
    g.setOpacity (1.0f);
    g.drawImage (image, box.toFloat(), juce::RectanglePlacement::stretchToFit);
}

} // namespace kaloret
