/*
 * Keeps a modal progress panel over the document between show() and hide(). A timer polls the
 * source and writes its value to progress, the variable the panel was built with.
 */
#include "panels/ExportProgressOverlay.h"

#include "panels/ExportDialogConstants.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace ec = exportdialogconstants;

ExportProgressOverlay::ExportProgressOverlay (MainComponent& doc, std::function<float()> source)
    : document (doc), progressSource (std::move (source)), panel (progress, ec::progressText, {})
{
    panel.setVisible (false);
}

ExportProgressOverlay::~ExportProgressOverlay()
{
    hide();
}

void ExportProgressOverlay::show()
{
    // A repeated call leaves the running display and its progress alone.
    if (panel.isCurrentlyModal (false))
        return;

    progress = 0.0;
    updateProgress();
    panel.setCentrePosition (document.getWidth() / 2, document.getHeight() / 2);
    if (panel.getParentComponent() != &document)
        document.addAndMakeVisible (panel);
    panel.setVisible (true);
    panel.toFront (false);
    // Returns at once instead of blocking, and leaves the panel undeleted on dismissal, since it
    // is a member.
    panel.enterModalState (false, nullptr, false);
    startTimer (ec::progressIntervalMs);
}

void ExportProgressOverlay::hide()
{
    // Each step tolerates a panel that is not showing, as the destructor comes here in any state.
    stopTimer();
    panel.exitModalState (0);
    panel.setVisible (false);
    if (auto* parent = panel.getParentComponent())
        parent->removeChildComponent (&panel);
}

bool ExportProgressOverlay::isShowing() const
{
    return panel.getParentComponent() == &document && panel.isVisible();
}

void ExportProgressOverlay::updateProgress()
{
    // A source value of 1.2 counts as 1.0; without a source progress stays 0.
    if (progressSource != nullptr)
        progress = juce::jlimit (0.0, 1.0, (double) progressSource());
}

void ExportProgressOverlay::timerCallback()
{
    updateProgress();
}

} // namespace kaloret
