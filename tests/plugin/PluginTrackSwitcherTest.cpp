// The plug-in editor's track switcher: its key held or let go, Escape, the "Track Switcher"
// buttons, windows that keep it closed; the switches a host asks for; and what the editor
// leaves behind when it closes.

#include "PluginFixture.h"

#include "commands/ShortcutsPanel.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "engine/document/TrackChooserView.h"
#include "panels/InfoWindow.h"
#include "platform/KeyCodes.h"
#include "plugin/PluginEditor.h"
#include "view/MainComponent.h"
#include "view/SyntheticMouse.h"
#include "view/ViewTestSupport.h"

#include <set>

namespace kaloret
{
namespace
{

using test::PluginFixture;
using viewtest::HeldKeys;

//==============================================================================
/** Stands where the project's chooser on screen would be: shows and closes as the chooser
    does and notes what it was asked. F1 is its only shortcut key. */
struct RecordingSwitcher : TrackChooserView
{
    // One call as it came in. Tests read apply to tell a key that was merely taken from one that
    // was allowed to switch.
    struct Key { int keyCode, modifiers; bool apply; };

    // Each call is noted before the answer is worked out, so refused keys land in the list too.
    // The answer ignores apply: plain F1 counts as taken even where switching is not allowed,
    // while Shift+F1 is refused.
    bool handleShortcutKey (ManagedEditor&, int keyCode, int modifiers, bool apply) override
    {
        keys.push_back ({ keyCode, modifiers, apply });
        return keyCode == KeyCodes::F1Key && modifiers == 0;
    }

    // While an editor is held, a second call changes nothing, even for another editor or with the
    // other viaButton value. So shows counts real openings, and a test that wants a fresh opening
    // must call close first.
    void show (ManagedEditor& target, bool viaButton) override
    {
        if (editor != nullptr)
            return;
        editor = &target;
        shownViaButton = viaButton;
        ++shows;
    }

    // Null closes it in whichever editor it is shown; a given editor closes only its own. With the
    // switcher shown in editor A, a call for editor B leaves it open.
    void close (ManagedEditor* target) override
    {
        if (editor == nullptr || (target != nullptr && target != editor))
            return;
        editor = nullptr;
        shownViaButton = false;
    }

    // Counts calls without checking that it is shown, so a layout asked of a closed switcher is
    // noticed as well.
    void layoutInEditor() override   { ++layouts; }
    ManagedEditor* getEditor() const override   { return editor; }
    bool isShownViaButton() const override   { return shownViaButton; }

    // Not owned; null means closed. It changes together with shownViaButton, which is false
    // whenever this is null.
    ManagedEditor* editor = nullptr;
    bool shownViaButton = false;
    int shows = 0, layouts = 0;
    std::vector<Key> keys;
};

/** Puts a recording switcher into the project's chooser, and takes it out again while the
    chooser still holds it. */
struct InstalledSwitcher
{
    explicit InstalledSwitcher (const ProjectIdentifier* projectKey) : project (projectKey)
    {
        auto owned = std::make_unique<RecordingSwitcher>();
        // The plain pointer has to be taken before the move, since owned is empty afterwards. The
        // chooser owns the switcher from then on.
        switcher = owned.get();
        TrackChooserRegistry::createForProject (project, false).setView (std::move (owned));
    }

    // The chooser is looked up afresh because it may be gone by now, and its view is compared with
    // the recorded pointer so that a view set by someone else stays. The pointer is only compared
    // here, never followed.
    ~InstalledSwitcher()
    {
        if (auto* chooser = TrackChooserRegistry::find (project); chooser != nullptr && chooser->getView() == switcher)
            chooser->setView (nullptr);
    }

    RecordingSwitcher* operator->() const noexcept   { return switcher; }

    // Used again in the destructor. The tests declare this object after the processor the project
    // comes from and before the editors, so it goes after the editors and ahead of the processor.
    const ProjectIdentifier* project;
    RecordingSwitcher* switcher = nullptr;
};

class PluginTrackSwitcher : public PluginFixture
{
protected:
    std::unique_ptr<PluginEditor> openEditor (PluginProcessor& processor)
    {
        // Takes over the raw pointer that createEditor hands to its caller. The cast gives null
        // for another editor type, which is why the tests assert the result before using it.
        return std::unique_ptr<PluginEditor> (dynamic_cast<PluginEditor*> (processor.createEditor()));
    }

