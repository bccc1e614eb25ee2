/*
 * Tests the audio export dialog: the choices it offers and remembers, how it opens and closes over
 * a document, and how it is laid out and painted. Most tests build a dialog on a fresh document
 * and a settings file of their own, so stored choices cannot leak between tests. Within a test, a
 * dialog reads those settings when it is built and writes them when an export starts, so making
 * another one shows what was kept. One test uses the document's own dialog, reached through its
 * menu command.
 */
#include "PanelTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "gui/TemporarySettings.h"
#include "panels/ExportDialog.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace paneltest;
using Rect = juce::Rectangle<int>;

// The texts come in list order, so comparing the result with an expected array checks the order of
// the items as well as their names.
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

/** A document with a dialog of its own on a settings file of its own. */
class ExportDialogTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        document = makeDocument();
        document->setSize (1000, 700);
    }

    void TearDown() override
    {
        // The dialog was built on a reference to the document, so it goes first.
        dialog.reset();
        document.reset();
        PanelTest::TearDown();
    }

    ExportDialog& makeDialog()
    {
        // The old dialog is destroyed before its successor is built, so two never share the
        // document and the settings. A reference returned by an earlier call is invalid from here
        // on.
        dialog.reset();
        dialog = std::make_unique<ExportDialog> (*document, settings.properties.get());
        return *dialog;
    }

    void choose (ExportDialog& d, int formatId, const juce::String& resolution, const juce::String& rate)
    {
        // The format goes first and notifies at once, because its handler refills the resolution
        // list in which the loop below looks for its text.
        d.getFormatBox().setSelectedId (formatId, juce::sendNotificationSync);
        for (auto [box, text] : { std::pair { &d.getResolutionBox(), resolution }, std::pair { &d.getSampleRateBox(), rate } })
        {
            const auto index = itemTexts (*box).indexOf (text);
            // A fatal failure in here leaves this helper only; the calling test goes on with the
            // choices made so far.
            ASSERT_GE (index, 0) << text;
            box->setSelectedItemIndex (index, juce::dontSendNotification);
        }
    }

    gui::TemporarySettings settings;
    std::unique_ptr<MainComponent> document;
    std::unique_ptr<ExportDialog> dialog;
};

//==============================================================================
TEST_F (ExportDialogTest, TheFirstDialogOffersAiffSixteenBitFortyFourKilohertzMono)
{
    auto& d = makeDialog();
    EXPECT_EQ (d.getFormatBox().getText(), "Aiff");
    EXPECT_EQ (d.getResolutionBox().getText(), "16 Bit");
    EXPECT_EQ (d.getSampleRateBox().getText(), "44.100 kHz");
    EXPECT_EQ (d.getChannelBox().getText(), "1 (Mono)");
    // The getters return plain numbers for the texts above: "16 Bit" gives 16 and "44.100 kHz"
    // gives 44100.
    EXPECT_EQ (d.getChosenBitDepth(), 16);
    EXPECT_EQ (d.getChosenSampleRate(), 44100);

    EXPECT_EQ (itemTexts (d.getFormatBox()), juce::StringArray ({ "Aiff", "Wav", "Flac" }));
    EXPECT_EQ (itemTexts (d.getChannelBox()), juce::StringArray ({ "1 (Mono)", "2 (Stereo)" }));
    EXPECT_EQ (itemTexts (d.getSampleRateBox()),
               juce::StringArray ({ "22.050 kHz", "44.100 kHz", "48.000 kHz", "88.200 kHz", "96.000 kHz", "192.000 kHz" }));

    // Each format lists what it writes.
    const struct { int id; juce::StringArray resolutions; } formats[] = {
        { 1, { "8 Bit", "16 Bit", "24 Bit" } },
        { 2, { "8 Bit", "16 Bit", "24 Bit", "32 Bit (Float)" } },
        { 3, { "16 Bit", "24 Bit" } },
    };
    for (const auto& format : formats)
    {
        // Synchronous, so the resolution list already belongs to the new format when the next line
        // reads it.
        d.getFormatBox().setSelectedId (format.id, juce::sendNotificationSync);
        EXPECT_EQ (itemTexts (d.getResolutionBox()), format.resolutions) << format.id;
        EXPECT_EQ (d.getSampleRateBox().getNumItems(), 6);
    }
}

