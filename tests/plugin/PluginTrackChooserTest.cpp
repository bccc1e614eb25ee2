// The track chooser over a real plug-in editor: its order and keys in each sorting, its
// layout, hover previews and clicks, the switcher note, dragging rows, the rows' painting and
// the menus; and what happens when a track or the editor goes while it is shown.

#include "PluginFixture.h"

#include "commands/ShortcutsPanel.h"
#include "engine/document/TrackChooserRegistry.h"
#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "look/BrightnessManager.h"
#include "panels/TrackChooser.h"
#include "panels/TrackChooserConstants.h"
#include "platform/KeyCodes.h"
#include "plugin/PluginEditor.h"
#include "plugin/TrackProperties.h"
#include "view/MainComponent.h"
#include "view/RulerMath.h"
#include "view/SyntheticMouse.h"
#include "view/ViewTestSupport.h"

#include <algorithm>

namespace kaloret
{
namespace
{

using test::PluginFixture;
namespace tc = trackchooserconstants;

/** Mouse events sent through the editor's window, as the window system delivers them, each
    at the time the test gives it; the chooser's modal state sees them as a user's. */
struct WindowMouse
{
    WindowMouse (juce::Component& windowContent) : top (windowContent) {}

    juce::Point<float> at (juce::Component& component, juce::Point<float> local) const
    {
        // The peer takes positions relative to the component it shows, so a point inside a nested
        // component is converted to the window's coordinates first.
        return top.getLocalPoint (&component, local);
    }

    // The event carries only a position and whether the left button is down. JUCE works out press,
    // drag and release from the change since the previous event, so the order of calls gives an
    // event its meaning.
    void send (juce::Component& component, juce::Point<float> local, bool down, juce::int64 timeMs) const
    {
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        top.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at (component, local), mods,
                                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                         timeMs);
    }

    // Move and release send the same thing, as do press and drag; the names only tell the reader
    // which change of button state is expected at that point.
    void move (juce::Component& c, juce::Point<float> p, juce::int64 t) const      { send (c, p, false, t); }
    void press (juce::Component& c, juce::Point<float> p, juce::int64 t) const     { send (c, p, true, t); }
    void drag (juce::Component& c, juce::Point<float> p, juce::int64 t) const      { send (c, p, true, t); }
    void release (juce::Component& c, juce::Point<float> p, juce::int64 t) const   { send (c, p, false, t); }

    // The move comes first so that the component under the pointer is entered before the button
    // goes down. Times are t, t + 10 and t + 60, so the next click needs a later t than that.
    void click (juce::Component& c, juce::Point<float> p, juce::int64 t) const
    {
        move (c, p, t);
        press (c, p, t + 10);
        release (c, p, t + 60);
    }

    juce::Component& top;
};

class PluginTrackChooser : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE (transferFolder.createDirectory());
        // The clock is set for the class, not for one chooser, and points into this fixture. It is
        // in place before a test makes its first track, so the times the chooser takes come from
        // the test.
        TrackChooser::setClockForTesting (&clock);
    }

    // What depends on something goes before it: menus, then the editor, then the processors whose
    // documents it shows. The clock is taken away only after them, as they may still read it on
    // the way out, and before the fixture that owns it is destroyed.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // A test may already have closed the editor itself, which leaves this null.
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
        processors.clear();
        TrackChooser::setClockForTesting (nullptr);
        transferFolder.deleteRecursively();
        PluginFixture::TearDown();
    }

    /** One instance per host index, in that order, all in one project, named "Track A",
        "Track B" ... and coloured when a colour is given: the host tells each its track once
        the instance runs. */
    void makeTracks (const std::vector<int>& hostIndices, juce::uint32 colour = 0xff3070c0)
    {
        for (size_t i = 0; i < hostIndices.size(); ++i)
        {
            auto processor = makeProcessor();
            // The session is started before its document is reached and before the track's
            // properties arrive.
            processor->ensureSession();
            processor->getEditingInstance()->document.transferDirectory = transferFolder.getFullPathName();

            TrackProperties track;
            // The letter comes from the number of processors so far, not from i, so a second call
            // goes on where the first stopped: one track and then another are "Track A" and "Track
            // B".
            track.name = juce::String ("Track ") + (char) ('A' + processors.size());
            track.colour = colour;
            // The host's index is independent of the order of creation: with { 2, 0, 1 } "Track A"
            // is made first but stands third in the host.
            track.index = hostIndices[i];
            processor->updateTrackProperties (track);
            processors.push_back (std::move (processor));
        }
    }

    // The null project is the one the fixture's plug-in instances share. The result of the lookup
    // is dereferenced, so the tracks have to be made first.
    TrackChooserModel& model() const   { return *TrackChooserRegistry::find (nullptr); }

    TrackChooser& chooser() const
    {
        auto* view = dynamic_cast<TrackChooser*> (model().getView());
        EXPECT_NE (view, nullptr);
        return *view;
    }

    // The index is the order of creation, whatever the chooser's sorting. Erasing a processor
    // moves the later ones down, so a document(i) taken before and after may differ.
    MainComponent& document (size_t i) const   { return processors[i]->getEditingInstance()->document; }

    /** The first instance's editor, on screen at that size, with the keyboard focus. */
    PluginEditor& openEditor (int width = 1000, int height = 700)
    {
        // The new editor is created before reset lets an old one go. A test that opens a second
        // one therefore closes the first beforehand, so that two never exist for one processor.
        editor.reset (dynamic_cast<PluginEditor*> (processors.front()->createEditor()));
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->setSize (width, height);
        editor->grabKeyboardFocus();
        // The mouse holds a reference to the editor's window, so it is made anew with each editor.
        mouse = std::make_unique<WindowMouse> (*editor);
        return *editor;
    }

    /** Dismisses the open menus and waits until their windows have left the desktop, so
        that a later click reaches what lies under them. */
    static void closeMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        const auto menuShown = []
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (desktop.getComponent (i)->getName() == "menu")
                    return true;
            return false;
        };
        // The menu's result comes through the message loop, its window may go later.
        runMessageLoop (50);
        // At most 500 further rounds of 10 ms are run. If a menu is still there after that, the
        // function returns all the same and the test's own checks have to notice.
        for (int waited = 0; waited < 5000 && menuShown(); waited += 10)
            runMessageLoop (10);
    }

    /** A click on the canvas's "Track Switcher" button. */
    void openWithButton()
    {
        auto& button = editor->getCurrentDocument()->trackPanel.trackChooserButton;
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on from its
        // next line.
        ASSERT_TRUE (button.isShowing());
        mouse->click (button, { 11.0f, 11.0f }, nextTime());
        ASSERT_EQ (chooser().getEditor(), editor.get());
    }

    bool pressKey (const juce::KeyPress& key)
    {
        // Going through the peer lets JUCE offer the key to the focused and modal components as it
        // would a real one. The result tells whether one of them used it, which several tests
        // check.
        return editor->getPeer()->handleKeyPress (key);
    }

    std::vector<MainComponent*> sorted() const   { return chooser().getSortedDocuments (false); }

    // Rows are looked up by document, so row (i) is the row of track i wherever the sorting has
    // put it.
    TrackChooserTrackComponent& row (size_t i) const { return *chooser().findRow (document (i)); }

    /** Over the middle of a row's overview, a little further right each time, since the
        window passes on only moves that move. */
    void hover (size_t i, juce::int64 timeMs)
    {
        auto& overview = row (i).overview;
        hoverOffset += 2.0f;
        mouse->move (overview, { overview.getWidth() * 0.5f + hoverOffset, overview.getHeight() * 0.5f }, timeMs);
    }

    float hoverOffset = 0.0f;

    // Steps of 500 ms keep two clicks in a row from being taken for a double click at JUCE's
    // default setting.
    juce::int64 nextTime()   { return time += 500; }

    juce::PropertiesFile& settings() const   { return GlobalPropertiesFile::getInstance()->getProperties(); }

    // Two times run side by side. This clock gives the chooser the age of its last choice, while
    // the counter below stamps the mouse events; moving one on does not move the other.
    viewtest::ManualClock clock;
    // The random part of the name keeps test processes that run at once out of each other's
    // folder, which TearDown deletes with all it holds.
    const juce::File transferFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                          .getChildFile ("kaloret-chooser-" + juce::Uuid().toString());
    std::vector<std::unique_ptr<PluginProcessor>> processors;
    std::unique_ptr<PluginEditor> editor;
    std::unique_ptr<WindowMouse> mouse;
    juce::int64 time = 100000;
};