    /** Puts the editor on screen, as the host's window holds it. */
    static juce::ComponentPeer& putOnScreen (PluginEditor& editor)
    {
        editor.setTopLeftPosition (100, 100);
        // A component has a peer of its own only once it is on the desktop, so this must come
        // before getPeer is dereferenced below.
        editor.addToDesktop (0);
        editor.setVisible (true);
        return *editor.getPeer();
    }

    // Needs an editing instance to exist. Tests get one by calling ensureSession or by opening an
    // editor first.
    static MainComponent& documentOf (PluginProcessor& processor)
    {
        return processor.getEditingInstance()->document;
    }

    /** The key of the "Track Switcher" command as the document's table has it. */
    static juce::KeyPress switcherKey (MainComponent& document)
    {
        // Read from the table on each use, so the tests follow the key the document really has
        // instead of a fixed one.
        return document.getCommandTable().getKeyPressForCommand (1140, false);
    }

    /** A key going down and being typed, as the window hands it on. */
    static void pressKey (juce::ComponentPeer& peer, HeldKeys& held, const juce::KeyPress& key)
    {
        // The held state is set before the peer is told, so code asking during the callbacks which
        // keys are down already finds this one. It stays held afterwards; the caller clears it.
        held.keys.insert (KeyCodes::fromJuce (key));
        held.modifiers = KeyCodes::modifiersFromJuce (key.getModifiers());
        // JUCE passes a key going down on as two events, first the change of key state and then
        // the typed key. Both are sent because holding and typing are handled by different
        // callbacks.
        peer.handleKeyUpOrDown (true);
        peer.handleKeyPress (key);
    }

    // The release comes 80 ms after the press. The caller picks the time, so that clicks in a row
    // do not overlap: the first test adds 500 each time, giving 1500 to 1580, then 2000 to 2080.
    static void clickCanvasSwitcherButton (MainComponent& document, juce::int64 timeMs)
    {
        auto& button = document.trackPanel.trackChooserButton;
        viewtest::SyntheticMouse mouse (button);
        mouse.press (11.0f, 11.0f, timeMs);
        mouse.release (11.0f, 11.0f, timeMs + 80);
    }
};

//==============================================================================
TEST_F (PluginTrackSwitcher, TheKeyShowsItWhileHeldAndTheButtonUntilItIsClosed)
{
    struct Case
    {
        const char* name;
        bool viaButton;
        /** What is held after the change: the switcher key, and the modifiers. */
        bool keyHeld;
        int modifiers;
        bool escape;
        bool shownAfter;
    };
    // Opened by the key, it lasts only while exactly that key is held, so an added Shift closes it
    // too. Opened by the button, it outlives key releases. The last row keeps the key held, which
    // by the third row would leave it open, so Escape alone must close it.
    const Case cases[] {
        { "key let go", false, false, 0, false, false },
        { "shift added to the held key", false, true, KeyCodes::shiftModifier, false, false },
        { "key still held", false, true, 0, false, true },
        { "button, then any key let go", true, false, 0, false, true },
        { "button, then Escape", true, false, 0, true, false },
        { "key, then Escape", false, true, 0, true, false },
    };

    auto processor = makeProcessor();
    processor->ensureSession();
    auto& document = documentOf (*processor);
    // The project comes from the editing instance, so the session must exist already. The recorder
    // is in place before the editor opens.
    InstalledSwitcher switcher (processor->getEditingInstance()->getProject());
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);
    auto& peer = putOnScreen (*editor);
    HeldKeys held (document);
    MainComponentManager::getInstance()->refreshAllTrackPanels();
    ASSERT_TRUE (document.trackPanel.trackChooserButton.isVisible());