TEST_F (ExportDialogTest, ASwitchOfFormatKeepsWhatTheNewFormatHasElseTakesTheSecondItem)
{
    // Formats 1, 2 and 3 are Aiff, Wav and Flac. Aiff has no 32 bit, so that case falls to its
    // second item, 16 Bit; Flac has no 8 bit, and its second item is 24 Bit. The six rates are
    // common to the three formats, so the rate stays as it was.
    const struct
    {
        int fromFormat;
        const char* resolution;
        const char* rate;
        int toFormat;
        const char* expectedResolution;
        const char* expectedRate;
    } cases[] = {
        { 2, "24 Bit", "44.100 kHz", 3, "24 Bit", "44.100 kHz" },
        { 2, "32 Bit (Float)", "96.000 kHz", 1, "16 Bit", "96.000 kHz" },
        { 2, "8 Bit", "22.050 kHz", 3, "24 Bit", "22.050 kHz" }, // Flac's second item
        { 3, "16 Bit", "192.000 kHz", 2, "16 Bit", "192.000 kHz" },
        { 1, "8 Bit", "48.000 kHz", 2, "8 Bit", "48.000 kHz" },
    };

    auto& d = makeDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fromFormat) + " " + c.resolution + " -> " + juce::String (c.toFormat));
        // Sets format, resolution and rate anew, so a case does not depend on what the one before
        // it left in the dialog.
        choose (d, c.fromFormat, c.resolution, c.rate);
        d.getFormatBox().setSelectedId (c.toFormat, juce::sendNotificationSync);
        EXPECT_EQ (d.getResolutionBox().getText(), c.expectedResolution);
        EXPECT_EQ (d.getSampleRateBox().getText(), c.expectedRate);
    }
}

TEST_F (ExportDialogTest, TheLastExportsChoicesComeBackAndDamagedOnesAreIgnored)
{
    auto& first = makeDialog();
    choose (first, 2, "24 Bit", "96.000 kHz");
    first.startExport(); // no clip: nothing is exported, the choices are kept

    auto* stored = settings.properties.get();
    // The settings hold positions counted from 0, not item ids: Wav has id 2 but is stored as 1,
    // 24 Bit is the third resolution and 96 kHz the fifth rate. The fallback of -9 is no valid
    // position, so a missing entry cannot pass for a stored one.
    EXPECT_EQ (stored->getIntValue ("LastExportFormat", -9), 1);
    EXPECT_EQ (stored->getIntValue ("LastExportResolution", -9), 2);
    EXPECT_EQ (stored->getIntValue ("LastExportSampleRate", -9), 4);

    auto& second = makeDialog();
    EXPECT_EQ (second.getFormatBox().getText(), "Wav");
    EXPECT_EQ (second.getResolutionBox().getText(), "24 Bit");
    EXPECT_EQ (second.getSampleRateBox().getText(), "96.000 kHz");

    // Indexes no item has leave the built-in choice in place of an empty box.
    stored->setValue ("LastExportFormat", 7);
    stored->setValue ("LastExportResolution", -3);
    stored->setValue ("LastExportSampleRate", 600);
    // The three values are read while this dialog is built. One is too high, one negative and one
    // far too high, and each box falls back by itself to its built-in choice.
    auto& damaged = makeDialog();
    EXPECT_EQ (damaged.getFormatBox().getText(), "Aiff");
    EXPECT_EQ (damaged.getResolutionBox().getText(), "16 Bit");
    EXPECT_EQ (damaged.getSampleRateBox().getText(), "44.100 kHz");
}

