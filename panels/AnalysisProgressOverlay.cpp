/*
 * Puts a click-blocking cover and a progress panel on the document and takes them off again.
 * showProgress() can be called repeatedly: it updates value, text and position each time but adds
 * the parts only when they are not yet children.
 */
#include "panels/AnalysisProgressOverlay.h"

#include "panels/PanelConstants.h"
#include "view/MainComponent.h"

namespace kaloret
{

// progress is declared before panel, so it already holds -1.0 when the panel's constructor
// receives it.
AnalysisProgressOverlay::AnalysisProgressOverlay (MainComponent& doc)
    : document (doc),
      panel (progress, {}, panelconstants::analysisWaitingText)
{
    // The cover paints nothing; it only keeps clicks off the document below it.
    cover.setInterceptsMouseClicks (true, true);
}

AnalysisProgressOverlay::~AnalysisProgressOverlay()
{
    hideProgress();
}

void AnalysisProgressOverlay::showProgress (const juce::String& text, double value, bool bringToFront)
{
    progress = value;
    panel.setMessage (text);

    cover.setBounds (document.getLocalBounds());
    panel.setCentrePosition (document.getWidth() / 2, document.getHeight() / 2);

    // The cover goes in before the panel, which therefore lies above it and stays reachable.
    if (cover.getParentComponent() != &document)
        document.addAndMakeVisible (cover);
    if (panel.getParentComponent() != &document)
        document.addAndMakeVisible (panel);
    cover.setVisible (true);
    panel.setVisible (true);

    // A component can take the keyboard focus only while it is showing on screen.
    if (bringToFront && panel.isShowing())
        panel.grabKeyboardFocus();
}

void AnalysisProgressOverlay::hideProgress()
{
    // The cast gives both list entries the same pointer type. Parts without a parent are skipped,
    // so hiding twice, or from the destructor after an earlier hide, does no harm.
    for (auto* part : { static_cast<juce::Component*> (&panel), &cover })
    {
        part->setVisible (false);
        if (auto* parent = part->getParentComponent())
            parent->removeChildComponent (part);
    }
}

bool AnalysisProgressOverlay::isDocumentVisible() const
{
    return document.isShowing();
}

} // namespace kaloret