    juce::int64 time = 1000;
    for (const auto& c : cases)
    {
        if (c.viaButton)
            clickCanvasSwitcherButton (document, time += 500);
        else
            pressKey (peer, held, switcherKey (document));

        // Stops the test here if nothing opened, since a switcher that never showed would pass the
        // rows that expect it closed.
        ASSERT_EQ (switcher->editor, editor.get()) << c.name;
        EXPECT_EQ (switcher->shownViaButton, c.viaButton) << c.name;

        // The held state is rebuilt from nothing for the second step. For the Shift row it becomes
        // the switcher key plus Shift; for a key let go it is empty.
        held.keys.clear();
        if (c.keyHeld)
            held.keys.insert (KeyCodes::fromJuce (switcherKey (document)));
        held.modifiers = c.modifiers;
        // Escape is typed through pressKey, which also replaces the modifiers with its own. The
        // other rows only report a change, with the flag for a key going up even where the key is
        // still held, so the outcome has to rest on the held state.
        if (c.escape)
            pressKey (peer, held, juce::KeyPress (juce::KeyPress::escapeKey));
        else
            peer.handleKeyUpOrDown (false);

        EXPECT_EQ (switcher->editor != nullptr, c.shownAfter) << c.name;

        // A resize lays the switcher out again only while it is shown in this editor.
        const int layouts = switcher->layouts;
        // The width must really change, as JUCE sends no resize for an unchanged size. The editor
        // therefore grows by 10 with each row.
        editor->setSize (editor->getWidth() + 10, editor->getHeight());
        EXPECT_EQ (switcher->layouts, layouts + (c.shownAfter ? 1 : 0)) << c.name;

        // The rows share one editor and one recorder. A switcher left open by a row would make the
        // next show do nothing, and a key left held would leak into the next case.
        held.keys.clear();
        held.modifiers = 0;
        switcher->close (nullptr);
    }

    editor->removeFromDesktop();
}

TEST_F (PluginTrackSwitcher, AFloatingMessageBoxOrASizableWindowOverTheDocumentKeepsItClosed)
{
    auto processor = makeProcessor();
    processor->ensureSession();
    auto& document = documentOf (*processor);
    InstalledSwitcher switcher (processor->getEditingInstance()->getProject());
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);
    auto& peer = putOnScreen (*editor);
    HeldKeys held (document);
    MainComponentManager::getInstance()->refreshAllTrackPanels();

    // A message box that floats over the document takes the keys itself, and the button
    // opens nothing.
    document.showInfoWindow (0, "Error", "The file could not be read.", false, nullptr);
    ASSERT_FALSE (document.floatingComponents.empty());
    EXPECT_FALSE (editor->canShowTrackSwitcher());
    clickCanvasSwitcherButton (document, 1000);
    // The count is checked instead of the current editor, so an opening that was closed again at
    // once would be caught too.
    EXPECT_EQ (switcher->shows, 0);

    // The box just shown is the last in the list; the assertion above that the list is not empty
    // makes back() valid.
    auto* box = dynamic_cast<InfoWindow*> (document.floatingComponents.back().get());
    ASSERT_NE (box, nullptr);
    document.closeInfoWindow (*box, 0);
    // A box left floating would keep the switcher closed by itself and spoil the window cases that
    // follow.
    ASSERT_TRUE (document.floatingComponents.empty());

    // Windows of their own over the document.
    enum class Window { resizable, minimisable, maximisable, plain };
    struct Case { const char* name; Window kind; bool overDocument, canShow; };
    // Both conditions matter: the plain window shows that covering the document is not enough, and
    // the last row that a resizable window elsewhere does no harm.
    const Case cases[] {
        { "resizable window over it", Window::resizable, true, false },
        { "window with a minimise button over it", Window::minimisable, true, false },
        { "window with a maximise button over it", Window::maximisable, true, false },
        { "plain window over it", Window::plain, true, true },
        { "resizable window beside it", Window::resizable, false, true },
    };

