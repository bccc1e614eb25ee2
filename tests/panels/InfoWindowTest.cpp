/*
 * Drives an InfoWindow through layouts 0 to 7 and checks what it reports, how it is laid out and
 * what it paints. HeldBox ties a box to a holder component, a chooser with a preset answer and a
 * list of results. perform() builds one, applies a single button or key and folds what happened
 * into an Outcome, which the first table test compares with the expected one. Tests that need a
 * longer course of events drive a HeldBox or a bare InfoWindow themselves.
 */
#include "PanelTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "gui/TestDesktopWindow.h"
#include "panels/InfoWindow.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <optional>

namespace kaloret
{
namespace
{

using namespace paneltest;
using Rect = juce::Rectangle<int>;

/** A box without a document, held by a component it removes itself from; the results it
    reports are kept. */
struct HeldBox
{
    explicit HeldBox (int layout, const juce::String& message = "The message.", bool paintsMessage = false)
        : box (nullptr, [this] (int result, InfoWindow&) { results.push_back (result); }, &holder, paintsMessage)
    {
        holder.setSize (500, 500);
        box.setPathChooser (chooser);
        box.setMessage (layout, "Title", message);
        holder.addAndMakeVisible (box);
    }

    // Members are destroyed in reverse order: the box goes first, while the holder, the chooser
    // and the results it refers to still exist. Moving box up would also hand its constructor a
    // holder that is not built yet.
    juce::Component holder;
    AnsweringPathChooser chooser;
    std::vector<int> results;
    InfoWindow box;
};

/** What one action on a box gives: a result, nothing (the box stays), or a chooser asked. */
struct Outcome
{
    std::optional<int> result;
    juce::String chooser;   ///< "file" or "folder" when a chooser was asked (and cancelled)
    // Set from keyPressed() for keys; a button action leaves it true, which is why gives() and
    // asks() can serve buttons and keys alike.
    bool keyConsumed = true;