/** The menu items of a popup menu: id (0 for a separator), text and tick. */
struct MenuItem
{
    int id;
    juce::String text;
    bool ticked;
    // Equality lets a whole menu be compared as one vector.
    bool operator== (const MenuItem& o) const   { return id == o.id && text == o.text && ticked == o.ticked; }
};

std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    // The iterator stays at the top level, so the items of a submenu would not be listed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.isSeparator ? 0 : item.itemID, item.text, item.isTicked });
    }
    return items;
}

//==============================================================================
TEST_F (PluginTrackChooser, TheHostsOrderGivesTheFunctionKeysAndTheKeysSwitchWithoutOpeningIt)
{
    // Tracks A, B and C take the host's places 2, 0 and 1, so the rows should read B, C, A:
    // documents 1, 2 and 0.
    makeTracks ({ 2, 0, 1 });
    openEditor();
    openWithButton();

    const std::vector<MainComponent*> expected { &document (1), &document (2), &document (0) };
    EXPECT_EQ (sorted(), expected);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto& shown = *chooser().findRow (*expected[i]);
        EXPECT_EQ (shown.shortcutSlot, (int) i);
        // Rows are 145 high with gaps of 3, so their tops lie at 0, 148 and 296.
        EXPECT_EQ (shown.getY(), (int) i * (145 + 3));
    }
    ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (chooser().getEditor(), nullptr);

    // F2 is the second row's, F3 the third's.
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::F2Key)));
    EXPECT_EQ (editor->getCurrentDocument(), &document (2));
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::F3Key)));
    EXPECT_EQ (editor->getCurrentDocument(), &document (0));
    EXPECT_EQ (chooser().getEditor(), nullptr) << "the keys switch without opening it";
}

TEST_F (PluginTrackChooser, CtrlAndDigitsGiveNineRowsTheirKeysAndAKeyWithoutARowIsUsedButSwitchesNothing)
{
    // Twelve tracks are more than the nine digits, which leaves three rows without a key.
    makeTracks ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    openEditor();
    openWithButton();

    // The "Track Shortcuts" button lists the schemes with the current one ticked.
    mouse->click (chooser().shortcutsButton, { 20.0f, 10.0f }, nextTime());
    // The items are read while the menu is still open. Their ids are one above the stored scheme
    // index, so choosing id 5 below saves 4.
    const std::vector<MenuItem> schemes {
        { 1, "F1 - F12", true }, { 2, "ctrl + F1-F12", false }, { 3, "alt + F1-F12", false },
        { 4, "shift + F1-F12", false }, { 5, "ctrl + 1-9", false }, { 6, "alt + 1-9", false }, { 7, "Disabled", false },
    };
    EXPECT_EQ (itemsOf (chooser().shortcutMenu), schemes);
    closeMenus();
    // The result is handed over directly in place of a click on the item, so the test does not
    // depend on where the menu opens.
    chooser().handleShortcutMenuResult (5);
    EXPECT_EQ (settings().getIntValue (tc::shortcutSchemeKey), 4);

    const auto order = sorted();
    ASSERT_EQ (order.size(), 12u);
    // Slots run from 0 to 8 for the digits 1 to 9; the rows at 9, 10 and 11 get -1.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (chooser().findRow (*order[i])->shortcutSlot, i <= 8 ? (int) i : -1) << i;
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));

    const juce::KeyPress ctrl9 ('9', juce::ModifierKeys::ctrlModifier, 0);
    // The digit 9 means slot 8. The host's order is the order of creation here, so that is
    // document 8.
    EXPECT_TRUE (pressKey (ctrl9));
    EXPECT_EQ (editor->getCurrentDocument(), &document (8));

    // With five rows left ctrl + 9 is still the scheme's key: taken, switching nothing.
    editor->setCurrentDocument (&document (0), true);
    // This destroys the last seven instances, the one just shown among them, which is why the
    // editor was put back on the first track beforehand.
    processors.resize (5);
    ASSERT_EQ (chooser().getNumRows(), 5);
    EXPECT_TRUE (pressKey (ctrl9));
    EXPECT_EQ (editor->getCurrentDocument(), &document (0));
    EXPECT_FALSE (pressKey (juce::KeyPress (juce::KeyPress::F5Key))) << "not the scheme's key any more";
}

