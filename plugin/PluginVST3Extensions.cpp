/*
 * Connects a VST3 host to the processor through two reference-counted objects, one queried from
 * the edit controller and one from the audio processor. Both objects, and any posted call, share a
 * Link that holds the processor pointer and the host's component handler under one lock. A new
 * handler or a reported context change leads to readHostContextInfo(), which asks the host and
 * passes the answer to deliver() on the message thread. Each path that uses the processor takes
 * the lock and tests the pointer first, because detachFromProcessor() sets it to null while the
 * host may still hold its objects.
 */
#include "plugin/PluginVST3Extensions.h"

#include "plugin/HostContextInfoReader.h"
#include "plugin/PluginProcessor.h"
#include "plugin/TrackProperties.h"

// The extension's header takes the base interface as given.
#include <pluginterfaces/base/funknown.h>
#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>
#include <juce_audio_processors/format_types/pslextensions/ipslviewembedding.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace kaloret
{

namespace
{
bool isSameInterface (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    // The size is taken from the type because an array parameter is really a pointer, and sizeof
    // on it would compare only the pointer's size in bytes.
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// The reference is added before the pointer is handed out, as COM rules give the caller a
// reference of its own to release.
template <typename Interface>
Steinberg::tresult handOutInterface (Interface* object, void** result)
{
    object->addRef();
    *result = object;
    return Steinberg::kResultOk;
}
} // namespace

//==============================================================================
struct PluginVST3Extensions::Link
{
    Link (PluginProcessor& owner, HostKind hostKind) : processor (&owner), host (hostKind) {}

    // Recursive: an update on the message thread may call the host, which may call back in.
    std::recursive_mutex lock;
    /** Null once the processor went. */
    PluginProcessor* processor;
    // Read and replaced only under the lock; the smart pointer keeps one reference on the host's
    // object.
    Steinberg::IPtr<Steinberg::FUnknown> componentHandler;
    const HostKind host;
};

//==============================================================================
/** A COM object of its own, so its reference count never keeps the processor. */
class PluginVST3Extensions::ControllerInterfaces : public Presonus::IContextInfoHandler2,
                                                   public Presonus::IPlugInViewEmbedding
{
public:
    explicit ControllerInterfaces (std::shared_ptr<Link> processorLink) : link (std::move (processorLink)) {}
    virtual ~ControllerInterfaces() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** result) override
    {
        // Both base interfaces derive from FUnknown, so a plain conversion would be ambiguous.
        // FUnknown is always answered through the same base, since COM compares that pointer to
        // tell whether two interfaces belong to one object.
        if (isSameInterface (iid, Steinberg::FUnknown_iid) || isSameInterface (iid, Presonus::IContextInfoHandler2_iid))
            return handOutInterface (static_cast<Presonus::IContextInfoHandler2*> (this), result);
        if (isSameInterface (iid, Presonus::IPlugInViewEmbedding_iid))
            return handOutInterface (static_cast<Presonus::IPlugInViewEmbedding*> (this), result);

        *result = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override   { return ++references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        // The count is kept in a local because the member is gone after the delete; the atomic
        // decrement lets exactly one caller see zero.
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    void PLUGIN_API notifyContextInfoChange (Steinberg::FIDString key) override
    {
        // Changes to keys the reader does not use cause no new query to the host.
        if (HostContextInfoReader::isReadKey (key))
            readHostContextInfo (link);
    }

    Steinberg::TBool PLUGIN_API isViewEmbeddingSupported() override
    {
        const std::lock_guard<std::recursive_mutex> locked (link->lock);
        // The answer is no both after the processor went and while it has no editor view.
        return link->processor != nullptr && link->processor->getEditorView() != nullptr;
    }

    Steinberg::tresult PLUGIN_API setViewIsEmbedded (Steinberg::IPlugView*, Steinberg::TBool embedded) override
    {
        const std::lock_guard<std::recursive_mutex> locked (link->lock);
        if (link->processor == nullptr)
            return Steinberg::kResultFalse;

        link->processor->setViewIsEmbedded (embedded != 0);
        return Steinberg::kResultOk;
    }

private:
    const std::shared_ptr<Link> link;
    // Starts at one for the reference the PluginVST3Extensions object holds and releases in its
    // destructor.
    std::atomic<Steinberg::uint32> references { 1 };
};

//==============================================================================
class PluginVST3Extensions::ProcessorInterfaces : public Steinberg::Vst::IAudioPresentationLatency
{
public:
    explicit ProcessorInterfaces (std::shared_ptr<Link> processorLink) : link (std::move (processorLink)) {}
    virtual ~ProcessorInterfaces() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** result) override
    {
        if (isSameInterface (iid, Steinberg::FUnknown_iid) || isSameInterface (iid, Steinberg::Vst::IAudioPresentationLatency_iid))
            return handOutInterface (this, result);

        *result = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override   { return ++references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    Steinberg::tresult PLUGIN_API setAudioPresentationLatencySamples (Steinberg::Vst::BusDirection direction,
                                                                      Steinberg::int32, Steinberg::uint32 samples) override
    {
        // Only the output's latency moves where the user hears the play position.
        if (direction != Steinberg::Vst::kOutput)
            return Steinberg::kResultOk;

        const std::lock_guard<std::recursive_mutex> locked (link->lock);
        if (auto* processor = link->processor)
        {
            // The processor's current rate is preferred, with the prepared rate used while that
            // one is not positive. At 48000 Hz, 480 samples become 0.01 seconds.
            const double rate = processor->getSampleRate() > 0.0 ? processor->getSampleRate()
                                                                 : processor->getPreparedSampleRate();
            processor->outputLatencySeconds = (double) samples / rate;
        }

        return Steinberg::kResultOk;
    }

private:
    const std::shared_ptr<Link> link;
    std::atomic<Steinberg::uint32> references { 1 };
};

//==============================================================================
PluginVST3Extensions::PluginVST3Extensions (PluginProcessor& processor, HostKind host)
    : link (std::make_shared<Link> (processor, host)),
      controllerInterfaces (new ControllerInterfaces (link)),
      processorInterfaces (new ProcessorInterfaces (link))
{
}

PluginVST3Extensions::~PluginVST3Extensions()
{
    // Detaching comes before the releases: an object the host still references survives them and
    // must find no processor from here on.
    detachFromProcessor();
    controllerInterfaces->release();
    processorInterfaces->release();
}

void PluginVST3Extensions::detachFromProcessor()
{
    // Declared outside the inner block so that it is destroyed after the lock has been released.
    Steinberg::IPtr<Steinberg::FUnknown> handler;
    {
        const std::lock_guard<std::recursive_mutex> locked (link->lock);
        link->processor = nullptr;
        handler = std::move (link->componentHandler);
    }
    // The host's handler is given back outside the lock: its release may call the host.
}

int32_t PluginVST3Extensions::queryIEditController (const Steinberg::TUID iid, void** object)
{
    // Just the two added interfaces are passed on. An FUnknown request is refused here, although
    // the object itself would answer it.
    if (isSameInterface (iid, Presonus::IContextInfoHandler2_iid) || isSameInterface (iid, Presonus::IPlugInViewEmbedding_iid))
        return controllerInterfaces->queryInterface (iid, object);

    *object = nullptr;
    return Steinberg::kNoInterface;
}

int32_t PluginVST3Extensions::queryIAudioProcessor (const Steinberg::TUID iid, void** object)
{
    if (isSameInterface (iid, Steinberg::Vst::IAudioPresentationLatency_iid))
        return processorInterfaces->queryInterface (iid, object);

    *object = nullptr;
    return Steinberg::kNoInterface;
}

void PluginVST3Extensions::setIComponentHandler (Steinberg::FUnknown* handler)
{
    // Takes over the old handler so that its reference, too, is dropped after the lock is
    // released.
    Steinberg::IPtr<Steinberg::FUnknown> previous;
    {
        const std::lock_guard<std::recursive_mutex> locked (link->lock);
        if (link->processor == nullptr)
            return;
        previous = std::move (link->componentHandler);
        link->componentHandler = handler;
    }

    // Runs with the lock released, since it takes the lock itself only to copy the handler and
    // must not hold it during the host call.
    readHostContextInfo (link);
}

void PluginVST3Extensions::readHostContextInfo (const std::shared_ptr<Link>& link)
{
    // A reference of its own keeps the handler alive during the read, even if another thread
    // replaces it or detaches meanwhile.
    Steinberg::IPtr<Steinberg::FUnknown> handler;
    {
        const std::lock_guard<std::recursive_mutex> locked (link->lock);
        if (link->processor == nullptr)
            return;
        handler = link->componentHandler;
    }

    // The host is asked outside the lock: it may take its own locks while it answers.
    const auto properties = HostContextInfoReader::read (handler.get(), link->host);
    // Without an answer the processor is not updated and keeps the properties it had.
    if (! properties.has_value())
        return;

    // The posted call carries its own copy of the properties and a share of the link, so it can
    // run after this object is gone.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        deliver (link, *properties);
    else
        juce::MessageManager::callAsync ([link, record = *properties] { deliver (link, record); });
}

void PluginVST3Extensions::deliver (const std::shared_ptr<Link>& link, const TrackProperties& properties)
{
    const std::lock_guard<std::recursive_mutex> locked (link->lock);
    // Tested again because the processor may have detached between the read and a posted delivery.
    // The lock stays held during the update, so no other thread can cut the link midway.
    if (link->processor != nullptr)
        link->processor->updateTrackProperties (properties);
}

} // namespace kaloret
