#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace kaloret
{

//==============================================================================
/** The base of every look of the program: the framework's dark scheme with the program's
    own fonts.

    The framework resolves every font through the getTypefaceForFont of its default look,
    whatever look a component has; so one instance, made the default by
    createDefaultInstance, is where "Arial", "Helvetica" and the default sans-serif face
    become the embedded Liberation Sans. The looks derived from this class inherit the same
    mapping, which matters only when one of them is made the default.
*/
class BaseLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BaseLookAndFeel();
    ~BaseLookAndFeel() override;

    /** Liberation Sans for "Arial", "Helvetica" and the default sans-serif face (in the style
        the font asks for); the framework's own choice for every other face. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** The embedded Liberation Sans in a style, made once per look. */
    juce::Typeface::Ptr getLiberationSans (bool bold, bool italic);

    /** True for the face names drawn in Liberation Sans (case ignored). */
    static bool isMappedToLiberationSans (const juce::String& typefaceName);

    //==============================================================================
    /** Creates the process-wide instance, when there is none, and makes it the framework's
        default look. Fonts resolved before are forgotten so that they resolve again. */
    static void createDefaultInstance();

    /** The process-wide instance, or null before createDefaultInstance and after
        deleteDefaultInstance. */
    static BaseLookAndFeel* getDefaultInstance() noexcept;

    /** Gives the framework back its own default look and deletes the instance. */
    static void deleteDefaultInstance();

private:
    std::mutex facesLock;
    juce::Typeface::Ptr faces[4];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseLookAndFeel)
};

} // namespace kaloret
