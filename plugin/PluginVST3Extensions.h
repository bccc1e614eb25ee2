#pragma once

#include "platform/HostKind.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kaloret
{

class PluginProcessor;
struct TrackProperties;

//==============================================================================
/** What the plug-in adds to JUCE's VST3 wrapper: it reads the host's track context from the
    host's component handler, and again on each change the host reports; it tells the host
    whether its view can be embedded and takes the host's word that it is; and it takes the
    output's presentation latency.

    The objects the host gets are reference counted and may outlive the processor: they
    reach it through a link the processor cuts as it goes, after which they do nothing.
*/
class PluginVST3Extensions : public juce::VST3ClientExtensions
{
public:
    PluginVST3Extensions (PluginProcessor& processor, HostKind host);
    ~PluginVST3Extensions() override;

    /** The context-change handler and the view-embedding interface of the edit controller. */
    int32_t queryIEditController (const Steinberg::TUID iid, void** object) override;

    /** The presentation-latency interface of the processor. */
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** object) override;

    /** JUCE's wrapper hands the handler over once, when the edit controller connects to the
        processor (null when the host sets its handler later): the context is read then. */
    void setIComponentHandler (Steinberg::FUnknown* handler) override;

    /** Cuts the host's objects off the processor. Message thread, first thing as the
        processor goes. */
    void detachFromProcessor();

private:
    struct Link;
    class ControllerInterfaces;
    class ProcessorInterfaces;

    /** Reads the context and hands it to the processor on the message thread: at once
        there, posted from any other thread. */
    static void readHostContextInfo (const std::shared_ptr<Link>& link);
    static void deliver (const std::shared_ptr<Link>& link, const TrackProperties& properties);

    std::shared_ptr<Link> link;
    /** One reference to each is held here; the host holds its own. */
    ControllerInterfaces* controllerInterfaces = nullptr;
    ProcessorInterfaces* processorInterfaces = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PluginVST3Extensions)
};

} // namespace kaloret
