/*
 * Shows one document at a time in the plug-in's window and moves to another when the host or the
 * user changes track. A switch goes through setCurrentDocument, which releases the old document,
 * and showDocument, which takes the new one away from another editor before adding it here. The
 * documents are not owned by the editor, so they must be detached before its content goes. The
 * window also passes keys to the document and the project's track switcher, stores its size, and
 * draws a symbol under a dragged MIDI file.
 */
#include "plugin/PluginEditor.h"

#include "commands/CommandTable.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "files/GlobalPropertiesFile.h"
#include "files/MidiImport.h"
#include "look/BrightnessManager.h"
#include "panels/TrackChooser.h"
#include "platform/HostKind.h"
#include "platform/KeyCodes.h"
#include "platform/WrapperKind.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARAEditorView.h"
#include "plugin/ARATrack.h"
#include "plugin/PluginProcessor.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace
{
constexpr juce::uint32 backgroundColour = 0xff2e2e2e;
// The MIDI file symbol drawn under a dragged MIDI file.
constexpr juce::uint32 pageFill = 0x73141414, gradientTop = 0xff1e3cf0, gradientBottom = 0xffb40a0a;
// The half height serves as half width too, giving a 50 by 50 box around the pointer; the insets
// leave a page 34 wide and 46 high.
constexpr float symbolHalfHeight = 25.0f, symbolInsetX = 8.0f, symbolInsetY = 2.0f;
constexpr float cornerWidth = 11.0f, cornerHeight = 11.5f;

/** A window with a resizable frame or border, or a minimise or maximise button. */
bool isSizableWindow (juce::Component& window)
{
    // Three sources are asked in turn: the native window's style flags, a document window's
    // buttons, then the resizable setting. One yes is enough, so a fixed-size window with a
    // minimise button counts.
    constexpr int styles = juce::ComponentPeer::windowIsResizable | juce::ComponentPeer::windowHasMinimiseButton
                           | juce::ComponentPeer::windowHasMaximiseButton;
    if (const auto* peer = window.getPeer(); peer != nullptr && (peer->getStyleFlags() & styles) != 0)
        return true;

    if (auto* documentWindow = dynamic_cast<juce::DocumentWindow*> (&window))
        if (documentWindow->getMinimiseButton() != nullptr || documentWindow->getMaximiseButton() != nullptr)
            return true;

    const auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window);
    return resizable != nullptr && resizable->isResizable();
}

} // namespace

PluginEditor::PluginEditor (PluginProcessor& processor, MainComponent* document)
    : juce::AudioProcessorEditor (processor),
      owner (processor),
      currentDocument (document),
      openedDocument (document)
{
    if (auto* shared = GlobalPropertiesFile::getInstance())
        settings = &shared->getProperties();

    toolTip = std::make_unique<ToolTip> (&content, document);

    // The stored size when both keys are there, else the document's own.
    int width = 1000, height = 600;
    if (currentDocument != nullptr)
    {
        width = currentDocument->getWidth();
        height = currentDocument->getHeight();
    }
    // Must be read before setSize below, whose resized() writes the same two keys.
    if (settings != nullptr && settings->containsKey ("PluginWindowWidth") && settings->containsKey ("PluginWindowHeight"))
    {
        width = settings->getIntValue ("PluginWindowWidth");
        height = settings->getIntValue ("PluginWindowHeight");
    }

    setLookAndFeel (&windowLookAndFeel);
    addAndMakeVisible (content);

    if (currentDocument != nullptr)
    {
        takeDocument();
        content.content.setDocument (currentDocument);
    }

    // The host may resize the editor; the layout's own minimum holds. Hosts whose windows
    // have no resizable frame for a plug-in get the corner (no document controller is bound
    // to a plain editor).
    const auto wrapper = getWrapperKind();
    const bool corner = wrapper == WrapperKind::audioUnit || wrapper == WrapperKind::aax || getHostKind() == HostKind::luna;
    setResizable (true, corner);
    setResizeLimits (minimumWidth, minimumHeight, maximumSize, maximumSize);
    // A stored size can lie outside the limits, so it is clamped here: a width below minimumWidth
    // opens at minimumWidth.
    setSize (juce::jlimit (minimumWidth, maximumSize, width), juce::jlimit (minimumHeight, maximumSize, height));

    // Logic and GarageBand size the window once more after it opens; the document follows.
    if (currentDocument != nullptr && isGarageBandOrLogic (getHostKind()))
        currentDocument->resized();

    if (auto* manager = MainComponentManager::getInstance())
        manager->registerEditor (*this);
    BrightnessManager::registerComponent (this);

    setWantsKeyboardFocus (true);

    // Without an ARA editor view the cast gives null and nothing is linked.
    if (auto* view = dynamic_cast<ARAEditorView*> (owner.getEditorView()))
        view->setEditor (this);
}