    bool operator== (const Outcome& other) const
    {
        return result == other.result && chooser == other.chooser && keyConsumed == other.keyConsumed;
    }
};

Outcome gives (int result)          { return { result, {}, true }; }
Outcome asks (const char* chooser)  { return { std::nullopt, chooser, true }; }
Outcome passesKey()                 { return { std::nullopt, {}, false }; }

std::ostream& operator<< (std::ostream& out, const Outcome& o)
{
    out << "{result " << (o.result ? std::to_string (*o.result) : "none") << ", chooser '" << o.chooser
        << "', key " << (o.keyConsumed ? "consumed" : "passed") << "}";
    return out;
}

enum class Action { buttonA, buttonB, buttonC, returnKey, escapeKey };

// Uses a new box per call, since an action that gives a result takes the box out of its holder.
// The checks in here are EXPECT rather than ASSERT because the ASSERT macros need a function
// returning void.
Outcome perform (int layout, Action action)
{
    HeldBox held (layout);
    Outcome outcome;

    if (action == Action::returnKey || action == Action::escapeKey)
    {
        outcome.keyConsumed = held.box.keyPressed (keyOf (action == Action::returnKey ? KeyCodes::returnKey : KeyCodes::escapeKey));
    }
    else
    {
        auto& button = action == Action::buttonA ? held.box.getButtonA()
                     : action == Action::buttonB ? held.box.getButtonB() : held.box.getButtonC();
        EXPECT_EQ (button.getParentComponent(), &held.box) << "layout " << layout << " shows the button";

        // A real click through the window: press and release on the button.
        gui::TestDesktopWindow window (held.holder, { 0, 0, 500, 500 });
        const auto centre = window.centreOf (button);
        window.press (centre, 1000);
        window.release (centre, 1050);
    }

    if (! held.results.empty())
    {
        EXPECT_EQ (held.results.size(), 1u);
        outcome.result = held.results.front();
        EXPECT_EQ (held.box.getParentComponent(), nullptr) << "a finished box leaves its context";
    }
    else
    {
        EXPECT_EQ (held.box.getParentComponent(), &held.holder) << "without a result the box stays open";
    }

    // A recorded question starts with its kind, so "file|Open File...|*.aif" is cut down to
    // "file"; an action that asks nothing leaves the text empty.
    if (! held.chooser.questions.isEmpty())
        outcome.chooser = held.chooser.questions[0].upToFirstOccurrenceOf ("|", false, false);

    return outcome;
}

//==============================================================================
TEST_F (PanelTest, InfoWindowResultOfEveryButtonAndKeyInEveryLayout)
{
    struct Row { int layout; std::vector<std::pair<Action, Outcome>> actions; };
    // Return does what button A does except in layout 6, where both keys are passed on. Escape
    // does what button B does in layouts 3, 4, 5 and 7, so in layout 4 it gives 0 and not the -1
    // of button C.
    const std::vector<Row> rows {
        { 0, { { Action::buttonA, gives (0) }, { Action::returnKey, gives (0) }, { Action::escapeKey, gives (0) } } },
        { 1, { { Action::buttonA, gives (0) }, { Action::returnKey, gives (0) }, { Action::escapeKey, gives (0) } } },
        { 2, { { Action::buttonA, gives (0) }, { Action::returnKey, gives (0) }, { Action::escapeKey, gives (0) } } },
        { 3, { { Action::buttonA, asks ("file") }, { Action::buttonB, gives (-1) },
               { Action::returnKey, asks ("file") }, { Action::escapeKey, gives (-1) } } },
        { 4, { { Action::buttonA, gives (1) }, { Action::buttonB, gives (0) }, { Action::buttonC, gives (-1) },
               { Action::returnKey, gives (1) }, { Action::escapeKey, gives (0) } } },
        { 5, { { Action::buttonA, gives (1) }, { Action::buttonB, gives (-1) },
               { Action::returnKey, gives (1) }, { Action::escapeKey, gives (-1) } } },
        { 6, { { Action::buttonA, asks ("folder") }, { Action::buttonB, gives (0) }, { Action::buttonC, gives (-1) },
               { Action::returnKey, passesKey() }, { Action::escapeKey, passesKey() } } },
        { 7, { { Action::buttonA, gives (1) }, { Action::buttonB, gives (0) }, { Action::buttonC, gives (-1) },
               { Action::returnKey, gives (1) }, { Action::escapeKey, gives (0) } } },
    };

    for (const auto& row : rows)
        for (const auto& [action, expected] : row.actions)
            EXPECT_EQ (perform (row.layout, action), expected) << "layout " << row.layout << ", action " << (int) action;
}

TEST_F (PanelTest, InfoWindowButtonsLeftToRightWithTheirTextsAndPlaces)
{
    // Buttons 58 x 22, 34 above the bottom; centred on half the width.
    struct Row { int layout; juce::StringArray texts; std::vector<int> xs; juce::Point<int> size; };
    // Three buttons have gaps of 8: 3 * 58 + 2 * 8 = 190 wide, so they start at (300 - 190) / 2 =
    // 55, or at (400 - 190) / 2 = 105 in the wider layout 6. Two have a gap of 12: 128 wide,
    // starting at 86.
    const std::vector<Row> rows {
        { 0, { "OK" }, { 125 }, { 300, 110 } },
        { 1, { "OK" }, { 125 }, { 300, 130 } },
        { 2, { "OK" }, { 125 }, { 300, 150 } },
        { 3, { "Cancel", "Set Path" }, { 86, 156 }, { 300, 176 } },
        { 4, { "Cancel", "No", "Yes" }, { 55, 121, 187 }, { 300, 130 } },
        { 5, { "No", "Yes" }, { 86, 156 }, { 300, 176 } },
        { 6, { "Retry", "Discard", "Set Path" }, { 105, 171, 237 }, { 400, 260 } },
        { 7, { "Cancel", "Delete", "Restore" }, { 55, 121, 187 }, { 300, 130 } },
    };

    for (const auto& row : rows)
    {
        HeldBox held (row.layout);
        auto& box = held.box;
        EXPECT_EQ (juce::Point<int> (box.getWidth(), box.getHeight()), row.size) << "layout " << row.layout;

        std::vector<juce::Button*> shown;
        // The children also include the title label and the message field, so the cast picks out
        // the buttons and isVisible() drops hidden ones.
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isVisible())
                shown.push_back (button);
        std::sort (shown.begin(), shown.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });

