/*
 * Opens the side bar's popup for preview and auto-cycle ranges in a shown document and checks its
 * values, colours, tooltips and closing. ChooserDocument builds the document for a given host and
 * opens the popup; the tests then click through the window or call the popup's handlers directly.
 * A choice made in the popup is followed to the side bar, which holds the current values, and on
 * to the settings file and the document. The closing time kept by the side bar links the tests
 * too, since it decides whether the popup may open again.
 */
#include "FloatingPopupTestSupport.h"

#include "gui/RecordingGraphicsContext.h"
#include "look/BrightnessManager.h"
#include "panels/PreviewAutoCycleChooser.h"
#include "support/RecordingHostTrack.h"

#include <gtest/gtest.h>

namespace kaloret::controlbartest
{

namespace
{
    /** A shown document of a kind whose side bar opens its real preview popup. */
    struct ChooserDocument
    {
        explicit ChooserDocument (bool standalone = true, HostKind host = HostKind::unknown, bool araTrack = false)
            : shown (DocumentKind { standalone, ! standalone })
        {
            // Host kind and track are set before the side bar is shown, so the popup's columns are
            // judged by the host under test.
            shown.document->hostKind = host;
            if (araTrack)
                shown.document->hostTrack = &hostTrack;
            shown.document->setShowSidebar (true);
            runMessageLoop (20);
        }

        ~ChooserDocument()
        {
            // The document lets go of the track before either is destroyed; shown is declared
            // after hostTrack and so is destroyed first.
            shown.document->hostTrack = nullptr;
        }

        SideBar& bar()   { return shown.document->sideBar; }
        PreviewAutoCycleChooser& chooser()   { return *bar().previewChooser; }
        juce::PropertiesFile& file()   { return *shown.settings.properties; }

        // Opens by a direct call instead of a click, clearing the closing time first, because an
        // opening shortly after a closing is refused.
        void open()
        {
            // A side bar just built counts as a popup just closed.
            bar().previewChooserClosedMs = 0;
            // Scrolled so that the popup below the button is in sight.
            shown.document->sideBarViewport.setViewPosition (0, bar().previewAutoCycleButton.getY() - 200);
            bar().openPreviewAutoCycleChooser();
        }

        bool isOpen()
        {
            return chooser().getParentComponent() == &bar() && chooser().isVisible()
                   && bar().previewAutoCycleButton.getToggleState();
        }