PluginEditor::~PluginEditor()
{
    // A switcher shown here would stay modal and keep this editor's content as its parent.
    if (auto* switcher = findTrackSwitcher())
        switcher->editorClosing (*this);

    // Another editor may have registered with the view since; its link must stay.
    if (auto* view = dynamic_cast<ARAEditorView*> (owner.getEditorView()); view != nullptr && view->getEditor() == this)
        view->setEditor (nullptr);

    if (auto* manager = MainComponentManager::getInstance())
    {
        manager->unregisterEditor (*this);

        // The reference pictures of documents no window shows would wait in memory until
        // their next paint.
        manager->forEachDocumentExcept (nullptr, [] (DocumentCore& core)
                                        {
                                            auto* document = dynamic_cast<MainComponent*> (&core);
                                            if (document != nullptr && ! document->isShowing())
                                                document->trackPanel.referenceTracks.clear();
                                        });
    }
    BrightnessManager::unregisterComponent (this);

    // Another editor may have taken the document already, so it is released only while it still
    // sits in this content. That has to happen before the content is destroyed, as the document
    // lives on.
    if (currentDocument != nullptr && currentDocument->getParentComponent() == &content.content)
    {
        currentDocument->closeAllPanels();
        content.content.removeDocument (currentDocument);
    }

    // The tooltip was built on the content and goes while that still exists. The look-and-feel is
    // a member, and JUCE requires that no component still uses one when it is destroyed.
    toolTip.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void PluginEditor::showDocument (MainComponent* document)
{
    // Set before takeDocument, which works on currentDocument.
    currentDocument = document;
    takeDocument();
    content.content.setDocument (document);
    if (toolTip != nullptr)
        toolTip->setDocument (document);
    content.resized();
}

// Without force, a shown document is replaced only in hosts that followsHostSwitches accepts. When
// no document is shown, neither force nor host matters. Null and the current document are ignored,
// even with force.
void PluginEditor::setCurrentDocument (MainComponent* document, bool force)
{
    if (document == nullptr || document == currentDocument)
        return;

    if (auto* old = currentDocument)
    {
        if (! force && ! followsHostSwitches())
            return;

        // A visible switch hands the look of the old document over: the new one gets the content's
        // size and then the old view options. A document that wasn't on screen has nothing to hand
        // over and is just removed.
        if (old->isShowing())
        {
            old->resetPreviewState (true, true);
            old->closeAllPanels();
            document->setBounds (content.content.getLocalBounds());
            // A placeholder's view is nobody's: the track keeps its own.
            if (! isPlaceholderDocument (*old))
                document->restoreViewState (old->getViewOptions());
        }
        content.content.removeDocument (old);
    }

    showDocument (document);

    // A switch without force leaves the keyboard focus where it is, as the user may be working in
    // the host.
    if (force && isShowing())
        grabKeyboardFocus();
}

// Two documents can be placeholders: that of the controller's default track, and that of the track
// pending for this instance's editor renderer. Without a controller or an editor view there are
// none.
bool PluginEditor::isPlaceholderDocument (const MainComponent& document) const
{
    auto* controller = owner.getAraDocumentController();
    if (controller == nullptr || owner.getEditorView() == nullptr)
        return false;

    if (controller->isDefaultTrackDocument (document))
        return true;

    const auto* pending = controller->findPendingTrack (owner.getEditorRenderer());
    return pending != nullptr && &pending->document == &document;
}

bool PluginEditor::followsHostSwitches() const
{
    const auto host = getHostKind();
    return owner.isViewEmbedded() || getWrapperKind() == WrapperKind::aax
           || host == HostKind::luna || host == HostKind::digitalPerformer;
}

//==============================================================================
void PluginEditor::installTrackChooserViews()
{
    TrackChooser::Hooks hooks;
    // An ARA track's own colour comes first, then the colour the host gave the instance; 0 stands
    // for none.
    hooks.trackColour = [] (MainComponent& document) -> juce::uint32
    {
        if (auto* track = dynamic_cast<ARATrack*> (document.hostTrack))
            return track->getColour();
        return document.pluginBase != nullptr ? document.pluginBase->getTrackColour() : 0;
    };

    // The hooks are copied and hold no editor, so the factory stays usable after this window
    // closes.
    TrackChooserRegistry::setViewFactory ([hooks] (TrackChooserModel& model) -> std::unique_ptr<TrackChooserView>
                                          {
                                              return std::make_unique<TrackChooser> (model, hooks);
                                          });
}

juce::Component& PluginEditor::getChooserParent()
{
    return content.content;
}

// The switcher belongs to the project, not to this window, so several editors can find the same
// one. Callers that need it in this window compare its getEditor() with this.
TrackChooserView* PluginEditor::findTrackSwitcher() const
{
    const auto* chooser = TrackChooserRegistry::find (getProjectIdentifier());
    return chooser != nullptr ? chooser->getView() : nullptr;
}

// Without a document there is nothing the switcher could cover, so it may be shown.
bool PluginEditor::canShowTrackSwitcher() const
{
    if (currentDocument == nullptr)
        return true;

    if (! currentDocument->floatingComponents.empty())
        return false;

    // A window the user can size or minimise over the document (a dialog of its own) would
    // end up behind the switcher.
    const auto documentArea = currentDocument->getScreenBounds();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        // The window that holds the document is left out by isParentOf. Others count only when
        // they lie wholly inside the document's area: one that sticks out stays reachable and
        // doesn't block the switcher.
        if (window != nullptr && window->isVisible() && ! window->isParentOf (currentDocument)
            && isSizableWindow (*window) && documentArea.contains (window->getScreenBounds()))
            return false;
    }
    return true;
}