    const auto area = document.getScreenBounds();
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Component> window;
        switch (c.kind)
        {
            case Window::resizable:
            {
                // Kept in a variable of its own type because setResizable is not a member of
                // Component. The false keeps the constructor from putting it on the desktop before
                // it has its bounds.
                auto resizable = std::make_unique<juce::ResizableWindow> (c.name, false);
                resizable->setResizable (true, false);
                window = std::move (resizable);
                break;
            }
            case Window::minimisable:
                // A document window is not resizable until told to be, so here the single title
                // bar button is what makes the difference.
                window = std::make_unique<juce::DocumentWindow> (c.name, juce::Colours::black, juce::DocumentWindow::minimiseButton, false);
                break;
            case Window::maximisable:
                window = std::make_unique<juce::DocumentWindow> (c.name, juce::Colours::black, juce::DocumentWindow::maximiseButton, false);
                break;
            case Window::plain:
                window = std::make_unique<juce::Component> (c.name);
                break;
        }

        // Placed in screen coordinates. If the document spans x 100 to 900, the covering window
        // spans 150 to 450 and the one beside it 950 to 1250.
        if (c.overDocument)
            window->setBounds (area.getX() + 50, area.getY() + 50, 300, 200);
        else
            window->setBounds (area.getRight() + 50, area.getY(), 300, 200);
        // A top-level window works out its own style flags, so it gets the call without arguments;
        // a bare component must be given them.
        if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (window.get()))
            topLevel->addToDesktop();
        else
            window->addToDesktop (0);
        window->setVisible (true);

        // The editor's answer and a real click are checked separately, so that the button cannot
        // disagree with the rule.
        EXPECT_EQ (editor->canShowTrackSwitcher(), c.canShow) << c.name;
        clickCanvasSwitcherButton (document, 2000);
        EXPECT_EQ (switcher->editor != nullptr, c.canShow) << c.name;
        switcher->close (nullptr);

        // Back in the editor, its shortcut keys are taken either way, but switch only where
        // it may show.
        editor->grabKeyboardFocus();
        // Emptied so that the size of 1 below stands for this one press, with nothing left from an
        // earlier row.
        switcher->keys.clear();
        pressKey (peer, held, juce::KeyPress (juce::KeyPress::F1Key));
        ASSERT_EQ (switcher->keys.size(), 1u) << c.name;
        EXPECT_EQ (switcher->keys[0].keyCode, KeyCodes::F1Key) << c.name;
        // The key reaches the recorder in each row; only apply carries whether the switch may
        // happen.
        EXPECT_EQ (switcher->keys[0].apply, c.canShow) << c.name;
        held.keys.clear();
        window->removeFromDesktop();
    }

    editor->removeFromDesktop();
}

TEST_F (PluginTrackSwitcher, TheScaleContainersButtonOpensItOnceAnotherWindowTookTheTrack)
{
    auto processor = makeProcessor();
    processor->ensureSession();
    InstalledSwitcher switcher (processor->getEditingInstance()->getProject());
    auto first = openEditor (*processor);
    ASSERT_NE (first, nullptr);
    auto& button = first->getContent().content.switcherButton;
    EXPECT_FALSE (button.isVisible()) << "the canvas has its own button";

    // Both editors belong to the same processor and so want the same document. The second has to
    // stay alive for the rest of the test, as it is what holds the document away from the first.
    auto second = openEditor (*processor);
    ASSERT_EQ (first->getCurrentDocument(), nullptr);
    ASSERT_TRUE (button.isVisible());
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (6, 6, 22, 22));
    EXPECT_EQ (button.getTooltip(), "Track Switcher");

    viewtest::SyntheticMouse mouse (button);
    // The middle of the 22 by 22 button checked above.
    mouse.press (11.0f, 11.0f, 1000);
    mouse.release (11.0f, 11.0f, 1080);
    // It opens in the first editor, where the click was, though that editor has no document and
    // the second one does.
    EXPECT_EQ (switcher->editor, first.get());
    EXPECT_TRUE (switcher->shownViaButton);
    switcher->close (nullptr);

    // Without rows in the project there is nothing to switch to.
    auto* chooser = TrackChooserRegistry::find (processor->getEditingInstance()->getProject());
    ASSERT_NE (chooser, nullptr);
    removeDocumentFromTrackChooser (processor->getEditingInstance()->getProject(), documentOf (*processor));
    // Called directly, so the check below sees the visibility worked out from the project as it is
    // after the removal.
    first->getContent().content.updateSwitcherButton();
    EXPECT_FALSE (button.isVisible());
}