//==============================================================================
TEST_F (ExportDialogTest, OpeningFollowsTheDocumentsOptions)
{
    auto& d = makeDialog();
    auto& background = d.getIncludeBackgroundToggle();
    auto& cycle = d.getCycleAreaOnlyToggle();

    // Without a background track the toggle is off and disabled, however it was left.
    ASSERT_FALSE (document->hasBackgroundTrack());
    // Both toggles are switched on by hand before opening, so the checks after open() show that
    // opening clears them and not merely that they were off already.
    background.setToggleState (true, juce::dontSendNotification);
    // A negative start stands for no cycle.
    document->cycleStart = -1.0f;
    cycle.setToggleState (true, juce::dontSendNotification);
    d.open();
    EXPECT_FALSE (background.isEnabled());
    EXPECT_FALSE (background.getToggleState());
    EXPECT_FALSE (ExportDialog::counts (background));
    EXPECT_FALSE (cycle.isEnabled());
    EXPECT_FALSE (cycle.getToggleState());
    // A document without a take keeps the box on its first choice.
    EXPECT_EQ (d.getChannelBox().getText(), "1 (Mono)");
    d.close();

    // A cycle from 0 s on makes the cycle toggle available again.
    document->cycleStart = 0.0f;
    document->cycleEnd = 2.0f;
    d.open();
    EXPECT_TRUE (cycle.isEnabled());
    // The earlier opening cleared the toggle, and becoming available does not switch it on again;
    // that is left to the user.
    EXPECT_FALSE (cycle.getToggleState());
    cycle.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (ExportDialog::counts (cycle));
    d.close();
}

TEST_F (ExportDialogTest, AClickOutsideKeepsItOpenWhileEscapeCancelAndReturnClose)
{
    auto& d = makeDialog();
    d.open();
    ASSERT_TRUE (d.isOpen());
    EXPECT_TRUE (document->overlayOpen);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent (0), &d);

    d.inputAttemptWhenModal();
    // Gives a close that was only posted the time to arrive, so that "still open" means something.
    runMessageLoop (20);
    EXPECT_TRUE (d.isOpen()) << "a click outside does nothing";
    EXPECT_TRUE (document->overlayOpen);

    // Four ways to leave the dialog share one sequence of open, act and check. Return and Export
    // start an export, which has nothing to write because the document has no clip, and the dialog
    // closes all the same.
    const struct { const char* name; std::function<void (ExportDialog&)> act; } ways[] = {
        { "Escape", [] (ExportDialog& p) { EXPECT_TRUE (p.keyPressed (keyOf (KeyCodes::escapeKey))); } },
        { "Cancel", [] (ExportDialog& p) { p.getCancelButton().triggerClick(); } },
        { "Return", [] (ExportDialog& p) { EXPECT_TRUE (p.keyPressed (keyOf (KeyCodes::returnKey, 1))); } },
        { "Export", [] (ExportDialog& p) { p.getExportButton().triggerClick(); } },
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        d.open();
        ASSERT_TRUE (d.isOpen());
        way.act (d);
        // triggerClick() delivers its click through the message queue, so the button cases have no
        // effect until the loop has run.
        runMessageLoop (20);
        EXPECT_FALSE (d.isOpen());
        EXPECT_FALSE (document->overlayOpen);
    }

    // Other keys are not the dialog's.
    d.open();
    EXPECT_FALSE (d.keyPressed (keyOf ('A')));
    d.close();
}

TEST_F (ExportDialogTest, TheDocumentsDialogIsItsAudioExportCommand)
{
    // Both are checked fatally, since the lines below call the hook and dereference the dialog.
    ASSERT_NE (document->exportDialog, nullptr);
    ASSERT_TRUE (document->menuCommandHooks.showExportDialog != nullptr);

    document->menuCommandHooks.showExportDialog();
    auto& d = *document->exportDialog;
    ASSERT_TRUE (d.isOpen());
    // Centred in the 1000 x 700 document: (1000 - 300) / 2 = 350 and (700 - 250) / 2 = 225.
    EXPECT_EQ (d.getBounds(), Rect (350, 225, 300, 250));

    // Opening again while it is in front changes nothing; a resize only centres it again.
    document->showExportDialog();
    // The last child is drawn on top, so this index means the dialog is still in front.
    EXPECT_EQ (document->getIndexOfChildComponent (&d), document->getNumChildComponents() - 1);
    document->setSize (800, 500);
    EXPECT_EQ (d.getBounds(), Rect (250, 125, 300, 250));
    d.close();
}