TEST_F (PluginTrackChooser, RecentPutsTheRowJustChosenFirstAndPitchSortsHighVoicesFirst)
{
    makeTracks ({ 0, 1, 2 });
    // Mean pitches 60 and 67; the first track has no voiced frame.
    viewtest::addVoicedClip (document (1), 1, 0, 0.0, 400, 261.6256f);
    // 391.9954 Hz is 69 + 12 * log2 (391.9954 / 440) = 67, and 261.6256 Hz comes to 60 in the same
    // way.
    viewtest::addVoicedClip (document (2), 1, 0, 0.0, 400, 391.9954f);
    openEditor();
    openWithButton();

    // "Recent" before anything was chosen keeps the host's order.
    mouse->click (chooser().sortToggles[1], { 10.0f, 9.0f }, nextTime());
    EXPECT_EQ (settings().getIntValue (tc::sortingKey), 1);
    // No row has been chosen yet, so the times do not tell the rows apart and the host's order
    // decides.
    EXPECT_EQ (sorted(), (std::vector<MainComponent*> { &document (0), &document (1), &document (2) }));

    // A click on the last row chooses it; opened with the button, the chooser closes.
    clock.now += 1000;
    auto& last = row (2);
    mouse->click (last.overview, { 30.0f, 40.0f }, nextTime());
    EXPECT_EQ (editor->getCurrentDocument(), &document (2));
    EXPECT_EQ (chooser().getEditor(), nullptr);
    // Only the chosen row moves to the front; the two that were never chosen keep the host's order
    // behind it.
    EXPECT_EQ (sorted(), (std::vector<MainComponent*> { &document (2), &document (0), &document (1) }));

    openWithButton();
    mouse->click (chooser().sortToggles[2], { 10.0f, 9.0f }, nextTime());
    EXPECT_EQ (model().getSorting(), TrackChooserModel::Sorting::pitch);
    // The order is 67, then 60, then the track without a voiced frame, which goes last although
    // the host lists it first.
    EXPECT_EQ (sorted(), (std::vector<MainComponent*> { &document (2), &document (1), &document (0) }));
    // The rows themselves have moved, not just the sorted list: track C is at the top and track A
    // in the third place, at 296.
    EXPECT_EQ (row (2).getY(), 0);
    EXPECT_EQ (row (0).getY(), 2 * (145 + 3));
}

//==============================================================================
TEST_F (PluginTrackChooser, ItFillsTheEditorsHeightWithRowsOrScrollsThem)
{
    // In both cases the content is three rows and two gaps: 3 * 145 + 6 = 441 and 3 * 125 + 6 =
    // 381. The second is more than the chooser's whole height of 310, so it has to scroll.
    struct Case { int width, height, rowHeight, contentHeight, chooserHeight, chooserY; bool scrolls; };
    const Case cases[] {
        { 1000, 700, 145, 441, 502, 99, false },
        { 1000, 400, 125, 381, 310, 45, true },
    };

    makeTracks ({ 0, 1, 2 });
    for (const auto& c : cases)
    {
        openEditor (c.width, c.height);
        openWithButton();
        auto& shown = chooser();
        const auto where = ::testing::Message() << c.width << " x " << c.height;

        // The chooser is centred in height: (700 - 502) / 2 = 99 and (400 - 310) / 2 = 45. Across,
        // it leaves 52 pixels at the left and 28 at the right.
        EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (52, c.chooserY, c.width - 80, c.chooserHeight)) << where;
        // The shadow reaches 28 pixels beyond the chooser on each side, which makes its width
        // c.width - 80 + 56.
        EXPECT_EQ (shown.shadow.getBounds(), juce::Rectangle<int> (24, c.chooserY - 28, c.width - 24, c.chooserHeight + 56)) << where;
        EXPECT_EQ (shown.content.getHeight(), c.contentHeight) << where;
        EXPECT_EQ (row (0).getHeight(), c.rowHeight) << where;
        EXPECT_EQ (shown.viewport.getVerticalScrollBar().isVisible(), c.scrolls) << where;
        EXPECT_EQ (row (0).getWidth(), c.scrolls ? c.width - 118 : c.width - 112) << where;
        // At a width of 1000 the viewport and the rows are both 888 wide without scrolling. With
        // it the viewport grows to 897 and the rows shrink to 882, which leaves 15 pixels at their
        // right for the bar.
        EXPECT_EQ (shown.viewport.getWidth(), c.width - 112 + (c.scrolls ? 9 : 0)) << where;

        // A resize of the editor lays it out again.
        editor->setSize (c.width + 100, c.height);
        // The editor is now 100 wider and the chooser is still 80 narrower than it, hence 20 more
        // than the first width.
        EXPECT_EQ (shown.getWidth(), c.width + 20) << where;

        pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        // The editor is closed before the next case opens its own, since openEditor makes the new
        // one before it lets the old one go.
        editor->removeFromDesktop();
        editor.reset();
    }
}