        juce::StringArray texts;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            texts.add (shown[i]->getButtonText());
            EXPECT_EQ (shown[i]->getBounds(), Rect (row.xs[i], box.getHeight() - 34, 58, 22)) << "layout " << row.layout << " button " << i;
            // A button with the focus would get Return and Escape before the box does, and the
            // box's keyPressed() decides what they mean.
            EXPECT_FALSE (shown[i]->getWantsKeyboardFocus());
        }
        EXPECT_EQ (texts, row.texts) << "layout " << row.layout;
        EXPECT_EQ (box.getTitleLabel().getBounds(), Rect (10, 5, box.getWidth() - 20, 18));
        EXPECT_EQ (box.getMessageField().getBounds(), Rect (16, 44, box.getWidth() - 32, box.getHeight() - 64));
    }
}

TEST_F (PanelTest, InfoWindowOfLayoutSixGrowsWithLinesBeyondTwelve)
{
    const auto linesOf = [] (int count)
    {
        juce::StringArray lines;
        for (int i = 0; i < count; ++i)
            lines.add ("line " + juce::String (i + 1));
        return lines.joinIntoString ("\n");
    };

    // Up to 12 lines the height is 260, and a further line adds 14: 13 lines give 260 + 14 = 274,
    // 20 give 260 + 8 * 14 = 372. The pair 12 and 13 pins the limit itself.
    const std::vector<std::pair<int, int>> heights { { 1, 260 }, { 12, 260 }, { 13, 274 }, { 20, 372 } };
    for (const auto& [lines, height] : heights)
    {
        EXPECT_EQ (InfoWindow::getSizeFor (6, linesOf (lines)), juce::Point<int> (400, height)) << lines << " lines";
        // Only layout 6 grows.
        EXPECT_EQ (InfoWindow::getSizeFor (4, linesOf (lines)), juce::Point<int> (300, 130)) << lines << " lines";
    }

    HeldBox held (6, linesOf (20));
    EXPECT_EQ (held.box.getBounds().withZeroOrigin(), Rect (0, 0, 400, 372));
}

TEST_F (PanelTest, InfoWindowLayoutOutsideTheTableIsLimited)
{
    // A layout number below 0 or above 7 is pulled to the nearer end rather than refused, so -3
    // gives 0 and 42 gives 7.
    HeldBox below (-3), above (42);
    EXPECT_EQ (below.box.getLayout(), 0);
    EXPECT_EQ (above.box.getLayout(), 7);
    EXPECT_TRUE (below.box.keyPressed (keyOf (KeyCodes::returnKey)));
    EXPECT_EQ (below.results, std::vector<int> { 0 });
}

TEST_F (PanelTest, InfoWindowASmallerLayoutRemovesTheButtonsOfTheFirst)
{
    HeldBox held (7);
    // Without this check the null parents below could have been null from the start and would
    // prove nothing about the removal.
    ASSERT_EQ (held.box.getButtonC().getParentComponent(), &held.box);

    held.box.setMessage (0, "Again", "Shorter.");
    EXPECT_EQ (held.box.getButtonB().getParentComponent(), nullptr);
    EXPECT_EQ (held.box.getButtonC().getParentComponent(), nullptr);
    EXPECT_EQ (held.box.getButtonA().getButtonText(), "OK");
    EXPECT_EQ (held.box.getTitleLabel().getText(), "Again");
    EXPECT_EQ (held.box.getMessageField().getText(), "Shorter.");
    EXPECT_EQ (held.box.getHeight(), 110);
}

