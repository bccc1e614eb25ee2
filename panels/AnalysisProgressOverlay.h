#pragma once

#include "engine/analysis/AnalysisProgressDisplay.h"
#include "panels/ProgressPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** Where the analysis queue shows a document's progress: a component that covers the whole
    document and takes its clicks, and the progress panel ("Waiting..." while nothing is
    known) centred above it. Owned by the document; shown and removed by the queue.
*/
class AnalysisProgressOverlay  : public AnalysisProgressDisplay
{
public:
    /** An overlay for the document, not shown yet. */
    explicit AnalysisProgressOverlay (MainComponent& document);
    ~AnalysisProgressOverlay() override;

    /** Covers the document, centres the panel on it with the text and the value, and gives
        the panel the keyboard focus when asked. */
    void showProgress (const juce::String& text, double value, bool bringToFront) override;

    /** Takes the panel and the cover off the document. */
    void hideProgress() override;

    /** True while the document shows on the screen. */
    bool isDocumentVisible() const override;

    /** The panel and the cover. */
    ProgressPanel& getPanel() noexcept            { return panel; }
    juce::Component& getCover() noexcept          { return cover; }

    /** The value the panel's bar shows. */
    double getProgress() const noexcept           { return progress; }

private:
    MainComponent& document;
    double progress = -1.0;
    juce::Component cover;
    ProgressPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalysisProgressOverlay)
};

} // namespace kaloret