TEST_F (PluginTrackChooser, AHoverPreviewsOnlyOnceAMenuChoiceIsOlderThan300MsAndEscapeKeepsThePreviewedTrack)
{
    makeTracks ({ 0, 1, 2 });
    openEditor();
    openWithButton();
    clock.now += 1000;

    // A menu the user dismissed counts as a choice.
    mouse->click (chooser().referenceMenuButton, { 20.0f, 10.0f }, nextTime());
    // True means that a menu was really open; without that the rest of the test would pass over a
    // click that missed the button.
    ASSERT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Running the message loop here delivers the dismissed menu's result to the chooser, which is
    // what sets lastActionTime.
    closeMenus();
    EXPECT_EQ (chooser().lastActionTime, clock.now);

    // Exactly 300 ms is still too soon: the pointer is over the row, yet neither the document nor
    // the row's hover state changes. One millisecond more is enough.
    clock.now += 300;
    hover (1, nextTime());
    EXPECT_EQ (editor->getCurrentDocument(), &document (0));
    EXPECT_FALSE (row (1).hover);

    clock.now += 1;
    hover (1, nextTime());
    EXPECT_EQ (editor->getCurrentDocument(), &document (1));
    EXPECT_TRUE (row (1).hover);
    EXPECT_TRUE (row (1).selected);
    // The preview switched the document under the chooser, so this checks that the chooser is
    // still in the editor's content and has stayed in front; JUCE paints the last child on top.
    EXPECT_EQ (chooser().getParentComponent(), &editor->getContent().content);
    EXPECT_EQ (editor->getContent().content.getChildren().getLast(), &chooser()) << "over the document it shows";
    EXPECT_TRUE (chooser().isCurrentlyModal());

    // No time has to pass between two previews, since a preview does not count as a choice that
    // holds the next one back.
    hover (2, nextTime());
    EXPECT_EQ (editor->getCurrentDocument(), &document (2));

    // Escape closes it on the previewed track, which counts as chosen.
    clock.now += 5000;
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (chooser().getEditor(), nullptr);
    EXPECT_FALSE (chooser().isCurrentlyModal());
    EXPECT_EQ (chooser().getParentComponent(), nullptr);
    EXPECT_EQ (editor->getCurrentDocument(), &document (2));
    // The clock moved on by 5000 after the hover, so this time can only come from the closing, not
    // from the preview.
    EXPECT_EQ (model().findRow (document (2))->lastChosenTime, clock.now);
}

TEST_F (PluginTrackChooser, AClickSwitchesExceptOnTheTogglesStripAndAClickOutsideClosesUnlessTheKeyIsHeld)
{
    makeTracks ({ 0, 1, 2 });
    openEditor();
    openWithButton();
    clock.now += 1000;

    // The rightmost 24 pixels hold the toggles.
    auto& second = row (1);
    // The point is 12 pixels from the right edge and so inside the strip. The later click is 40
    // from the edge, 16 clear of it, and switches.
    mouse->click (second, { (float) second.getWidth() - 12.0f, (float) second.getHeight() - 8.0f }, nextTime());
    EXPECT_EQ (editor->getCurrentDocument(), &document (0));
    EXPECT_EQ (chooser().getEditor(), editor.get());

    mouse->click (second, { (float) second.getWidth() - 40.0f, 4.0f }, nextTime());
    EXPECT_EQ (editor->getCurrentDocument(), &document (1));
    EXPECT_EQ (chooser().getEditor(), nullptr) << "opened with the button, a click closes it";

    // Opened by the key, a click outside closes it only when the key is let go.
    auto& shown = *editor->getCurrentDocument();
    viewtest::HeldKeys held (shown);
    // The key of the chooser's command is entered as held before the chooser opens, so the chooser
    // finds it down when it looks.
    held.keys.insert (KeyCodes::fromJuce (shown.getCommandTable().getKeyPressForCommand (1140, false)));
    editor->showTrackSwitcher (false);
    ASSERT_EQ (chooser().getEditor(), editor.get());
    // The chooser starts 52 pixels from the editor's left edge, so x = 10 is outside it.
    mouse->click (*editor, { 10.0f, 10.0f }, nextTime());
    EXPECT_EQ (chooser().getEditor(), editor.get());
    held.keys.clear();
    mouse->click (*editor, { 10.0f, 12.0f }, nextTime());
    EXPECT_EQ (chooser().getEditor(), nullptr);

    // Return closes it, and so does the keyboard focus going elsewhere.
    openWithButton();
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (chooser().getEditor(), nullptr);
    openWithButton();
    // With false only the chooser itself counts, not a child of it, so the step below really takes
    // the focus away from the chooser.
    ASSERT_TRUE (chooser().hasKeyboardFocus (false));
    editor->grabKeyboardFocus();
    EXPECT_EQ (chooser().getEditor(), nullptr);
}

TEST_F (PluginTrackChooser, LettingTheKeyGoWhileAButtonIsHeldOnARowClosesItOnlyWhenTheButtonIsLetGo)
{
    makeTracks ({ 0, 1, 2 });
    openEditor();
    clock.now += 1000;
    auto& shown = *editor->getCurrentDocument();
    viewtest::HeldKeys held (shown);
    const auto key = shown.getCommandTable().getKeyPressForCommand (1140, false);
    held.keys.insert (KeyCodes::fromJuce (key));
    // The key goes through the window here, so the command opens the chooser itself instead of the
    // test calling the editor.
    editor->getPeer()->handleKeyPress (key);
    ASSERT_EQ (chooser().getEditor(), editor.get());
    ASSERT_FALSE (chooser().isShownViaButton());

    auto& third = row (2).overview;
    const auto t = nextTime();
    mouse->move (third, { 40.0f, 30.0f }, t);
    // The move alone has already switched to the third track; the press and release that follow
    // are only about when the chooser closes.
    ASSERT_EQ (editor->getCurrentDocument(), &document (2));
    mouse->press (third, { 40.0f, 30.0f }, t + 10);

    // The set of held keys changes first and the window is told afterwards, because the notice
    // only says that some key changed and the state is looked up then.
    held.keys.clear();
    editor->getPeer()->handleKeyUpOrDown (false);
    EXPECT_EQ (chooser().getEditor(), editor.get()) << "held open by the button";
    EXPECT_TRUE (chooser().deferredClose);

    mouse->release (third, { 40.0f, 30.0f }, t + 80);
    EXPECT_EQ (chooser().getEditor(), nullptr);
    // The flag is cleared with the close, so it cannot close the next opening by mistake.
    EXPECT_FALSE (chooser().deferredClose);
    EXPECT_EQ (editor->getCurrentDocument(), &document (2));
}