TEST_F (PanelTest, InfoWindowSetPathAsksItsChooserAndKeepsThePathChosen)
{
    struct Row { int layout; juce::String question; int result; };
    // The questions have the form AnsweringPathChooser notes: kind, title and, for files, the
    // patterns. Once a path is chosen the result differs by layout: 3 reports 0 and 6 reports 1.
    const std::vector<Row> rows {
        { 3, "file|Open File...|*.aif;*.aiff;*.caf;*.m4a;*.flac;*.wav;*.ogg;*.mp3", 0 },
        { 6, "folder|Set Transfer Files Directory...", 1 },
    };

    for (const auto& row : rows)
    {
        HeldBox held (row.layout);

        // Cancelled: the box stays open with no path.
        held.box.acceptAction();
        EXPECT_TRUE (held.results.empty());
        EXPECT_TRUE (held.box.getChosenPath().isEmpty());
        EXPECT_EQ (held.box.getParentComponent(), &held.holder);

        held.chooser.answer = "/home/singer/take one.wav";
        held.box.acceptAction();
        // The question appears twice, once for the cancelled try and once for the answered one,
        // while the results hold a single entry because cancelling reports nothing.
        EXPECT_EQ (held.chooser.questions, juce::StringArray (row.question, row.question)) << "layout " << row.layout;
        EXPECT_EQ (held.results, std::vector<int> { row.result });
        EXPECT_EQ (held.box.getChosenPath(), "/home/singer/take one.wav");

        // A new message forgets the path.
        held.box.setMessage (row.layout, "Again", "Again.");
        EXPECT_TRUE (held.box.getChosenPath().isEmpty());
    }
}

TEST_F (PanelTest, InfoWindowWithoutOwnerOrContextStaysWhereItIs)
{
    juce::Component holder;
    int calls = 0;
    // With a null context the box has nothing to leave, even though it does have a parent, so
    // finishing runs the callback and the box stays a child of holder.
    InfoWindow box (nullptr, [&calls] (int, InfoWindow&) { ++calls; }, nullptr, false);
    box.setMessage (0, "Title", "Message");
    holder.addAndMakeVisible (box);

    box.keyPressed (keyOf (KeyCodes::returnKey));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (box.getParentComponent(), &holder);

    // No callback at all is fine too.
    InfoWindow silent (nullptr, nullptr, &holder, false);
    silent.setMessage (4, "Title", "Message");
    holder.addAndMakeVisible (silent);
    silent.keyPressed (keyOf (KeyCodes::escapeKey));
    EXPECT_EQ (silent.getParentComponent(), nullptr);
}

TEST_F (PanelTest, InfoWindowDeletedByItsOwnCallbackIsNotTouchedAfter)
{
    juce::Component holder;
    std::unique_ptr<InfoWindow> box;
    box = std::make_unique<InfoWindow> (nullptr, [&box] (int, InfoWindow&) { box.reset(); }, &holder, false);
    box->setMessage (4, "Title", "Message");
    holder.addAndMakeVisible (*box);

    // The callback empties box while keyPressed() is still running, so the call goes through a
    // copy of the address. Once its callback has returned, the box must not touch its members or
    // leave the context again; raw dangles from then on.
    auto* raw = box.get();
    raw->keyPressed (keyOf (KeyCodes::returnKey));
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (holder.getNumChildComponents(), 0);
}