//==============================================================================
TEST_F (PluginTrackSwitcher, AHostAsksForASwitchOnlyWhereItShowsOneWindowForItsTracks)
{
    struct Case { const char* name; HostKind host; WrapperKind wrapper; bool embedded, force, switches; };
    // The three Cubase rows differ only in embedded and force. The plain one is refused, and
    // either flag alone is enough to let the switch through.
    const Case cases[] {
        { "Cubase", HostKind::cubase10, WrapperKind::vst3, false, false, false },
        { "Reaper", HostKind::reaper, WrapperKind::vst3, false, false, false },
        { "Cubase, embedded view", HostKind::cubase10, WrapperKind::vst3, true, false, true },
        { "Pro Tools, AAX", HostKind::proTools, WrapperKind::aax, false, false, true },
        { "LUNA", HostKind::luna, WrapperKind::vst3, false, false, true },
        { "Digital Performer", HostKind::digitalPerformer, WrapperKind::vst3, false, false, true },
        { "Cubase, the user's own switch", HostKind::cubase10, WrapperKind::vst3, false, true, true },
    };

    for (const auto& c : cases)
    {
        // Set before the processors and the editor are made, so that both are built under the host
        // and wrapper of the row.
        setHostKindForTesting (c.host);
        setWrapperKindForTesting (c.wrapper);
        auto own = makeProcessor();
        auto other = makeProcessor();
        own->setViewIsEmbedded (c.embedded);
        // The other processor gets no editor, so its document exists only if the session is
        // started here; the first one gets its session with the editor.
        other->ensureSession();
        auto editor = openEditor (*own);
        ASSERT_NE (editor, nullptr) << c.name;
        putOnScreen (*editor);
        auto& ownDocument = documentOf (*own);
        auto& otherDocument = documentOf (*other);

        // The view the old document hands over, and a panel of it that closes.
        ownDocument.controlBar.setEditMode (1);
        ownDocument.showShortcutsPanel();
        ASSERT_EQ (ownDocument.shortcutsPanel->getParentComponent(), &ownDocument) << c.name;
        // Without this, an edit mode of 1 already present in the other document would look like a
        // view handed over.
        ASSERT_NE (otherDocument.getViewOptions().editMode, 1) << c.name;

        editor->setCurrentDocument (&otherDocument, c.force);

        // A refused request must leave things whole: the old document stays current, its panel
        // stays open, and the other document keeps its own edit mode and parent.
        EXPECT_EQ (editor->getCurrentDocument(), c.switches ? &otherDocument : &ownDocument) << c.name;
        EXPECT_EQ (otherDocument.getViewOptions().editMode == 1, c.switches) << c.name;
        EXPECT_EQ (ownDocument.shortcutsPanel->getParentComponent() == nullptr, c.switches) << c.name;
        EXPECT_EQ (otherDocument.getParentComponent() == &editor->getContent().content, c.switches) << c.name;
        // Checked only for the user's own switch. The false asks whether the editor itself has the
        // focus, not one of its children.
        if (c.force)
            EXPECT_TRUE (editor->hasKeyboardFocus (false)) << c.name;

        editor->removeFromDesktop();
        // The editor goes while the row's host and wrapper still apply, so that its closing runs
        // under the same settings as its opening.
        editor.reset();
        clearHostKindForTesting();
        clearWrapperKindForTesting();
    }
}

TEST_F (PluginTrackSwitcher, AClosingEditorClosesTheOverlaysOfTheDocumentItShows)
{
    // No ensureSession is needed here, since opening the editor creates the instance that
    // documentOf reads.
    auto processor = makeProcessor();
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);
    putOnScreen (*editor);
    auto& document = documentOf (*processor);
    document.showShortcutsPanel();
    ASSERT_EQ (document.shortcutsPanel->getParentComponent(), &document);

    editor->removeFromDesktop();
    editor.reset();
    // The processor keeps the document beyond the editor, so it can still be asked. Closing has to
    // detach both the panel from the document and the document from the editor.
    EXPECT_EQ (document.shortcutsPanel->getParentComponent(), nullptr);
    EXPECT_EQ (document.getParentComponent(), nullptr);
}