TEST_F (PluginTrackChooser, TheSwitcherNoteShowsOnTheFirstFiveOpeningsWithTheButton)
{
    makeTracks ({ 0, 1 });
    openEditor();
    for (int opening = 1; opening <= 7; ++opening)
    {
        openWithButton();
        EXPECT_EQ (chooser().isShowingNote(), opening <= 5) << opening;
        // The count stops at 6: the sixth opening stores it, and the seventh leaves it there. Five
        // or less means that the note was shown on that opening.
        EXPECT_EQ (settings().getIntValue (tc::shownViaButtonCountKey), std::min (opening, 6)) << opening;
        pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    // Opened by the key it never shows.
    settings().setValue (tc::shownViaButtonCountKey, 0);
    editor->showTrackSwitcher (false);
    // The count was set back to 0, so an opening with the button would show the note now. One by
    // the key neither shows it nor counts.
    EXPECT_FALSE (chooser().isShowingNote());
    EXPECT_EQ (settings().getIntValue (tc::shownViaButtonCountKey), 0);
}

//==============================================================================
TEST_F (PluginTrackChooser, DraggingTheThirdRowAboveTheFirstInCustomSortingRenumbersTheRowsAndTheStatesKeepIt)
{
    makeTracks ({ 0, 1, 2 });
    openEditor();
    openWithButton();
    mouse->click (chooser().sortToggles[3], { 10.0f, 9.0f }, nextTime());
    ASSERT_EQ (model().getSorting(), TrackChooserModel::Sorting::custom);
    // The marks left by making the tracks and changing the sorting are cleared, so that a mark
    // found later comes from the drag.
    for (size_t i = 0; i < 3; ++i)
        document (i).changed = false;

    // In "Custom" the overview leaves room for the handle at the left.
    auto& third = row (2);
    EXPECT_EQ (third.overview.getX(), 26);
    const auto t = nextTime();
    // The starting point is taken once, in the editor's coordinates, and the events are sent to
    // the editor. The row moves under the pointer, so points relative to the row would shift with
    // it.
    const auto start = mouse->at (third, { 10.0f, 60.0f });
    mouse->move (*editor, start, t);
    EXPECT_TRUE (third.handleHover);
    mouse->press (*editor, start, t + 10);
    EXPECT_TRUE (third.dragging);
    // Eight steps of 40 pixels go up 320 in all. The third row starts at 296, so it is carried
    // past the top and has to be held to the first place.
    for (int step = 1; step <= 8; ++step)
        mouse->drag (*editor, start.translated (0.0f, -40.0f * (float) step), t + 10 + 20 * step);
    mouse->release (*editor, start.translated (0.0f, -320.0f), t + 300);
    EXPECT_FALSE (third.dragging);

    // Track C takes place 0, and A and B each move down by one. That is the { 1, 2, 0 } the
    // restored states are compared with below, in order of creation.
    EXPECT_EQ (model().findRow (document (2))->customPosition, 0);
    EXPECT_EQ (model().findRow (document (0))->customPosition, 1);
    EXPECT_EQ (model().findRow (document (1))->customPosition, 2);
    EXPECT_EQ (third.getY(), 0) << "snapped into its slot";
    EXPECT_EQ (row (1).getY(), 2 * (145 + 3));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE (document (i).changed) << "the host saves the new place of track " << i;
    EXPECT_EQ (editor->getCurrentDocument(), &document (0)) << "a drag switches nothing";

    // Each instance's state holds its row's place: an instance that reads it takes it. (They
    // stay, since a row that leaves moves the rows after it up.)
    const int expected[] { 1, 2, 0 };
    std::vector<std::unique_ptr<PluginProcessor>> restored;
    for (size_t i = 0; i < 3; ++i)
    {
        juce::MemoryBlock state;
        processors[i]->getStateInformation (state);
        // The restored instance joins the same project, so its document gets a row in the same
        // model, and the place it read can be looked up there.
        restored.push_back (makeProcessor());
        restored.back()->setStateInformation (state.getData(), (int) state.getSize());
        const auto* stored = model().findRow (restored.back()->getEditingInstance()->document);
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->customPosition, expected[i]) << i;
    }
}

//==============================================================================
TEST_F (PluginTrackChooser, ARowsKeyBoxesShowTheKeyAndItsModifier)
{
    struct Case { int scheme; size_t position; const char* key; float keyWidth; const char* modifier; float modifierWidth; };
    // The position is the row's place in the current sorting. A null key stands for no boxes at
    // all, and a null modifier for the key's box alone.
    const Case cases[] {
        { 0, 0, "F1", 30.0f, nullptr, 0.0f },
        { 5, 0, "1", 27.0f, "alt", 27.0f },
        { 3, 9, "F10", 30.0f, "shift", 36.0f },
        { 6, 0, nullptr, 0.0f, nullptr, 0.0f },
    };

    // Ten tracks are needed for the row at position 9, the one with F10.
    makeTracks ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    openEditor();
    openWithButton();

    for (const auto& c : cases)
    {
        // The menu's ids start at 1 and the scheme's index at 0.
        chooser().handleShortcutMenuResult (c.scheme + 1);
        auto& shown = *chooser().findRow (*sorted()[c.position]);
        gui::RecordingGraphicsContext context (shown.getLocalBounds());
        juce::Graphics g (context);
        // The painting is called directly on a context that records operations, so positions and
        // texts can be compared exactly and not guessed from pixels.
        shown.paintOverChildren (g);

        std::vector<gui::RecordingGraphicsContext::Operation> boxes;
        // The boxes are told from the row's other fills by their colour alone, and they stay in
        // the order of painting: the key first, then its modifier.
        for (const auto& fill : context.getFills())
            if (fill.getColour() == juce::Colour (0xff505050))
                boxes.push_back (fill);

        const auto where = ::testing::Message() << "scheme " << c.scheme;
        ASSERT_EQ (boxes.size(), (size_t) (c.key == nullptr ? 0 : c.modifier == nullptr ? 1 : 2)) << where;
        if (c.key == nullptr)
            continue;

        const float right = (float) shown.getWidth() - 32.0f;
        EXPECT_EQ (boxes[0].bounds, juce::Rectangle<float> (right - c.keyWidth, 8.0f, c.keyWidth, 18.0f)) << where;
        auto expectedText = shown.getLabel() + c.key;
        if (c.modifier != nullptr)
        {
            EXPECT_EQ (boxes[1].bounds, juce::Rectangle<float> (right - c.keyWidth - 4.0f - c.modifierWidth, 8.0f,
                                                                c.modifierWidth, 18.0f)) << where;
            expectedText += c.modifier;
        }
        // The texts are joined in the order they are drawn: label, key, modifier. Spaces are
        // dropped on both sides, so the comparison does not hang on how the recorded text
        // separates words.
        EXPECT_EQ (context.getText().removeCharacters (" "), expectedText.removeCharacters (" ")) << where;
    }
}