TEST_F (PanelTest, InfoWindowKeysAreConsumedWhetherHandledOrNot)
{
    // Layout 4 swallows keys it has no use for, so they do not travel on to a parent, and no
    // result comes of them.
    HeldBox held (4);
    EXPECT_TRUE (held.box.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (held.box.keyPressed (keyOf (KeyCodes::leftKey)));
    EXPECT_TRUE (held.results.empty());

    // Layout 6 passes keys on, yet its box still asks for the keyboard focus.
    HeldBox wide (6);
    EXPECT_FALSE (wide.box.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (wide.box.getWantsKeyboardFocus());
}

//==============================================================================
TEST_F (PanelTest, InfoWindowPaintsItsBackgroundTitleStripAndOutline)
{
    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };

    for (const float factor : { 1.0f, 0.5f })
    {
        BrightnessManager::getInstance()->setFactor (factor);
        // The empty message keeps text out of the body, so the pixel at (250, 60), inside the
        // field's area, shows plain background.
        HeldBox held (0, "");
        const auto probe = gui::PixelProbe::ofPainting (held.box);

        EXPECT_EQ (probe.at (0, 0), adjusted (0xff191919)) << "outline at factor " << factor;
        EXPECT_EQ (probe.at (299, 109), adjusted (0xff191919));
        // The title label starts at x = 10, so at x = 3 no glyph of the title can cover the pixel;
        // y = 12 falls in the strip and y = 30 below it.
        EXPECT_EQ (probe.at (3, 12), adjusted (0xff262626)) << "title strip";
        EXPECT_EQ (probe.at (3, 30), adjusted (0xff2a2a2a)) << "body";
        EXPECT_EQ (probe.at (250, 60), adjusted (0xff2a2a2a));
    }

    // One box painted at two factors: the colours have to be adjusted while painting, since a box
    // that kept them from its construction would look the same both times.
    HeldBox held (0);
    BrightnessManager::getInstance()->setFactor (1.0f);
    const auto bright = gui::PixelProbe::ofPainting (held.box).at (3, 30);
    BrightnessManager::getInstance()->setFactor (0.5f);
    const auto dark = gui::PixelProbe::ofPainting (held.box).at (3, 30);
    EXPECT_LT (dark.getBrightness(), bright.getBrightness());
}

TEST_F (PanelTest, InfoWindowThatPaintsItsMessageHasNoFieldForIt)
{
    HeldBox painted (4, "Do you want to save the changes?", true);
    EXPECT_EQ (painted.box.getMessageField().getParentComponent(), nullptr);

    gui::RecordingGraphicsContext context ({ 0, 0, 300, 130 });
    {
        juce::Graphics g (context);
        // Painting the whole component takes in its children, so the recording also holds the
        // title and the buttons' texts; the loop below has to skip those.
        painted.box.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (context.getText().removeCharacters (" ").contains ("Doyouwanttosavethechanges?")) << context.getText();

    // The glyphs sit in the field's area less 10 px at the right, in the adjusted text colour.
    for (const auto& glyph : context.getOperations (gui::RecordingGraphicsContext::Kind::drawGlyph))
    {
        // The title label ends at y = 23 and the field starts at 44; the buttons start at 130 - 34
        // = 96, and 4 px of margin put the lower limit at 92.
        if (glyph.bounds.getY() < 40.0f || glyph.bounds.getY() > 130.0f - 34.0f - 4.0f)
            continue;   // the title and the buttons' texts
        // The left limit is the field's x of 16 less 1 px of tolerance. On the right the field
        // ends at 284, less 10 gives 274, and the same tolerance makes it 275.
        EXPECT_GE (glyph.bounds.getX(), 15.0f);
        EXPECT_LE (glyph.bounds.getRight(), 300.0f - 16.0f - 10.0f + 1.0f);
        EXPECT_EQ (glyph.getColour(), BrightnessManager::adjust (juce::Colour (0xfff0f0f0)));
    }

    // A click where the field would be reaches the box, which does nothing with it.
    gui::TestDesktopWindow window (painted.holder, { 0, 0, 500, 500 });
    window.press ({ 100.0f, 60.0f }, 1000);
    window.release ({ 100.0f, 60.0f }, 1050);
    EXPECT_TRUE (painted.results.empty());

    // With the field shown, the field paints the message, and it ignores clicks.
    HeldBox shown (4, "Do you want to save the changes?");
    EXPECT_EQ (shown.box.getMessageField().getParentComponent(), &shown.box);
    // Both start as true, so the two checks below pass only if the call wrote false into them.
    bool self = true, children = true;
    shown.box.getMessageField().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

} // namespace
} // namespace kaloret