        testsignals::RecordingHostTrack hostTrack;
        ShownDocument shown;
    };
}

TEST (PreviewAutoCycleChooser, OpensBelowItsButtonShowingTheSideBarsValues)
{
    ChooserDocument d;
    d.bar().previewMode = 3;
    d.bar().autoCycleMode = 4;
    d.bar().previewEditingMode = 2;
    d.bar().autoCycleAddFirst = 4;
    d.bar().autoCycleAddSecond = -3;
    d.open();
    ASSERT_TRUE (d.isOpen());

    auto& chooser = d.chooser();
    const auto button = d.bar().previewAutoCycleButton.getBounds();
    EXPECT_EQ (chooser.getX(), button.getX());
    EXPECT_EQ (chooser.getWidth(), button.getWidth());
    EXPECT_EQ (chooser.getHeight(), 115);
    EXPECT_TRUE (chooser.hasKeyboardFocus (true));

    EXPECT_EQ (PreviewAutoCycleChooser::findSelectedOption (chooser.options[0]), 3);
    EXPECT_EQ (PreviewAutoCycleChooser::findSelectedOption (chooser.options[1]), 4);
    EXPECT_EQ (PreviewAutoCycleChooser::findSelectedOption (chooser.options[2]), 2);
    // A positive id counts notes and a negative one picks a time from a list, so 4 is four notes
    // and -3 is 1 second.
    EXPECT_EQ (chooser.firstRangeBox.getSelectedId(), 4);
    EXPECT_EQ (chooser.secondRangeBox.getSelectedId(), -3);
    EXPECT_EQ (chooser.firstRangeBox.getText(), "+/- 4 Notes");
    EXPECT_EQ (chooser.secondRangeBox.getText(), "+/- 1 sec.");

    // Escape closes; the button goes off and the closing time is kept.
    EXPECT_TRUE (chooser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.isOpen());
    EXPECT_FALSE (d.bar().previewAutoCycleButton.getToggleState());
    EXPECT_GT (d.bar().previewChooserClosedMs, 0);
    EXPECT_FALSE (chooser.keyPressed (juce::KeyPress ('a')));
}

TEST (PreviewAutoCycleChooser, TheClickOnItsButtonThatClosesItDoesNotReopenIt)
{
    ChooserDocument d;
    // The steps of open() are repeated here because this test has to open the popup by a real
    // click on the button.
    d.bar().previewChooserClosedMs = 0;
    d.shown.document->sideBarViewport.setViewPosition (0, d.bar().previewAutoCycleButton.getY() - 200);
    d.shown.click (d.bar().previewAutoCycleButton);
    ASSERT_TRUE (d.isOpen());

    // The press closes it as one inside the document; the click that follows is refused.
    d.shown.click (d.bar().previewAutoCycleButton);
    // The closing time is not reset between the two clicks, and it is what lets the side bar
    // refuse the second.
    EXPECT_FALSE (d.isOpen());
    EXPECT_FALSE (d.bar().previewAutoCycleButton.getToggleState());
}

TEST (PreviewAutoCycleChooser, TheHoveredOptionLightsItsColumnHeadingAndItsRow)
{
    ChooserDocument d;
    d.open();
    auto& chooser = d.chooser();
    // Paints the popup into a recorder and keeps the areas filled in the hover colour, in drawing
    // order: the column heading first, then the row.
    const auto hoverFills = [&chooser] {
        gui::RecordingGraphicsContext context (chooser.getLocalBounds());
        juce::Graphics g (context);
        chooser.paint (g);
        std::vector<juce::Rectangle<float>> areas;
        for (const auto& fill : context.getFills())
            if (fill.getColour() == BrightnessManager::adjust (juce::Colour (0xff4b4b4b)))
                areas.push_back (fill.bounds);
        return areas;
    };
    EXPECT_TRUE (hoverFills().empty());

    // Row 1 holds the first range box: its light reaches to 6.5 px before the right edge.
    chooser.options[1][1].onHoverChanged (&chooser.options[1][1]);
    auto areas = hoverFills();
    ASSERT_EQ (areas.size(), 2u);
    // A heading's light starts at 5 + 20 * column: 25 for column 1 here, 5 for column 0 below.
    EXPECT_EQ (areas[0], juce::Rectangle<float> (25.0f, 4.0f, 20.0f, 19.0f));
    EXPECT_EQ (areas[1], juce::Rectangle<float> (64.0f, 41.0f, (float) chooser.getWidth() - 6.5f - 64.0f, 18.0f));

    // Row 3 ("Beats") lights only its label.
    chooser.options[0][3].onHoverChanged (&chooser.options[0][3]);
    areas = hoverFills();
    ASSERT_EQ (areas.size(), 2u);
    EXPECT_EQ (areas[0].getX(), 5.0f);
    EXPECT_EQ (areas[1].getRight(), (float) chooser.rowLabels[3].getRight());

    // A null option means that none is hovered any more, and both lights go out.
    chooser.options[0][3].onHoverChanged (nullptr);
    EXPECT_TRUE (hoverFills().empty());
}

TEST (PreviewAutoCycleChooser, EachHostGetsTheColumnsItCanUse)
{
    struct Case
    {
        const char* name;
        bool standalone;
        HostKind host;
        bool araTrack;
        bool preview, autoCycle;
        const char* previewTooltip;
        const char* autoCycleTooltip;
    };

    // Auto-cycle needs the standalone program or a host track. Preview also works in a plug-in
    // without a track, unless the host is GarageBand or Logic; in Logic the track brings both
    // back.
    const Case cases[] = {
        { "standalone", true, HostKind::unknown, false, true, true, "Set Preview-Sound Range", "Set Auto-Cycle Range" },
        { "plug-in without ARA", false, HostKind::reaper, false, true, false, "Set Preview-Sound Range",
          "Auto-Cycle not available without ARA" },
        { "ARA", false, HostKind::reaper, true, true, true, "Set Preview-Sound Range", "Set Auto-Cycle Range" },
        { "GarageBand", false, HostKind::garageBand, false, false, false, "Not available in GarageBand",
          "Auto-Cycle not available without ARA" },
        { "Logic without ARA", false, HostKind::logic, false, false, false, "Not available in Logic Pro without ARA",
          "Auto-Cycle not available without ARA" },
        { "Logic with ARA", false, HostKind::logic, true, true, true, "Set Preview-Sound Range", "Set Auto-Cycle Range" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChooserDocument d (c.standalone, c.host, c.araTrack);
        // With editing sound off the third column would be disabled whatever the host, and the
        // check of the host's effect on it would mean nothing.
        d.bar().previewEditingSound = true;
        d.open();
        auto& chooser = d.chooser();

        for (int row = 0; row < 5; ++row)
        {
            auto& preview = chooser.options[0][(size_t) row];
            auto& cycle = chooser.options[1][(size_t) row];
            auto& editing = chooser.options[2][(size_t) row];
            EXPECT_EQ (preview.isEnabled(), c.preview);
            EXPECT_EQ (cycle.isEnabled(), c.autoCycle);
            EXPECT_EQ (editing.isEnabled(), c.preview);
            EXPECT_EQ (preview.getTooltip(), c.previewTooltip);
            EXPECT_EQ (cycle.getTooltip(), c.autoCycleTooltip);
            // Reasons show even while tooltips are off.
            EXPECT_EQ (preview.getComponentID() == "alwaysToolTip", ! c.preview);
            EXPECT_EQ (cycle.getComponentID() == "alwaysToolTip", ! c.autoCycle);
        }

        EXPECT_EQ (chooser.editingSoundToggle.isEnabled(), c.preview);
        EXPECT_EQ (chooser.editingSoundToggle.getTooltip(),
                   c.preview ? juce::String ("Preview Sound While Editing") : juce::String (c.previewTooltip));
        // Gives "Preview Sound (Not available in GarageBand)" for that host and the bare name
        // where preview can be used.
        const juce::String suffix = c.preview ? "" : juce::String (" (") + c.previewTooltip + ")";
        EXPECT_EQ (chooser.pictures[0].getTooltip(), "Preview Sound" + suffix);
        EXPECT_EQ (chooser.pictures[2].getTooltip(), "Editing Sound" + suffix);
        EXPECT_EQ (chooser.pictures[1].getTooltip(),
                   c.autoCycle ? juce::String ("Auto-Cycle") : juce::String ("Auto-Cycle (Not available without ARA)"));
        EXPECT_EQ (chooser.pictures[1].isEnabled(), c.autoCycle);
    }
}

TEST (PreviewAutoCycleChooser, EditingSoundEnablesTheThirdColumnAndGreysItsSymbol)
{
    ChooserDocument d;
    d.open();
    auto& chooser = d.chooser();
    // The test is about the change from off to on, so it stops here if a new document does not
    // start with editing sound off.
    ASSERT_FALSE (chooser.editingSoundToggle.getToggleState());
    EXPECT_FALSE (chooser.options[2][0].isEnabled());

    const auto arrowsColour = [&chooser] {
        gui::RecordingGraphicsContext context (chooser.getLocalBounds());
        juce::Graphics g (context);
        chooser.paint (g);
        // The four arrows are the last fill, around (54, 13.5).
        const auto fills = context.getFills();
        return fills.back().getColour();
    };
    EXPECT_EQ (arrowsColour(), juce::Colour (0xff6e6e6e));

    // The click goes through the window but lies inside the popup, so it must not count as one
    // that closes it. The choice reaches the side bar, the settings file and the track panel at
    // once.
    d.shown.click (chooser.editingSoundToggle);
    EXPECT_TRUE (d.isOpen());
    EXPECT_TRUE (d.bar().previewEditingSound);
    EXPECT_TRUE (d.file().getBoolValue ("PreviewEditingSound"));
    EXPECT_TRUE (d.shown.document->trackPanel.previewEditingSound);
    for (auto& option : chooser.options[2])
        EXPECT_TRUE (option.isEnabled());
    EXPECT_EQ (arrowsColour(), juce::Colour (0xfff0f0f0));

    // The editing-sound key flips it from outside: the open popup follows.
    d.bar().togglePreviewEditingSound();
    EXPECT_FALSE (chooser.editingSoundToggle.getToggleState());
    EXPECT_FALSE (chooser.options[2][0].isEnabled());
}

TEST (PreviewAutoCycleChooser, ClicksStoreTheirChoicesAtOnce)
{
    ChooserDocument d;
    // The options of the third column are enabled only while this is on; the click on
    // options[2][3] below relies on it.
    d.bar().previewEditingSound = true;
    d.open();
    auto& chooser = d.chooser();

    d.shown.click (chooser.options[0][4]);
    EXPECT_EQ (d.bar().previewMode, 4);
    EXPECT_EQ (d.file().getIntValue ("PreviewMode"), 4);
    EXPECT_EQ (d.shown.document->previewRangeSettings.previewMode, 4);

    d.shown.click (chooser.options[1][2]);
    EXPECT_EQ (d.bar().autoCycleMode, 2);
    EXPECT_EQ (d.file().getIntValue ("AutoCycleMode"), 2);

    d.shown.click (chooser.options[2][3]);
    EXPECT_EQ (d.bar().previewEditingMode, 3);
    EXPECT_EQ (d.file().getIntValue ("PreviewEditingMode"), 3);

    // A second click on the option that is on leaves it on.
    d.shown.click (chooser.options[0][4]);
    // The options act like radio buttons: a click can turn one on, but the one that is on cannot
    // be clicked off.
    EXPECT_TRUE (chooser.options[0][4].getToggleState());
    EXPECT_EQ (PreviewAutoCycleChooser::findSelectedOption (chooser.options[0]), 4);
    EXPECT_TRUE (d.isOpen());
}

TEST (PreviewAutoCycleChooser, ThreeSecondsInTheSecondBoxStoreOneAndMinusFive)
{
    ChooserDocument d;
    d.open();
    auto& chooser = d.chooser();

    // The id is listed with the text because the id is what gets stored: 1 to 5 for notes, -1 to
    // -5 for times of rising length.
    juce::StringArray items;
    for (int i = 0; i < chooser.secondRangeBox.getNumItems(); ++i)
        items.add (juce::String (chooser.secondRangeBox.getItemId (i)) + " " + chooser.secondRangeBox.getItemText (i));
    EXPECT_EQ (items, juce::StringArray ({ "1 +/- 1 Note", "2 +/- 2 Notes", "3 +/- 3 Notes", "4 +/- 4 Notes",
                                           "5 +/- 5 Notes", "-1 +/- 0.25 sec.", "-2 +/- 0.5 sec.", "-3 +/- 1 sec.",
                                           "-4 +/- 2 sec.", "-5 +/- 3 sec." }));

    // The last of the ten items is 3 sec. with id -5. The synchronous notification stores the
    // choice before the call returns, so the checks need no message loop.
    chooser.secondRangeBox.setSelectedItemIndex (chooser.secondRangeBox.getNumItems() - 1, juce::sendNotificationSync);
    EXPECT_EQ (d.file().getValue ("PreviewAutoCycleAdd"), "1,-5");
    EXPECT_EQ (d.bar().autoCycleAddSecond, -5);
    EXPECT_EQ (d.shown.document->previewRangeSettings.secondCount, -5);

    // Read back, 0 counts as 1.
    d.bar().setPreviewAutoCycleRanges (0, -1, true, true);
    EXPECT_EQ (d.file().getValue ("PreviewAutoCycleAdd"), "1,-1");
    EXPECT_EQ (chooser.secondRangeBox.getSelectedId(), -1);
}

TEST (PreviewAutoCycleChooser, ANoteClickClosesItARangeBoxListClickDoesNot)
{
    ChooserDocument d;
    addClipWithNote (d.shown);
    d.open();
    auto& chooser = d.chooser();

    // The range box's list is a window of its own, outside every document.
    chooser.firstRangeBox.showPopup();
    // The list is found as a showing desktop component other than the document's window. The
    // ASSERTs stop the test if there is none, since the lines below use its peer.
    juce::Component* list = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != d.shown.window.get() && c->isShowing())
            list = c;
    ASSERT_NE (list, nullptr);
    ASSERT_NE (list->getPeer(), nullptr);
    d.shown.now += 1000;
    const auto inList = list->getLocalBounds().getCentre().toFloat();
    // The press goes in through the list's own peer, as real input does. The popup has to tell it
    // from a press inside the document, which would close it.
    list->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, inList,
                                       juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, d.shown.now);
    EXPECT_TRUE (d.isOpen());
    // The empty modifiers make this the release, and the point outside the list has no item under
    // it to choose.
    list->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, { -50.0f, -50.0f }, {},
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, d.shown.now + 50);
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu finishes through the message loop, so the popup is checked again after the
    // dismissal has been delivered.
    runMessageLoop (30);
    EXPECT_TRUE (d.isOpen());

    clickFirstNote (d.shown);
    EXPECT_FALSE (d.isOpen());
    EXPECT_FALSE (d.bar().previewAutoCycleButton.getToggleState());
}

TEST (PreviewAutoCycleChooser, DestroyedWhileOpenItLeavesTheDesktopsListeners)
{
    ChooserDocument d;
    // This chooser is made here and not by the side bar, so the test decides when it is destroyed:
    // while still open, without a closing first.
    auto chooser = std::make_unique<PreviewAutoCycleChooser> (d.bar(), *d.shown.document);
    chooser->showBelow (d.bar().previewAutoCycleButton);
    chooser.reset();

    // A press after it went must reach no listener that is gone.
    d.shown.click (d.shown.document->controlBar.noteViewButton);
    // The button coming on shows that the click was delivered in full after the chooser was gone.
    EXPECT_TRUE (d.shown.document->controlBar.noteViewButton.getToggleState());
}

} // namespace kaloret::controlbartest