TEST_F (PluginTrackChooser, ARowShowsItsNameInATabOfTheHostsColourAndWithoutAColourNoTab)
{
    makeTracks ({ 0 }, 0xff3070c0);
    // The second call gives colour 0, which stands for a host that sent none, and its track
    // becomes "Track B".
    makeTracks ({ 1 }, 0);
    openEditor();
    openWithButton();
    document (1).bypassed = true;

    for (size_t i = 0; i < 2; ++i)
    {
        auto& shown = row (i);
        gui::RecordingGraphicsContext context (shown.getLocalBounds());
        juce::Graphics g (context);
        shown.paintOverChildren (g);

        const auto fills = context.getFills();
        // The tab is the only thing looked for among the gradients, so a gradient means a tab and
        // plain fills do not count.
        const bool tab = std::any_of (fills.begin(), fills.end(), [] (const auto& fill) { return fill.isGradient(); });
        EXPECT_EQ (tab, i == 0) << i;
        // The recorded text comes without the spaces of the names, hence "TrackA". The label has
        // to come first, before the key boxes.
        EXPECT_TRUE (context.getText().startsWith (i == 0 ? "TrackA" : "TrackB(bypassed)")) << context.getText();
    }
    document (1).bypassed = false;
}

//==============================================================================
TEST_F (PluginTrackChooser, TheReferenceMenuSetsEveryRowsToggleSwitchesEveryRecordingAndTheColourMode)
{
    makeTracks ({ 0, 1, 2 });
    openEditor();
    openWithButton();

    // One row's own toggle.
    mouse->click (row (1).referenceToggle, { 10.0f, 8.0f }, nextTime());
    // One row is switched on beforehand, so "Enable All" meets a mixture of on and off.
    EXPECT_TRUE (model().findRow (document (1))->reference);

    mouse->click (chooser().referenceMenuButton, { 20.0f, 10.0f }, nextTime());
    const std::vector<MenuItem> items {
        { 1, "Reference: Enable All", false }, { 2, "Reference: Disable All", false }, { 0, "", false },
        { 3, "Transfer: Enable All", false }, { 4, "Transfer: Disable All", false }, { 0, "", false },
        { 5, "Ref. Color: Default", false }, { 6, "Ref. Color: DAW (If available)", true }, { 7, "Ref. Color: Shadow", false },
    };
    EXPECT_EQ (itemsOf (chooser().referenceMenu), items);
    closeMenus();

    for (const int result : { 1, 2 })
    {
        // Clearing the marks in each round shows that both items mark the documents. In the first
        // round this includes the second track, whose toggle was already on.
        for (size_t i = 0; i < 3; ++i)
            document (i).changed = false;
        // The clock moves on each round, so lastActionTime cannot match by the value of the round
        // before.
        clock.now += 100;
        chooser().handleReferenceMenuResult (result);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (row (i).referenceToggle.getToggleState(), result == 1) << result;
            EXPECT_EQ (model().findRow (document (i))->reference, result == 1) << result;
            EXPECT_TRUE (document (i).changed) << result;
        }
        EXPECT_EQ (getChooserTracks (nullptr).size(), result == 1 ? 3u : 0u);
        EXPECT_EQ (chooser().lastActionTime, clock.now);

        // The first track's canvas draws the others behind its own, the last first.
        auto* source = document (0).trackPanel.referenceTracks.source;
        // The canvas gets its reference tracks through this source, so the list is asked for as
        // the canvas would ask.
        ASSERT_NE (source, nullptr);
        const auto listed = source->listReferenceDocuments (document (0)).documents;
        EXPECT_EQ (listed, result == 1 ? (std::vector<MainComponent*> { &document (2), &document (1) })
                                       : std::vector<MainComponent*>()) << result;
    }

    for (const int result : { 3, 4 })
    {
        chooser().handleReferenceMenuResult (result);
        for (size_t i = 0; i < 3; ++i)
        {
            // The menu has to reach both the document's own flag and the row's toggle; checking
            // one alone would miss the two drifting apart.
            EXPECT_EQ (document (i).hostTransferRecording.load(), result == 3) << result;
            EXPECT_EQ (row (i).transferToggle->getToggleState(), result == 3) << result;
        }
    }

    for (const int result : { 5, 6, 7 })
    {
        chooser().handleReferenceMenuResult (result);
        // Ids 5, 6 and 7 become the values 0, 1 and 2. The same value is expected in the settings,
        // in the project's lookup and in what the canvas is given.
        EXPECT_EQ (settings().getIntValue (tc::referenceColourKey), result - 5);
        EXPECT_EQ (findTrackChooserValue (nullptr), result - 5);
        EXPECT_EQ (document (0).trackPanel.referenceTracks.source->listReferenceDocuments (document (0)).colourMode, result - 5);
    }
}