//==============================================================================
TEST_F (ExportDialogTest, LaysOutItsRowsAndPaintsItsBox)
{
    auto& d = makeDialog();
    // Each row holds the label's bounds and then the box's. Rows start 32 px apart, from y 36 to y
    // 132.
    const Rect rows[][2] = {
        { { 10, 36, 100, 20 }, { 150, 36, 140, 20 } },
        { { 10, 68, 100, 20 }, { 150, 68, 140, 20 } },
        { { 10, 100, 100, 20 }, { 150, 100, 140, 20 } },
        { { 10, 132, 100, 20 }, { 150, 132, 140, 20 } },
    };
    // The order follows the rows on screen, sample rate above resolution, and the label texts
    // further down rely on the same order.
    juce::ComboBox* boxes[] = { &d.getFormatBox(), &d.getSampleRateBox(), &d.getResolutionBox(), &d.getChannelBox() };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (boxes[i]->getBounds(), rows[i][1]) << i;
        juce::Label* label = nullptr;
        // The label is picked out by its exact bounds, so a misplaced one is reported as missing
        // before its text is compared.
        for (auto* child : d.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child); l != nullptr && l->getBounds() == rows[i][0])
                label = l;
        ASSERT_NE (label, nullptr) << i;
        EXPECT_EQ (label->getText(), juce::StringArray ({ "Format", "Samplerate", "Resolution", "Output Channels" })[i]);
    }
    EXPECT_EQ (d.getIncludeBackgroundToggle().getBounds(), Rect (10, 168, 240, 18));
    EXPECT_EQ (d.getCycleAreaOnlyToggle().getBounds(), Rect (10, 194, 240, 18));
    EXPECT_EQ (d.getExportButton().getBounds(), Rect (230, 220, 60, 20));
    EXPECT_EQ (d.getCancelButton().getBounds(), Rect (160, 220, 60, 20));
    EXPECT_EQ (d.getIncludeBackgroundToggle().getButtonText(), "Include Background Track");
    EXPECT_EQ (d.getCycleAreaOnlyToggle().getButtonText(), "Export Cycle Area Only");
    EXPECT_EQ (d.getExportButton().getButtonText(), "Export");
    EXPECT_EQ (d.getCancelButton().getButtonText(), "Cancel");

    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };
    for (const float factor : { 1.0f, 0.6f })
    {
        // The expected colours are worked out after this call, so they follow the factor. A colour
        // painted without adjustment would fail in the 0.6 round.
        BrightnessManager::getInstance()->setFactor (factor);
        const auto probe = gui::PixelProbe::ofPainting (d);
        EXPECT_EQ (probe.at (0, 0), adjusted (0xff1e1e1e)) << "outline at factor " << factor;
        // The last pixel of a 300 x 250 box, so the outline has to reach the far corner too.
        EXPECT_EQ (probe.at (299, 249), adjusted (0xff1e1e1e));
        EXPECT_EQ (probe.at (5, 12), adjusted (0xff2a2a2a)) << "title band";
        EXPECT_EQ (probe.at (5, 30), adjusted (0xff2e2e2e)) << "background";
        EXPECT_EQ (probe.at (150, 160), adjusted (0xff2e2e2e));
    }

    // The title sits centred in its band.
    using Recording = gui::RecordingGraphicsContext;
    // Records drawing operations in place of pixels, which lets the test read the title's
    // characters and their positions.
    Recording context (d.getLocalBounds());
    {
        juce::Graphics g (context);
        d.paint (g);
    }
    juce::String title;
    juce::Rectangle<float> titleArea;
    for (const auto& glyph : context.getOperations (Recording::Kind::drawGlyph))
    {
        title << juce::String::charToString (glyph.character);
        // The first glyph becomes the area itself, so the empty rectangle at the origin has no say
        // in where the title is found.
        titleArea = titleArea.isEmpty() ? glyph.bounds : titleArea.getUnion (glyph.bounds);
    }
    // Spaces are taken out, so the check does not depend on whether the gap between the words is
    // drawn as a glyph.
    EXPECT_EQ (title.removeCharacters (" "), "AudioExport");
    EXPECT_NEAR (titleArea.getCentreX(), 150.0f, 3.0f);
    EXPECT_NEAR (titleArea.getCentreY(), 12.0f, 3.0f);
}

} // namespace
} // namespace kaloret
