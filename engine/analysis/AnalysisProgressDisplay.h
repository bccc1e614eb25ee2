#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Where the analysis queue shows one document's progress: the overlay that covers the
    document and the progress panel on it. The editor fills it with components; headless
    documents use the null display, tests a recording one.
*/
class AnalysisProgressDisplay
{
public:
    virtual ~AnalysisProgressDisplay() = default;

    /** Shows the overlay and the panel with a label text and a value (below 0 or above 1:
        indeterminate). bringToFront asks for the panel to take the keyboard focus. */
    virtual void showProgress (const juce::String& text, double value, bool bringToFront) = 0;

    /** Takes the panel and the overlay off the document. */
    virtual void hideProgress() = 0;

    /** True when the document can be seen (its parent shows, or it sits on the desktop in
        a window that is not minimised). */
    virtual bool isDocumentVisible() const = 0;
};

//==============================================================================
/** A display for documents without a window: shows nothing. */
class NullAnalysisProgressDisplay  : public AnalysisProgressDisplay
{
public:
    void showProgress (const juce::String&, double, bool) override {}
    void hideProgress() override {}
    bool isDocumentVisible() const override { return false; }
};

} // namespace kaloret