TEST_F (PluginTrackChooser, UnderAraTheMenuHasNoTransferItemsAndTheRowsNoTransferToggle)
{
    makeTracks ({ 0, 1 });
    openEditor();

    // A host document's chooser, shown over the editor.
    int araProject = 0;
    // The address of a local variable serves as a project's identity, different from the null one
    // that the fixture's instances use.
    const auto* project = reinterpret_cast<const ProjectIdentifier*> (&araProject);
    auto& araModel = TrackChooserRegistry::createForProject (project, true);
    // The documents are now in two choosers at once, the plug-in project's and this one, so
    // everything below goes through ara and not through chooser().
    araModel.addDocument (document (0), 0);
    araModel.addDocument (document (1), 1);
    auto* ara = dynamic_cast<TrackChooser*> (araModel.getView());
    ASSERT_NE (ara, nullptr);
    ara->show (*editor, true);
    ASSERT_EQ (ara->getEditor(), editor.get());

    EXPECT_EQ (ara->referenceMenuButton.getButtonText(), "Reference Tracks");
    EXPECT_EQ (ara->referenceMenuButton.getWidth(), 127);
    for (auto* shown : { &document (0), &document (1) })
    {
        // The row has no toggle object at all here, rather than a hidden one, so code that uses
        // transferToggle has to allow for null.
        EXPECT_EQ (ara->findRow (*shown)->transferToggle, nullptr);
        EXPECT_TRUE (ara->findRow (*shown)->referenceToggle.isVisible());
    }

    mouse->click (ara->referenceMenuButton, { 20.0f, 10.0f }, nextTime());
    // The colour items keep the ids 5 to 7 although 3 and 4 are gone, so one handler can serve
    // both menus.
    const std::vector<MenuItem> items {
        { 1, "Enable All", false }, { 2, "Disable All", false }, { 0, "", false },
        { 5, "Ref. Color: Default", false }, { 6, "Ref. Color: DAW (If available)", true }, { 7, "Ref. Color: Shadow", false },
    };
    EXPECT_EQ (itemsOf (ara->referenceMenu), items);
    closeMenus();

    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (ara->getEditor(), nullptr);
    // The documents are taken out while the identity's address still belongs to this test and
    // before TearDown destroys the processors that own them.
    removeDocumentFromTrackChooser (project, document (0));
    removeDocumentFromTrackChooser (project, document (1));
}

//==============================================================================
TEST_F (PluginTrackChooser, ATrackThatLeavesWhileItIsPreviewedIsNeverSwitchedTo)
{
    makeTracks ({ 0, 1, 2 });
    openEditor();
    openWithButton();
    clock.now += 1000;
    hover (1, nextTime());
    ASSERT_EQ (editor->getCurrentDocument(), &document (1));
    ASSERT_EQ (chooser().getPreviewedDocument(), &document (1));

    // The pointer is kept only to compare with afterwards. Once the processor is erased, document
    // (1) is the track that used to be third.
    auto* leaving = &document (1);
    processors.erase (processors.begin() + 1);

    EXPECT_EQ (chooser().getEditor(), nullptr);
    EXPECT_EQ (chooser().getNumRows(), 2);
    // A modal component left behind would swallow all later input, so closing has to end the modal
    // state too.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_NE (editor->getCurrentDocument(), leaving);
    EXPECT_EQ (editor->getCurrentDocument(), &document (0)) << "back to the editor's own track";
}