void PluginEditor::showTrackSwitcher (bool viaButton)
{
    if (! canShowTrackSwitcher())
        return;

    // How the switcher was opened matters later: keyStateChanged closes it on release of the key
    // unless it was shown via the button.
    if (auto* switcher = findTrackSwitcher())
        switcher->show (*this, viaButton);
}

bool PluginEditor::isTrackSwitcherKeyHeld() const
{
    return currentDocument != nullptr ? currentDocument->isShortcutHeld (trackSwitcherKey)
                                      : MainComponent::isShortcutHeld (trackSwitcherKey, {}, {});
}

//==============================================================================
void PluginEditor::registryTimerTick()
{
    if (toolTip != nullptr)
        toolTip->followEditorMouse (*this, getWrapperKind(), juce::Desktop::getMousePosition());
}

void PluginEditor::documentUnregistered (DocumentCore& document)
{
    if (currentDocument == nullptr || static_cast<DocumentCore*> (currentDocument) != &document)
        return;

    content.content.removeDocument (currentDocument);
    // Cleared before the fallbacks below, so that setCurrentDocument finds no old document and
    // accepts them without force in every host.
    currentDocument = nullptr;
    if (toolTip != nullptr)
        toolTip->setDocument (nullptr);

    // Back to the track the window was opened for, when that one is still open.
    if (openedDocument != nullptr && static_cast<DocumentCore*> (openedDocument) != &document
        && MainComponentManager::contains (*openedDocument))
    {
        setCurrentDocument (openedDocument, false);
        return;
    }

    // A host's editor view goes on with the controller's default track; when that one went,
    // nothing is left to show.
    auto* controller = owner.getAraDocumentController();
    if (owner.getEditorView() != nullptr && controller != nullptr && ! controller->isDefaultTrackDocument (document))
        setCurrentDocument (&controller->getDefaultTrack()->document, false);
}

// A component has one parent, so a document shown in another editor is detached there first. That
// editor's pointer and tooltip are cleared as well, or they would still refer to a document it no
// longer shows.
void PluginEditor::takeDocument()
{
    if (currentDocument == nullptr)
        return;

    if (auto* other = currentDocument->findParentComponentOfClass<PluginEditor>())
    {
        if (other != this)
        {
            other->content.content.removeDocument (currentDocument);
            other->currentDocument = nullptr;
            if (other->toolTip != nullptr)
                other->toolTip->setDocument (nullptr);
        }
    }
}

const ProjectIdentifier* PluginEditor::getProjectIdentifier() const
{
    if (auto* instance = owner.getEditingInstance())
        return instance->getProject();
    return nullptr;
}

//==============================================================================
void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (! isShowingMidiDrag())
        return;

    const auto box = juce::Rectangle<float> ((float) dragX - symbolHalfHeight, (float) dragY - symbolHalfHeight,
                                             symbolHalfHeight * 2.0f, symbolHalfHeight * 2.0f);
    const auto page = box.reduced (symbolInsetX, symbolInsetY);

    // The page with its top right corner cut off. For a pointer at 100, 100 the page spans x 83 to
    // 117 and y 77 to 123, and the cut runs from 106, 77 to 117, 88.5.
    juce::Path outline;
    outline.startNewSubPath (page.getX(), page.getY());
    outline.lineTo (page.getRight() - cornerWidth, page.getY());
    outline.lineTo (page.getRight(), page.getY() + cornerHeight);
    outline.lineTo (page.getRight(), page.getBottom());
    outline.lineTo (page.getX(), page.getBottom());
    outline.closeSubPath();

    // The two inner edges of the fold; with the cut they close the triangle of a turned-down
    // corner.
    juce::Path corner;
    corner.startNewSubPath (page.getRight() - cornerWidth, page.getY());
    corner.lineTo (page.getRight() - cornerWidth, page.getY() + cornerHeight);
    corner.lineTo (page.getRight(), page.getY() + cornerHeight);

    g.setColour (juce::Colour (pageFill));
    g.fillPath (outline);
    // Both points have the same x, so the colours run straight down the box.
    g.setGradientFill (juce::ColourGradient (juce::Colour (gradientTop), 0.0f, box.getY(),
                                             juce::Colour (gradientBottom), 0.0f, box.getBottom(), false));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
    g.strokePath (corner, juce::PathStrokeType (1.0f));
}

