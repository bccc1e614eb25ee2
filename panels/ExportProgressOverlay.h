#pragma once

#include "panels/ProgressPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** The progress panel of a running export ("Export..."), centred over the document and
    modal, so that the document stays inert while the export writes. It reads the
    export's progress every 100 ms. Owned by the document.
*/
class ExportProgressOverlay  : private juce::Timer
{
public:
    /** A hidden panel over the document showing what progressSource gives (0..1). */
    ExportProgressOverlay (MainComponent& document, std::function<float()> progressSource);
    ~ExportProgressOverlay() override;

    /** Unless the panel is modal already: centres it on the document, shows it and makes it
        modal, starting at no progress. */
    void show();

    /** Ends the panel's modal state and takes it off the document. */
    void hide();

    /** True while the panel is shown over the document. */
    bool isShowing() const;

    /** Reads the export's progress into the panel's bar now; the timer does it every 100 ms. */
    void updateProgress();

    ProgressPanel& getPanel() noexcept        { return panel; }
    double getProgress() const noexcept       { return progress; }

private:
    void timerCallback() override;

    MainComponent& document;
    std::function<float()> progressSource;
    double progress = 0.0;
    ProgressPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportProgressOverlay)
};

} // namespace kaloret