TEST_F (PluginTrackChooser, AnEditorTheHostClosesWhileItsChooserIsShownClosesTheChooserWithoutSwitching)
{
    makeTracks ({ 0, 1 });
    openEditor();
    openWithButton();
    clock.now += 1000;
    hover (1, nextTime());
    ASSERT_EQ (editor->getCurrentDocument(), &document (1));
    // The time is read after the preview and the clock then moves on, so a choice made during the
    // closing would show as a different time.
    const auto chosenBefore = model().findRow (document (1))->lastChosenTime;

    clock.now += 1000;
    editor->removeFromDesktop();
    editor.reset();

    EXPECT_EQ (chooser().getEditor(), nullptr);
    EXPECT_EQ (chooser().getParentComponent(), nullptr);
    // The shadow is a component of its own beside the chooser, so it has to leave the editor
    // separately.
    EXPECT_EQ (chooser().shadow.getParentComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (model().findRow (document (1))->lastChosenTime, chosenBefore) << "nothing was chosen on the way out";

    // A new editor shows it as usual.
    openEditor();
    openWithButton();
    EXPECT_EQ (chooser().getParentComponent(), &editor->getContent().content);
}

//==============================================================================
TEST_F (PluginTrackChooser, TheShortcutsPanelShowsTheSchemeOfTheProjectsChooser)
{
    makeTracks ({ 0, 1 });
    openEditor();
    auto& shown = document (0);
    shown.showShortcutsPanel();
    ASSERT_TRUE (shown.shortcutsPanel->isOpen());
    // The row is looked up again on each call, so the text is the current one even if the table
    // has been rebuilt in between.
    const auto switchKeys = [&] { return shown.shortcutsPanel->commandTable.findRow (1150)->keyText; };
    EXPECT_EQ (switchKeys(), "F1 - F12");

    // Another project's chooser picks the scheme: the setting reaches this one, whose open
    // panel shows it.
    int otherProject = 0;
    const auto* other = reinterpret_cast<const ProjectIdentifier*> (&otherProject);
    auto* otherChooser = dynamic_cast<TrackChooser*> (TrackChooserRegistry::createForProject (other, false).getView());
    ASSERT_NE (otherChooser, nullptr);
    otherChooser->handleShortcutMenuResult (5);
    // The setting travels by messages, so the loop has to run before the other chooser and the
    // open panel show it.
    runMessageLoop (50);
    EXPECT_EQ (model().getShortcutSchemeIndex(), 4);
    EXPECT_EQ (switchKeys(), "ctrl + 1-9");

    otherChooser->handleShortcutMenuResult (7);
    runMessageLoop (50);
    // Id 7 is "Disabled", which leaves the command without any key text.
    EXPECT_EQ (switchKeys(), "");

    // Opening the chooser (the editor's step behind its buttons and its key) closes what
    // lies over the tracks, this panel too.
    ASSERT_TRUE (shown.shortcutsPanel->isOpen());
    editor->showTrackSwitcher (true);
    EXPECT_EQ (chooser().getEditor(), editor.get());
    EXPECT_FALSE (shown.shortcutsPanel->isOpen());
    EXPECT_TRUE (chooser().isCurrentlyModal());
}

//==============================================================================
TEST_F (PluginTrackChooser, TheRowsOverviewsShareOnePitchScaleSoTheHigherVoiceDrawsHigher)
{
    makeTracks ({ 0, 1, 2 });
    // Pitches 60 and 67, each a single note: alone, each would sit on its overview's centre line.
    viewtest::addVoicedClip (document (1), 1, 0, 0.0, 800, 261.6256f);
    viewtest::addVoicedClip (document (2), 1, 0, 0.0, 800, 391.9954f);
    // The first track is left out: it has no clip and serves as the row without notes.
    for (size_t i : { 1u, 2u })
    {
        auto& voiced = document (i);
        // The amplitude, the note boxes and the chooser's button are brought up to date by hand,
        // in this order, because no editor is open yet to do it.
        voiced.editModel.updateMaxAmplitude();
        voiced.trackPanel.rebuildNoteBoxes();
        voiced.trackPanel.updateTrackChooserButton();
    }
    openEditor();
    openWithButton();

    // The scale spans the voices of all rows, 60 to 67, and not the range of one track.
    EXPECT_NEAR (chooser().overviewDisplay.lowestPitch, 60.0f, 0.2f);
    EXPECT_NEAR (chooser().overviewDisplay.highestPitch, 67.0f, 0.2f);
    EXPECT_GT (chooser().overviewDisplay.maxAmplitude, 0.0f);

    // Where each row's note bars lie in its picture: blue pixels.
    const auto meanNoteY = [] (const juce::Image& picture)
    {
        // The result is the mean height of the note pixels as a part of the picture, 0 at the top
        // and nearly 1 at the bottom. It is -1 when there are none, a value no real mean can take.
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (const auto c = picture.getPixelAt (x, y); c.getAlpha() > 200 && (int) c.getBlue() - (int) c.getRed() > 100)
                {
                    sum += y;
                    ++count;
                }
        return count > 0 ? sum / count / picture.getHeight() : -1.0;
    };
    const auto low = meanNoteY (row (1).overview.image), high = meanNoteY (row (2).overview.image);
    EXPECT_GT (low, 0.75) << "the lower voice near the bottom";
    // Without this check a row with no notes would pass the next one, since -1 is below 0.25 too.
    EXPECT_GE (high, 0.0);
    EXPECT_LT (high, 0.25) << "the higher voice near the top";
    EXPECT_EQ (meanNoteY (row (0).overview.image), -1.0) << "no notes";
}

TEST_F (PluginTrackChooser, ARowsOverviewFollowsOnlyAHostRecordingsLiveLevels)
{
    makeTracks ({ 0, 1 });
    auto& recording = document (1);
    viewtest::addVoicedClip (recording, 1, 0, 0.0, 800);
    recording.editModel.updateMaxAmplitude();
    recording.trackPanel.updateTrackChooserButton();
    openEditor();
    openWithButton();

    auto& overview = row (1).overview;
    const auto recordingGrey = [&overview]
    {
        // The expected grey is worked out for the current brightness, so the count does not depend
        // on the setting; a difference of 2 allows for rounding.
        const auto grey = BrightnessManager::adjustWith (juce::Colour (0xff4b4b4b), RulerMath::overviewEnvelopeBrightness (BrightnessManager::getMultiplier()));
        return gui::PixelProbe (overview.image).count (overview.image.getBounds(), [grey] (juce::Colour c)
                                                        { return gui::PixelProbe::difference (c, grey) <= 2; });
    };
    // The row already has a picture of its clip. None of it may have the recording's grey, or the
    // counts below would prove nothing.
    ASSERT_EQ (recordingGrey(), 0);

    // A view change without levels leaves the row's picture alone; with levels it draws them.
    auto& panel = recording.trackPanel;
    panel.viewChanged = true;
    // The message is sent synchronously, so its listeners have run by the next line and no message
    // loop is needed.
    panel.viewChangedBroadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ (recordingGrey(), 0);

    std::vector<float> levels (200, 0.4f);
    // The panel gets a bare pointer into the test's vector. The last line of the test clears it
    // before the vector goes.
    panel.recordingLevels.values = levels.data();
    panel.recordingLevels.publishedCount = (int) levels.size();
    panel.recordingLevels.sampleRate = 44100.0;
    panel.recordingLevels.startOffset = 0.0;
    panel.viewChangedBroadcaster.sendSynchronousChangeMessage();
    // This message differs from the earlier one only in the levels now being set, so the grey
    // pixels come from them.
    EXPECT_GT (recordingGrey(), 0);
    EXPECT_TRUE (panel.viewChanged) << "the document's own overview still has the change to take";

    panel.recordingLevels = {};
}

//==============================================================================
TEST_F (PluginTrackChooser, ItsFixedColoursAndItsPictureWithAHoveredRowAndTheNote)
{
    makeTracks ({ 0, 1, 2 });
    openEditor (1000, 700);
    openWithButton();
    clock.now += 1000;
    hover (1, nextTime());
    ASSERT_TRUE (row (1).hover);

    // The hovered row's rim, left of its middle; a row without hover has its plain fill there.
    const auto hovered = gui::PixelProbe::ofPainting (row (1));
    EXPECT_LE (gui::PixelProbe::difference (hovered.at (1, row (1).getHeight() / 2), juce::Colour (0xe6b9b9b9)), 2);
    const auto plain = gui::PixelProbe::ofPainting (row (0));
    // The lower bound of 60 makes sure that the first check saw the rim and not a fill that
    // happens to be close to it.
    EXPECT_GT (gui::PixelProbe::difference (plain.at (1, row (0).getHeight() / 2), juce::Colour (0xe6b9b9b9)), 60);

    // The key box left of its text ("F1", 30 wide), and the label's strokes.
    const int keyBoxX = row (0).getWidth() - 32 - 30;
    EXPECT_LE (gui::PixelProbe::difference (plain.at (keyBoxX + 3, 8 + 9), juce::Colour (0xff505050)), 1);
    const auto& overview = row (0).overview;
    const juce::Rectangle<int> label (overview.getX() + 5, overview.getY() + 3, 60, 20);
    // Smoothed letters have few pixels of the full colour, so a single one within the tolerance is
    // enough.
    EXPECT_GT (plain.count (label, [] (juce::Colour c) { return gui::PixelProbe::difference (c, juce::Colour (0xfffafafa)) <= 2; }), 0);

    auto& shown = chooser();
    // The snapshot takes in the chooser with its children, so the stored picture covers the
    // hovered row, the other rows and the note together.
    const auto probe = gui::PixelProbe::ofSnapshot (shown);
    const auto result = gui::GoldenImage::gallery().compare ("track-chooser", probe.getImage(), { 8, 40 });
    EXPECT_TRUE (result.passed) << result.message;
}

} // namespace
} // namespace kaloret