void PluginEditor::resized()
{
    content.setBounds (getLocalBounds());

    // The project's switcher may be open in another editor, whose layout this size has no say in.
    if (auto* switcher = findTrackSwitcher(); switcher != nullptr && switcher->getEditor() == this)
        switcher->layoutInEditor();

    if (currentDocument != nullptr)
        currentDocument->trackPanel.followPlayCursorAgain();

    // The constructor reads these back, so the next window opens at the size the last resized one
    // had.
    if (settings != nullptr)
    {
        settings->setValue ("PluginWindowWidth", getWidth());
        settings->setValue ("PluginWindowHeight", getHeight());
    }
}

// The order decides who gets a key: an Escape for a switcher in this window, the document's
// command shortcuts, the document itself, the switcher's shortcuts, and last the key that opens
// the switcher. A key the document uses therefore doesn't reach the switcher. Returning false
// leaves the key to others.
bool PluginEditor::keyPressed (const juce::KeyPress& key)
{
    const auto pressed = ShortcutKey::fromKeyPress (key);
    auto* switcher = findTrackSwitcher();

    // The document's Escape would discard a drawing behind the switcher the user dismisses.
    if (pressed.keyCode == KeyCodes::escapeKey && switcher != nullptr && switcher->getEditor() == this)
    {
        hideTrackSwitcher (getProjectIdentifier());
        return true;
    }

    if (currentDocument != nullptr)
    {
        if (auto* mappings = currentDocument->commandManager != nullptr ? currentDocument->commandManager->getKeyMappings() : nullptr)
            if (mappings->keyPressed (key, currentDocument))
                return true;

        if (currentDocument->keyPressed (key))
            return true;
    }

    if (switcher != nullptr && switcher->handleShortcutKey (*this, pressed.keyCode, pressed.modifiers, canShowTrackSwitcher()))
        return true;

    // Reached when the document had no use for Escape; it closes a switcher that is open in
    // another window of the project.
    if (pressed.keyCode == KeyCodes::escapeKey)
    {
        hideTrackSwitcher (getProjectIdentifier());
        return true;
    }

    if (! trackSwitcherKey.isEmpty() && pressed == trackSwitcherKey)
    {
        showTrackSwitcher (false);
        return true;
    }

    return false;
}

bool PluginEditor::keyStateChanged (bool isKeyDown)
{
    // Focus inside the document has passed the change through it already.
    if (currentDocument != nullptr && ! currentDocument->hasKeyboardFocus (true))
        currentDocument->keyStateChanged (isKeyDown);

    // The switcher is up while its key is held: a key change with the key down shows it, and one
    // with the key up hides it. The state is asked afresh instead of taken from isKeyDown, which
    // may concern another key.
    if (isTrackSwitcherKeyHeld())
    {
        showTrackSwitcher (false);
    }
    else if (auto* switcher = findTrackSwitcher(); switcher != nullptr && ! switcher->isShownViaButton())
    {
        hideTrackSwitcher (getProjectIdentifier());
    }

    return false;
}

//==============================================================================
bool PluginEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (currentDocument == nullptr)
        return false;

    // One MIDI file among the dragged ones is enough; the answer is kept for the rest of the drag.
    midiDrag = std::any_of (files.begin(), files.end(), [] (const juce::String& path) { return isMidiFilePath (path); });
    return midiDrag;
}

void PluginEditor::fileDragEnter (const juce::StringArray&, int x, int y)
{
    dragX = x;
    dragY = y;
    repaint();
}

void PluginEditor::fileDragMove (const juce::StringArray& files, int x, int y)
{
    fileDragEnter (files, x, y);
}

void PluginEditor::fileDragExit (const juce::StringArray&)
{
    // -1 marks that no file is over the window, and the repaint removes the symbol.
    dragX = -1;
    repaint();
}

void PluginEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dragX = -1;
    repaint();

    if (currentDocument == nullptr)
        return;

    // The first MIDI file in the list is loaded and the rest are ignored, as the loop returns
    // after it.
    for (const auto& path : files)
        if (isMidiFilePath (path))
        {
            currentDocument->sideBar.loadMidiReference (juce::File (path));
            return;
        }
}

} // namespace kaloret