TEST_F (PluginTrackSwitcher, TheResizeCornerComesWhereTheHostsWindowCannotBeResized)
{
    struct Case { const char* name; HostKind host; WrapperKind wrapper; bool corner; };
    // Reaper and LUNA both run the VST3 wrapper yet differ, so the wrapper alone does not decide
    // the corner; the host counts too.
    const Case cases[] {
        { "VST3", HostKind::reaper, WrapperKind::vst3, false },
        { "Audio Unit", HostKind::logic, WrapperKind::audioUnit, true },
        { "AAX", HostKind::proTools, WrapperKind::aax, true },
        { "LUNA", HostKind::luna, WrapperKind::vst3, true },
        { "Cubase", HostKind::cubase10, WrapperKind::vst3, false },
    };

    for (const auto& c : cases)
    {
        setHostKindForTesting (c.host);
        setWrapperKindForTesting (c.wrapper);
        auto processor = makeProcessor();
        auto editor = openEditor (*processor);
        ASSERT_NE (editor, nullptr) << c.name;

        // Looked for by type among the direct children; it stays null where the editor made none.
        juce::ResizableCornerComponent* corner = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<juce::ResizableCornerComponent*> (child))
                corner = found;

        EXPECT_EQ (corner != nullptr, c.corner) << c.name;
        // An 18 pixel square in the bottom right: in an editor of 800 by 600 it starts at 782,
        // 582.
        if (corner != nullptr)
            EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (editor->getWidth() - 18, editor->getHeight() - 18, 18, 18)) << c.name;
        // Holds with or without the corner, so a missing corner does not mean a fixed size.
        EXPECT_TRUE (editor->isResizable()) << c.name;
    }
}

//==============================================================================
TEST_F (PluginTrackSwitcher, AClosingEditorEmptiesTheReferencePicturesOfTheTracksNoWindowShows)
{
    auto shown = makeProcessor();
    auto closing = makeProcessor();
    auto withoutEditor = makeProcessor();
    // Has a document but never an editor, the third state next to an editor on screen and one that
    // closes.
    withoutEditor->ensureSession();
    auto shownEditor = openEditor (*shown);
    auto closingEditor = openEditor (*closing);
    ASSERT_NE (shownEditor, nullptr);
    ASSERT_NE (closingEditor, nullptr);
    putOnScreen (*shownEditor);

    // What painting the reference tracks left in each canvas.
    for (auto* processor : { shown.get(), closing.get(), withoutEditor.get() })
    {
        // Keyed by the address of the other document. With three documents each canvas gets two
        // entries, which is where the 2 expected below comes from.
        auto& pictures = documentOf (*processor).trackPanel.referenceTracks.pictures;
        for (auto* other : { shown.get(), closing.get(), withoutEditor.get() })
            if (other != processor)
                pictures[&documentOf (*other)].entries[{ 1, 0 }].box = { 10, 10, 40, 12 };
    }

    // Destroying this editor sets off the clearing. It must reach past its own document: the one
    // without an editor is emptied as well, while the one on screen keeps both entries.
    closingEditor.reset();

    EXPECT_EQ (documentOf (*shown).trackPanel.referenceTracks.pictures.size(), 2u) << "on screen";
    EXPECT_TRUE (documentOf (*closing).trackPanel.referenceTracks.pictures.empty());
    EXPECT_TRUE (documentOf (*withoutEditor).trackPanel.referenceTracks.pictures.empty());

    // The registry's timer runs while a document or an editor remains.
    auto* manager = MainComponentManager::getInstance();
    ASSERT_NE (manager, nullptr);
    // Closing one editor must not stop the timer, as the other editor and the three documents are
    // still there.
    EXPECT_TRUE (manager->isTimerRunning());

    shownEditor->removeFromDesktop();
}

} // namespace
} // namespace kaloret
