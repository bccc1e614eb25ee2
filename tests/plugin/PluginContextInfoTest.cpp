// What a VST3 host tells the plug-in about its track and project, its embedded view and its
// output latency, through the interfaces JUCE's wrapper hands over: a fake component handler
// that answers the context keys as a host does, and the objects the host asks the edit
// controller and the processor for.

#include "AraHostFixture.h"

#include "engine/document/TrackChooserRegistry.h"
#include "plugin/PluginEditor.h"

#include <pluginterfaces/base/funknown.h>
#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>
#include <juce_audio_processors/format_types/pslextensions/ipslviewembedding.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kaloret
{
namespace
{

using test::AraHostFixture;

// Compares the bytes of the two ids. A TUID is an array, which decays to a pointer as a parameter,
// so a == b would compare addresses. The size is taken from the type and not from a or b, which
// would give the size of a pointer.
bool isSameInterface (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

//==============================================================================
/** A host's component handler with the context-info provider: it answers the keys it holds
    and logs every key asked for. Like a careless host it fills a string's whole buffer
    without a terminator when the string is as long. */
class FakeComponentHandler : public Steinberg::Vst::IComponentHandler,
                             public Presonus::IContextInfoProvider2
{
public:
    virtual ~FakeComponentHandler() = default;

    // Replaces what the key held before. A key that was never set is answered with kResultFalse,
    // so a test shows a host without a key simply by leaving it out.
    void setValue (const std::string& key, Steinberg::int32 value)
    {
        const std::lock_guard<std::mutex> locked (lock);
        values[key] = value;
    }

    void setString (const std::string& key, const std::u16string& value)
    {
        const std::lock_guard<std::mutex> locked (lock);
        strings[key] = value;
    }

    void setString (const std::string& key, const juce::String& value)
    {
        // The units are read up to the string's terminator and copied into the u16string at once,
        // so nothing here points into the juce::String after the call.
        setString (key, std::u16string (reinterpret_cast<const char16_t*> (value.toUTF16().getAddress())));
    }

    // Hands out the log and leaves it empty, so each check sees only the keys asked for since the
    // last call. Tests also call it just to drop the reads that connecting caused.
    std::vector<std::string> takeReads()
    {
        const std::lock_guard<std::mutex> locked (lock);
        return std::exchange (reads, {});
    }

    // The buffer size the plug-in offered with its latest request for a string, or 0 if it has
    // asked for none yet. Requests for keys that are not held count too.
    Steinberg::int32 lastStringBufferUnits() const   { return bufferUnits.load(); }

    //==============================================================================
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        // Both base interfaces derive from FUnknown, so a plain conversion of this to FUnknown
        // would be ambiguous. The component handler's side answers for FUnknown, and it does so
        // every time, because COM-style identity needs one pointer for that id.
        if (isSameInterface (iid, Steinberg::FUnknown_iid) || isSameInterface (iid, Steinberg::Vst::IComponentHandler_iid))
        {
            addRef();
            *object = static_cast<Steinberg::Vst::IComponentHandler*> (this);
            return Steinberg::kResultOk;
        }
        // IContextInfoProvider2 extends IContextInfoProvider, so one pointer serves both ids. The
        // cast before the store into void** matters: this side of the object lies at another
        // address than the component handler's side.
        if (isSameInterface (iid, Presonus::IContextInfoProvider_iid) || isSameInterface (iid, Presonus::IContextInfoProvider2_iid))
        {
            addRef();
            *object = static_cast<Presonus::IContextInfoProvider2*> (this);
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // The count only records who holds the handler. Reaching 0 deletes nothing, because the
    // handler lives on the test's stack, so a test can still read the count after the plug-in has
    // let go.
    Steinberg::uint32 PLUGIN_API addRef() override    { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override   { return --references; }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override   { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override   { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override     { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override  { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API getContextInfoValue (Steinberg::int32& value, Steinberg::FIDString id) override
    {
        const std::lock_guard<std::mutex> locked (lock);
        // Logged before the lookup, so a key the handler does not hold shows up as asked for as
        // well. The tests compare this log with the exact list of keys they expect.
        reads.push_back (id);
        const auto found = values.find (id);
        // A missing key leaves the caller's variable as it was, so the plug-in has to go by the
        // result and not by the value.
        if (found == values.end())
            return Steinberg::kResultFalse;
        value = found->second;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API getContextInfoString (Steinberg::Vst::TChar* text, Steinberg::int32 maxCharCount,
                                                        Steinberg::FIDString id) override
    {
        const std::lock_guard<std::mutex> locked (lock);
        reads.push_back (id);
        // Kept before the early return below, so the offered size is known even when the key is
        // missing.
        bufferUnits = maxCharCount;
        const auto found = strings.find (id);
        // A size of 0 or less has to be turned away before the cast below, where a negative number
        // would become a huge size_t and let the copy run past the buffer.
        if (found == strings.end() || maxCharCount <= 0)
            return Steinberg::kResultFalse;

        const auto& value = found->second;
        // With a buffer of 256 units, "Lead" copies 4 units and gets a terminator at text[4]. A
        // string of 256 or 300 units copies 256 and gets none, so the reader has to end the text
        // itself.
        const auto units = std::min<size_t> (value.size(), (size_t) maxCharCount);
        std::copy_n (value.begin(), units, text);
        if (units < (size_t) maxCharCount)
            text[units] = 0;
        return Steinberg::kResultOk;
    }

    // The overload for double and the three setters refuse every call: this host offers only whole
    // numbers and strings, and its context can be changed only by the test.
    Steinberg::tresult PLUGIN_API getContextInfoValue (double&, Steinberg::FIDString) override   { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setContextInfoValue (Steinberg::FIDString, double) override     { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setContextInfoValue (Steinberg::FIDString, Steinberg::int32) override   { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setContextInfoString (Steinberg::FIDString, Steinberg::Vst::TChar*) override   { return Steinberg::kResultFalse; }

    /** The references the plug-in holds beside the test's own. */
    int heldByPlugIn() const   { return (int) references.load() - 1; }

private:
    // Guards both maps and the log, since a test may have the plug-in read the context on another
    // thread. The two counters below are atomic because they are read without this lock.
    std::mutex lock;
    std::map<std::string, Steinberg::int32> values;
    std::map<std::string, std::u16string> strings;
    std::vector<std::string> reads;
    std::atomic<Steinberg::int32> bufferUnits { 0 };
    // Starts at 1 for the test's own hold, which heldByPlugIn() takes off again. A handler nobody
    // else holds therefore reports 0.
    std::atomic<Steinberg::uint32> references { 1 };
};

/** A handler with a track and project, as most hosts fill it. */
void fillTrack (FakeComponentHandler& handler, const juce::String& name, Steinberg::int32 colour, Steinberg::int32 index,
                const juce::String& documentId)
{
    // The document id is given under both keys, so the result is the same whichever of the two the
    // plug-in prefers.
    handler.setString ("name", name);
    handler.setValue ("color", colour);
    handler.setValue ("index", index);
    handler.setString ("documentID", documentId);
    handler.setString ("activeDocumentID", documentId);
}

// The order counts, because the logs are compared as whole vectors: this is the sequence in which
// one reading of the context asks for its keys. "color" has to stay at position 1, where the
// colour test takes it out.
const std::vector<std::string> everyContextKey { "name", "color", "index", "activeDocumentID", "documentID" };

//==============================================================================
class PluginContextInfo : public AraHostFixture
{
protected:
    /** The interface the host asks the edit controller for; the test holds a reference. */
    template <typename Interface>
    static Steinberg::IPtr<Interface> controllerInterface (PluginProcessor& processor, const Steinberg::TUID iid)
    {
        void* object = nullptr;
        if (processor.queryIEditController (iid, &object) != Steinberg::kResultOk || object == nullptr)
            return {};
        // The query has already added the reference that the test now owns. The false makes the
        // smart pointer take it over without adding another, which would never be released and
        // would keep the object alive.
        return Steinberg::IPtr<Interface> (static_cast<Interface*> (object), false);
    }

    static Steinberg::IPtr<Presonus::IContextInfoHandler2> contextHandler (PluginProcessor& processor)
    {
        return controllerInterface<Presonus::IContextInfoHandler2> (processor, Presonus::IContextInfoHandler2_iid);
    }

    static Steinberg::IPtr<Presonus::IPlugInViewEmbedding> viewEmbedding (PluginProcessor& processor)
    {
        return controllerInterface<Presonus::IPlugInViewEmbedding> (processor, Presonus::IPlugInViewEmbedding_iid);
    }

    // Asked of the processor's side and not the edit controller's, since the host sets the latency
    // on the audio processor. The reference is taken over just as in controllerInterface().
    static Steinberg::IPtr<Steinberg::Vst::IAudioPresentationLatency> presentationLatency (PluginProcessor& processor)
    {
        void* object = nullptr;
        if (processor.queryIAudioProcessor (Steinberg::Vst::IAudioPresentationLatency_iid, &object) != Steinberg::kResultOk
            || object == nullptr)
            return {};
        return Steinberg::IPtr<Steinberg::Vst::IAudioPresentationLatency> (
            static_cast<Steinberg::Vst::IAudioPresentationLatency*> (object), false);
    }

    /** A processor with its editing instance, as a host has it once its editor opened. */
    std::unique_ptr<PluginProcessor> makeInstance()
    {
        auto processor = makeProcessor();
        // Without this call there is no editing instance, and instanceOf() would dereference null.
        processor->ensureSession();
        return processor;
    }

    // Needs a processor whose session exists, so a test calls it after ensureSession() and not
    // between deleteSession() and the next ensureSession(). A reference taken from it belongs to
    // that session.
    static PluginBase& instanceOf (PluginProcessor& processor)   { return *processor.getEditingInstance(); }

    /** JUCE's wrapper hands the host's handler over when the edit controller connects. */
    static void connect (PluginProcessor& processor, FakeComponentHandler& handler)
    {
        // FakeComponentHandler has FUnknown among its bases twice, so the cast says which side is
        // passed. To find the context provider, the plug-in has to query this pointer for it.
        processor.setIComponentHandler (static_cast<Steinberg::Vst::IComponentHandler*> (&handler));
    }
};

//==============================================================================
TEST_F (PluginContextInfo, TheHostsColourIsTurnedToTheInstancesByteOrderAndNotReadWhereItIsNoColour)
{
    struct Case { const char* name; HostKind host; bool readsColour; juce::uint32 expected; };
    // The host gives 0x11223344 in each case. With bytes 0 and 2 swapped it becomes 0x11443322.
    // For Bitwig Studio the lowest byte moves to the top as the alpha and the rest shift down,
    // which gives 0x44112233. Where the colour is not read, the instance keeps the 0xff123456 it
    // had.
    const Case cases[] {
        { "REAPER", HostKind::reaper, true, 0x11443322u },
        { "Studio One", HostKind::studioOne, true, 0x11443322u },
        { "Bitwig Studio", HostKind::bitwigStudio, true, 0x44112233u },
        { "Ableton Live 11", HostKind::abletonLive11, false, 0xff123456u },
        { "Ableton Live", HostKind::abletonLiveGeneric, false, 0xff123456u },
        { "Cakewalk", HostKind::cakewalkByBandlab, false, 0xff123456u },
        { "Sonar", HostKind::cakewalkSonarGeneric, false, 0xff123456u },
    };

    for (const auto& c : cases)
    {
        setHostKindForTesting (c.host);
        FakeComponentHandler handler;
        auto processor = makeInstance();
        // A colour set beforehand tells a host whose colour is left alone from one whose colour
        // was read and came out wrong.
        instanceOf (*processor).trackColour = 0xff123456u;
        fillTrack (handler, "Lead", 0x11223344, 0, "project");

        connect (*processor, handler);

        EXPECT_EQ (instanceOf (*processor).getTrackColour(), c.expected) << c.name;
        // For hosts whose colour means nothing, the key must not even be asked for. It is not
        // enough that the answer is dropped, so "color" is taken out of the expected log.
        auto expectedReads = everyContextKey;
        if (! c.readsColour)
            expectedReads.erase (expectedReads.begin() + 1);
        EXPECT_EQ (handler.takeReads(), expectedReads) << c.name;
        EXPECT_EQ (instanceOf (*processor).getTrackName(), "Lead") << c.name;
        // The processor has to go before the count is checked, since it holds the handler while it
        // lives. The handler is declared first so that it outlives the processor if a check ends
        // the round early.
        processor.reset();
        EXPECT_EQ (handler.heldByPlugIn(), 0) << c.name;
    }
}

// 0x00ff8040 becomes 0x004080ff when bytes 0 and 2 are swapped. The top byte is 0 either way, so
// the colour the instance had before must stay.
TEST_F (PluginContextInfo, AColourWithoutAlphaLeavesTheInstancesColour)
{
    FakeComponentHandler handler;
    auto processor = makeInstance();
    instanceOf (*processor).trackColour = 0xff123456u;
    // Bytes 0 and 2 swapped keep an alpha of 0: no colour.
    fillTrack (handler, "Lead", 0x00ff8040, 0, "project");

    connect (*processor, handler);

    EXPECT_EQ (instanceOf (*processor).getTrackColour(), 0xff123456u);
}

TEST_F (PluginContextInfo, TheHostsIndexCountsFromOneAndAMissingIndexLeavesTheInstancesIndex)
{
    // The host counts from 0 and the instance from 1, so 0 becomes 1 and 6 becomes 7. A negative
    // index is refused, and so is the largest int, to which 1 cannot be added without overflow. -1
    // stands for no index.
    struct Case { const char* name; bool given; Steinberg::int32 hostIndex; int before, expected; };
    const Case cases[] {
        { "first track", true, 0, -1, 1 },
        { "seventh track", true, 6, 2, 7 },
        { "no index key", false, 0, 4, 4 },
        { "no index key, no index before", false, 0, -1, -1 },
        { "a negative index", true, -3, 4, 4 },
        { "the largest int", true, std::numeric_limits<Steinberg::int32>::max(), 4, 4 },
    };

    for (const auto& c : cases)
    {
        FakeComponentHandler handler;
        auto processor = makeInstance();
        // Set on the instance directly, past the processor. That is why it survives a missing or
        // refused index here but is gone once the session is made anew.
        instanceOf (*processor).trackIndex = c.before;
        handler.setString ("name", juce::String ("Lead"));
        if (c.given)
            handler.setValue ("index", c.hostIndex);

        connect (*processor, handler);
        EXPECT_EQ (instanceOf (*processor).getTrackIndex(), c.expected) << c.name;

        // An instance the host makes again later takes the index the host gave, or none.
        processor->deleteSession();
        processor->ensureSession();
        // What the processor itself keeps from the host. A given 6 comes back as 7 in the new
        // instance, while for "no index key" the 4 set above is lost and -1 appears. The upper
        // bound is tested before the addition, so the test does not overflow either.
        const int remembered = c.given && c.hostIndex >= 0 && c.hostIndex < std::numeric_limits<Steinberg::int32>::max()
                                   ? c.hostIndex + 1 : -1;
        EXPECT_EQ (instanceOf (*processor).getTrackIndex(), remembered) << c.name;
    }
}

TEST_F (PluginContextInfo, WhatTheHostToldBeforeTheInstanceWasMadeGoesIntoIt)
{
    setHostKindForTesting (HostKind::reaper);
    FakeComponentHandler handler;
    auto processor = makeProcessor();
    // Makes sure the context really arrives while there is no instance to take it. Otherwise the
    // test would only repeat the usual order of session first and handler second.
    ASSERT_EQ (processor->getEditingInstance(), nullptr);
    fillTrack (handler, "Backing Vocal", 0x11223344, 2, "project-kept");

    // The context is read here and has to be kept by the processor, because the handler is not
    // connected again after the session is made.
    connect (*processor, handler);
    processor->ensureSession();

    auto& instance = instanceOf (*processor);
    EXPECT_EQ (instance.getTrackName(), "Backing Vocal");
    EXPECT_EQ (instance.document.hostTrackName, "Backing Vocal");
    EXPECT_EQ (instance.getTrackColour(), 0x11443322u);
    // The host's index 2 counted from one.
    EXPECT_EQ (instance.getTrackIndex(), 3);
    EXPECT_EQ (instance.documentId, "project-kept");
    ASSERT_NE (instance.getProject(), nullptr);
    const ProjectIdentifier* listed = nullptr;
    // The instance's own project pointer is not enough: the document must also be listed in the
    // track chooser under the same project. The addresses are compared, so an equal but separate
    // identifier would fail.
    ASSERT_TRUE (TrackChooserRegistry::findProjectOf (instance.document, listed));
    EXPECT_EQ (listed, instance.getProject());
}

TEST_F (PluginContextInfo, ASecondInstanceJoinsTheProjectOfTheFirstWhenItsDocumentIdArrives)
{
    FakeComponentHandler firstHandler, secondHandler;
    auto first = makeInstance();
    auto second = makeInstance();
    fillTrack (firstHandler, "Lead", 0x11223344, 0, "shared project");
    // The second host gives a name but no document id yet, so this instance cannot share the first
    // one's project when it connects. The check before the id arrives proves that.
    secondHandler.setString ("name", juce::String ("Harmony"));

    connect (*first, firstHandler);
    connect (*second, secondHandler);
    const auto* project = instanceOf (*first).getProject();
    ASSERT_NE (project, nullptr);
    ASSERT_NE (instanceOf (*second).getProject(), project);

    // Setting the value alone tells the plug-in nothing. The report in the next line is what makes
    // it read the context again and find the id.
    secondHandler.setString ("documentID", juce::String ("shared project"));
    contextHandler (*second)->notifyContextInfoChange ("documentID");

    EXPECT_EQ (instanceOf (*second).getProject(), project);
    // The project is held in three places that have to agree: the instance, its document and the
    // registry of the track chooser. Moving an instance to another project has to update all of
    // them.
    EXPECT_EQ (instanceOf (*second).document.projectIdentifier, project);
    const ProjectIdentifier* listed = nullptr;
    ASSERT_TRUE (TrackChooserRegistry::findProjectOf (instanceOf (*second).document, listed));
    EXPECT_EQ (listed, project);
    EXPECT_EQ (instanceOf (*second).getTrackName(), "Harmony");
}

TEST_F (PluginContextInfo, AChangeOfAKeyThatIsReadReadsTheContextAgainAndAnyOtherKeyReadsNothing)
{
    struct Case { const char* key; bool reads; };
    // An empty key stands for a change of anything and so reads the context. "names" makes sure
    // that keys are compared whole, since it only begins like one that is read.
    const Case cases[] {
        { "", true }, { "name", true }, { "color", true }, { "index", true }, { "documentID", true },
        { "activeDocumentID", true }, { "volume", false }, { "selected", false }, { "names", false },
    };

    setHostKindForTesting (HostKind::studioOne);
    FakeComponentHandler handler;
    auto processor = makeInstance();
    fillTrack (handler, "Lead", 0x11223344, 0, "project");
    connect (*processor, handler);
    // Drops the reads made by connecting, which would otherwise be counted for the first case.
    handler.takeReads();
    auto changes = contextHandler (*processor);
    ASSERT_NE (changes, nullptr);

    int renamed = 0;
    for (const auto& c : cases)
    {
        // A new name in each round shows whether the instance was updated. With the same name
        // throughout, the rounds that must read nothing could not be told from those that read.
        const auto name = "Lead " + juce::String (++renamed);
        handler.setString ("name", name);

        changes->notifyContextInfoChange (c.key);

        // One changed key reads the whole context again, in the usual order and not just that key.
        // Any other key must leave the log empty.
        EXPECT_EQ (handler.takeReads(), c.reads ? everyContextKey : std::vector<std::string>()) << c.key;
        if (c.reads)
            EXPECT_EQ (instanceOf (*processor).getTrackName(), name) << c.key;
        else
            EXPECT_NE (instanceOf (*processor).getTrackName(), name) << c.key;
    }
}

TEST_F (PluginContextInfo, AHostStringIsCutAt255UnitsWhateverTheHostWrites)
{
    // A character outside the basic plane, which takes two UTF-16 units. A cut between them would
    // leave half a pair, which is not valid text.
    const std::u16string pair = u"\U0001F3A4";
    struct Case { const char* name; std::u16string given; std::u16string expected; };
    // In 254 units plus the pair, its halves sit at positions 254 and 255. A cut at 255 would keep
    // only the first half, so the whole pair has to go and 254 units remain. After 253 units the
    // pair ends exactly at 255 and stays. The case with 256 units fills the buffer and leaves no
    // terminator.
    const Case cases[] {
        { "short", u"Lead", u"Lead" },
        { "255 units", std::u16string (255, u'a'), std::u16string (255, u'a') },
        { "256 units, no terminator", std::u16string (256, u'b'), std::u16string (255, u'b') },
        { "300 units", std::u16string (300, u'c'), std::u16string (255, u'c') },
        { "a pair across the cut", std::u16string (254, u'd') + pair + u"e", std::u16string (254, u'd') },
        { "a pair before the cut", std::u16string (253, u'f') + pair + u"g", std::u16string (253, u'f') + pair },
    };

    for (const auto& c : cases)
    {
        FakeComponentHandler handler;
        auto processor = makeInstance();
        handler.setString ("name", c.given);
        // The same text goes in as the document id, so the limit is checked for both strings and
        // not only for the name.
        handler.setString ("documentID", c.given);

        connect (*processor, handler);

        const auto expected = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (c.expected.c_str())));
        // The plug-in offers 256 units but keeps at most 255, which leaves the last one for a
        // terminator that the host may not have written.
        EXPECT_EQ (handler.lastStringBufferUnits(), 256) << c.name;
        EXPECT_EQ (instanceOf (*processor).getTrackName(), expected) << c.name;
        EXPECT_EQ (instanceOf (*processor).documentId, expected) << c.name;
    }
}

TEST_F (PluginContextInfo, AHandlerWithoutTheProviderOrNoHandlerReadsNothing)
{
    // JUCE's hosting has a component handler of its own without the provider.
    struct PlainHandler : Steinberg::Vst::IComponentHandler
    {
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
        {
            // Counts every query, whatever id it asks for, so the checks below show exactly when
            // the plug-in looks at the handler.
            ++queries;
            *object = nullptr;
            if (isSameInterface (iid, Steinberg::FUnknown_iid) || isSameInterface (iid, Steinberg::Vst::IComponentHandler_iid))
            {
                *object = this;
                return Steinberg::kResultOk;
            }
            return Steinberg::kNoInterface;
        }
        // Fixed counts will do: the handler lives on the test's stack, and this test does not
        // check who holds it.
        Steinberg::uint32 PLUGIN_API addRef() override    { return 2; }
        Steinberg::uint32 PLUGIN_API release() override   { return 1; }
        Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override   { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override   { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override     { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override  { return Steinberg::kResultOk; }
        int queries = 0;
    } plain;

    auto processor = makeInstance();
    instanceOf (*processor).setTrackName ("Before");
    processor->setIComponentHandler (&plain);
    // Setting the handler asks it once for the provider, and the refusal is not remembered: the
    // report below asks again and brings the count to 2.
    EXPECT_EQ (plain.queries, 1);
    contextHandler (*processor)->notifyContextInfoChange ("name");
    EXPECT_EQ (plain.queries, 2);

    // A host that sets its handler after the controller connected leaves JUCE's null.
    processor->setIComponentHandler (nullptr);
    // The empty key would make a connected plug-in read everything. With no handler it must do
    // nothing, so the count of the earlier handler stays at 2 and the name stays as it was.
    contextHandler (*processor)->notifyContextInfoChange ("");
    EXPECT_EQ (plain.queries, 2);
    EXPECT_EQ (instanceOf (*processor).getTrackName(), "Before");
}

TEST_F (PluginContextInfo, JucesChannelContextTakesTheSameRoadForNameAndColour)
{
    auto processor = makeInstance();
    instanceOf (*processor).trackIndex = 3;

    juce::AudioProcessor::TrackProperties channel;
    channel.name = "Bass";
    channel.colour = juce::Colour (0xff204080);
    // Called through the base class, as JUCE's wrapper does, so the virtual call has to find its
    // way to the plug-in's own handling.
    static_cast<juce::AudioProcessor&> (*processor).updateTrackProperties (channel);

    EXPECT_EQ (instanceOf (*processor).getTrackName(), "Bass");
    // A juce::Colour already has its bytes in the instance's order, so unlike the host's own
    // "color" it must arrive unchanged.
    EXPECT_EQ (instanceOf (*processor).getTrackColour(), 0xff204080u);
    // The channel's properties carry no index, so the 3 set above must not be reset along with the
    // name and colour.
    EXPECT_EQ (instanceOf (*processor).getTrackIndex(), 3);

    // Without a name or a colour the channel leaves them, and they stay for a later instance.
    static_cast<juce::AudioProcessor&> (*processor).updateTrackProperties (juce::AudioProcessor::TrackProperties());
    EXPECT_EQ (instanceOf (*processor).getTrackName(), "Bass");
    EXPECT_EQ (instanceOf (*processor).getTrackColour(), 0xff204080u);
    processor->deleteSession();
    processor->ensureSession();
    // The second instance never saw the channel itself. It can have the name and colour only if
    // the processor kept them, and only if the empty properties did not wipe them there.
    EXPECT_EQ (instanceOf (*processor).getTrackName(), "Bass");
    EXPECT_EQ (instanceOf (*processor).getTrackColour(), 0xff204080u);
}

//==============================================================================
TEST_F (PluginContextInfo, TheOutputsPresentationLatencyMovesThePlayPositionAndAnInputsIsIgnored)
{
    auto processor = makeProcessor (48000.0, 480);
    processor->ensureSession();
    auto latency = presentationLatency (*processor);
    ASSERT_NE (latency, nullptr);

    // 480 samples at 48000 per second are 0.01 seconds.
    EXPECT_EQ (latency->setAudioPresentationLatencySamples (Steinberg::Vst::kOutput, 0, 480), Steinberg::kResultOk);
    EXPECT_DOUBLE_EQ (processor->outputLatencySeconds.load(), 0.01);
    // The input's latency is accepted with kResultOk but must change nothing. Had it been taken,
    // the value below would be 0.02.
    EXPECT_EQ (latency->setAudioPresentationLatencySamples (Steinberg::Vst::kInput, 0, 960), Steinberg::kResultOk);
    EXPECT_DOUBLE_EQ (processor->outputLatencySeconds.load(), 0.01);

    // A playing block one second in shows the position the listener hears.
    playHead.set (48000, 48000.0, true);
    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_NEAR (instanceOf (*processor).getHostPlayPosition(), 0.99f, 1e-6f);
}

TEST_F (PluginContextInfo, TheViewCanBeEmbeddedExactlyWhenAnAraEditorViewIsBound)
{
    // The roles are used only when the processor is bound to ARA. Of the single roles, only the
    // editor view allows embedding. The last case shows that other roles beside it do not take
    // that away.
    struct Case { const char* name; bool bound; int32_t roles; bool supported; };
    const Case cases[] {
        { "no ARA", false, 0, false },
        { "playback renderer", true, ara::PlugInInstanceRole::playbackRenderer, false },
        { "editor renderer", true, ara::PlugInInstanceRole::editorRenderer, false },
        { "editor view", true, ara::PlugInInstanceRole::editorView, true },
        { "every role", true, allRoles, true },
    };

    for (const auto& c : cases)
    {
        // Points to the processor under test, whoever owns it: the fixture when it is bound to a
        // controller, or plain in the case without ARA.
        PluginProcessor* processor = nullptr;
        std::unique_ptr<PluginProcessor> plain;
        if (c.bound)
        {
            makeController();
            processor = &bindProcessor (c.roles);
        }
        else
        {
            plain = makeProcessor();
            processor = plain.get();
        }

        auto embedding = viewEmbedding (*processor);
        ASSERT_NE (embedding, nullptr) << c.name;
        // The interface answers with a number, so it is compared with 0 to get a bool that can be
        // matched with the expected one.
        EXPECT_EQ (embedding->isViewEmbeddingSupported() != 0, c.supported) << c.name;

        // Each round makes its own controller, so the bound processors and then their host are
        // cleared first. The embedding interface is still held at this point and outlives its
        // processor for a moment.
        processors.clear();
        host.reset();
    }
}

TEST_F (PluginContextInfo, AnEmbeddedViewLetsTheHostSwitchTheEditorToAnotherTrack)
{
    // Both kinds are set before the instances and the editor are made, so that everything below
    // already sees Cubase and VST3.
    setHostKindForTesting (HostKind::cubase10);
    setWrapperKindForTesting (WrapperKind::vst3);
    auto own = makeInstance();
    auto other = makeInstance();
    std::unique_ptr<PluginEditor> editor (dynamic_cast<PluginEditor*> (own->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto* ownDocument = &instanceOf (*own).document;
    auto* otherDocument = &instanceOf (*other).document;

    // The same call is made before, during and after embedding. Only the embedded state differs,
    // so that alone decides whether the host may switch the editor.
    editor->setCurrentDocument (otherDocument, false);
    ASSERT_EQ (editor->getCurrentDocument(), ownDocument) << "Cubase's own windows switch nothing";

    auto embedding = viewEmbedding (*own);
    ASSERT_NE (embedding, nullptr);
    EXPECT_EQ (embedding->setViewIsEmbedded (nullptr, true), Steinberg::kResultOk);
    editor->setCurrentDocument (otherDocument, false);
    EXPECT_EQ (editor->getCurrentDocument(), otherDocument);

    EXPECT_EQ (embedding->setViewIsEmbedded (nullptr, false), Steinberg::kResultOk);
    // Once embedding ends, the switch is refused again. The editor stays on the other track and
    // does not jump back to its own.
    editor->setCurrentDocument (ownDocument, false);
    EXPECT_EQ (editor->getCurrentDocument(), otherDocument);
    // The editor has to go while the processor that made it still lives.
    editor.reset();
}

//==============================================================================
TEST_F (PluginContextInfo, WhatTheHostHoldsOfTheExtensionsDoesNothingOnceTheProcessorWent)
{
    FakeComponentHandler handler;
    auto processor = makeInstance();
    fillTrack (handler, "Lead", 0x11223344, 0, "project");
    connect (*processor, handler);
    handler.takeReads();
    auto changes = contextHandler (*processor);
    auto embedding = viewEmbedding (*processor);
    auto latency = presentationLatency (*processor);
    ASSERT_NE (changes, nullptr);
    ASSERT_NE (embedding, nullptr);
    ASSERT_NE (latency, nullptr);
    // The plug-in keeps a single reference to the host's handler, however many interfaces the host
    // has asked for.
    EXPECT_EQ (handler.heldByPlugIn(), 1);

    // Destroys the processor while the three interfaces are still held, which is the order this
    // test is about.
    processor.reset();

    EXPECT_EQ (handler.heldByPlugIn(), 0) << "the host's handler is given back";
    changes->notifyContextInfoChange ("name");
    EXPECT_TRUE (handler.takeReads().empty());
    EXPECT_EQ (embedding->isViewEmbeddingSupported(), 0);
    // Embedding now reports failure, while the latency call below still answers kResultOk although
    // there is nothing left to set.
    EXPECT_EQ (embedding->setViewIsEmbedded (nullptr, true), Steinberg::kResultFalse);
    EXPECT_EQ (latency->setAudioPresentationLatencySamples (Steinberg::Vst::kOutput, 0, 480), Steinberg::kResultOk);

    // One object answers both of the controller's interfaces, as the host's queries expect.
    void* asEmbedding = nullptr;
    // Asked of the context interface, the query must give the very pointer the host already has
    // for embedding. It also adds a reference that no smart pointer takes over, so it is released
    // by hand below.
    ASSERT_EQ (changes->queryInterface (Presonus::IPlugInViewEmbedding_iid, &asEmbedding), Steinberg::kResultOk);
    EXPECT_EQ (asEmbedding, embedding.get());
    embedding->release();
}

TEST_F (PluginContextInfo, AContextReadOnAHostThreadReachesTheProcessorOnTheMessageThreadOnlyWhileItLives)
{
    FakeComponentHandler handler;
    auto processor = makeInstance();
    fillTrack (handler, "Lead", 0x11223344, 0, "project");
    connect (*processor, handler);
    handler.takeReads();
    auto changes = contextHandler (*processor);
    ASSERT_NE (changes, nullptr);

    handler.setString ("name", juce::String ("Renamed on the host's thread"));
    std::thread hostThread ([&changes] { changes->notifyContextInfoChange ("name"); });
    hostThread.join();
    // The reading itself happens on the calling thread, so the log is complete as soon as that
    // thread has joined. Only the handing over to the instance waits for the message thread.
    EXPECT_EQ (handler.takeReads(), everyContextKey);
    EXPECT_EQ (instanceOf (*processor).getTrackName(), "Lead") << "only the message thread updates the instance";
    // Runs the message loop until the posted context arrives. The condition is checked again and
    // again up to the time limit, so the test does not rely on a fixed delay.
    EXPECT_TRUE (test::pumpMessagesUntil ([&processor]
    {
        return processor->getEditingInstance()->getTrackName() == "Renamed on the host's thread";
    }, 5000));

    // A record posted just before the processor goes finds no processor when it arrives.
    handler.setString ("name", juce::String ("Too late"));
    // The thread is joined before the processor goes, so its message is already waiting. The
    // processor is then destroyed with the message still undelivered, and only the loop run
    // afterwards brings it in, when it must find no processor.
    std::thread lateThread ([&changes] { changes->notifyContextInfoChange ("name"); });
    lateThread.join();
    processor.reset();
    runMessageLoop (50);
    EXPECT_EQ (handler.heldByPlugIn(), 0);
}

//==============================================================================
/** The host application a DAW hands the plug-in's classes when it makes them. */
class TestHostApplication : public Steinberg::Vst::IHostApplication
{
public:
    virtual ~TestHostApplication() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        // No reference is added, because the counts of this object are fixed: it lives on the
        // test's stack for as long as the plug-in uses it.
        if (isSameInterface (iid, Steinberg::FUnknown_iid) || isSameInterface (iid, Steinberg::Vst::IHostApplication_iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override    { return 2; }
    Steinberg::uint32 PLUGIN_API release() override   { return 1; }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const char16_t text[] = u"Context Test Host";
        // std::end takes in the literal's terminator, so 18 units are copied, well within the 128
        // of a String128.
        std::copy (std::begin (text), std::end (text), name);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        // Refuses to make any object, including the messages a plug-in would ask a host for. The
        // component and the controller therefore have to connect and work without them.
        return Steinberg::kResultFalse;
    }
};

/** The built plug-in's module, opened and entered as a VST3 host on Linux does it. */
class Vst3Module
{
public:
    // A step that fails just returns and leaves the factory null. findEffect() then reports false
    // and create() gives an empty pointer, so the test fails on an assertion and not on a crash.
    Vst3Module()
    {
        const auto binary = test::getBuiltVst3Bundle().getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile ("Kaloret.so");
        if (! library.open (binary.getFullPathName()))
            return;

        using Entry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*)();
        auto* entry = reinterpret_cast<Entry> (library.getFunction ("ModuleEntry"));
        auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
        // Both functions have to be found before the module is entered, so that an incomplete
        // library is not started at all. The entry function gets the handle of the opened library.
        if (entry == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()))
            return;

        // Set only after a successful entry, so that the destructor calls ModuleExit exactly when
        // there was an entry to match it.
        entered = true;
        factory = Steinberg::IPtr<Steinberg::IPluginFactory> (getFactory(), false);
    }

    ~Vst3Module()
    {
        // The factory's code lives in the library, so it is released before the module is told to
        // exit. Letting the member do it would come too late, after this body has run.
        factory = nullptr;
        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()> (library.getFunction ("ModuleExit")))
                exit();
    }

    /** The first audio effect's class id. */
    bool findEffect (Steinberg::TUID classId) const
    {
        // The null check belongs to the loop's condition, so a module that failed to load has no
        // classes and the result is false.
        for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};
            // The factory lists classes of several categories, the edit controller's among them,
            // so the category decides and not the position. It is compared as text, since the
            // pointers would differ.
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (classId, info.cid, sizeof (Steinberg::TUID));
                return true;
            }
        }
        return false;
    }

    template <typename Interface>
    Steinberg::IPtr<Interface> create (const Steinberg::TUID classId, const Steinberg::TUID iid) const
    {
        void* object = nullptr;
        // The id has to be that of Interface, because the cast below cannot check it. The object
        // comes with a reference, which the smart pointer takes over.
        if (factory == nullptr || factory->createInstance (classId, iid, &object) != Steinberg::kResultOk)
            return {};
        return Steinberg::IPtr<Interface> (static_cast<Interface*> (object), false);
    }

private:
    // Declared first and so destroyed last: the library may be closed only after the factory
    // pointer is gone.
    juce::DynamicLibrary library;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
};

// Like controllerInterface(), but for a plain object from the built module. A null object gives an
// empty pointer, so a failed step shows up in the next assertion.
template <typename Interface>
Steinberg::IPtr<Interface> queryOf (Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (iid, &found) != Steinberg::kResultOk || found == nullptr)
        return {};
    return Steinberg::IPtr<Interface> (static_cast<Interface*> (found), false);
}

TEST (HostedContextInfo, TheBuiltPlugInReadsTheContextWhenItsControllerConnectsAndOnTheHostsReports)
{
    // Declared before the pointers below, which are therefore released while the library is still
    // loaded. If it were unloaded first, their release would call code that is no longer there.
    Vst3Module module;
    Steinberg::TUID effect {};
    ASSERT_TRUE (module.findEffect (effect));
    TestHostApplication hostApplication;
    FakeComponentHandler handler;
    fillTrack (handler, "Lead", 0x11223344, 0, "project");

    // A DAW's steps: the component, its controller, the handler, then the two connected.
    auto component = module.create<Steinberg::Vst::IComponent> (effect, Steinberg::Vst::IComponent_iid);
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (&hostApplication), Steinberg::kResultOk);
    Steinberg::TUID controllerClass {};
    // The component names its controller as a class of its own, which the factory then makes. The
    // two are separate objects that know nothing of each other until they are connected.
    ASSERT_EQ (component->getControllerClassId (controllerClass), Steinberg::kResultOk);
    auto controller = module.create<Steinberg::Vst::IEditController> (controllerClass, Steinberg::Vst::IEditController_iid);
    ASSERT_NE (controller, nullptr);
    ASSERT_EQ (controller->initialize (&hostApplication), Steinberg::kResultOk);
    ASSERT_EQ (controller->setComponentHandler (&handler), Steinberg::kResultOk);
    // Setting the handler must not read anything by itself, since the controller has no way to the
    // processor yet.
    EXPECT_TRUE (handler.takeReads().empty()) << "nothing is read before the controller connects";

    auto componentPoint = queryOf<Steinberg::Vst::IConnectionPoint> (component, Steinberg::Vst::IConnectionPoint_iid);
    auto controllerPoint = queryOf<Steinberg::Vst::IConnectionPoint> (controller, Steinberg::Vst::IConnectionPoint_iid);
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    // Connecting both ways has to lead to one complete reading. A second one would double the log
    // and fail here.
    EXPECT_EQ (handler.takeReads(), everyContextKey);

    auto changes = queryOf<Presonus::IContextInfoHandler2> (controller, Presonus::IContextInfoHandler2_iid);
    ASSERT_NE (changes, nullptr);
    changes->notifyContextInfoChange ("name");
    EXPECT_EQ (handler.takeReads(), everyContextKey);
    changes->notifyContextInfoChange ("volume");
    EXPECT_TRUE (handler.takeReads().empty());

    auto embedding = queryOf<Presonus::IPlugInViewEmbedding> (controller, Presonus::IPlugInViewEmbedding_iid);
    ASSERT_NE (embedding, nullptr);
    EXPECT_EQ (embedding->isViewEmbeddingSupported(), 0) << "no ARA editor view is bound";
    // Accepted although embedding was just reported as unsupported: the controller answers
    // kResultOk as long as its processor lives.
    EXPECT_EQ (embedding->setViewIsEmbedded (nullptr, true), Steinberg::kResultOk);

    auto latency = queryOf<Steinberg::Vst::IAudioPresentationLatency> (component, Steinberg::Vst::IAudioPresentationLatency_iid);
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->setAudioPresentationLatencySamples (Steinberg::Vst::kOutput, 0, 480), Steinberg::kResultOk);

    // The host lets the plug-in go and keeps the handler object it asked for a while longer.
    controllerPoint->disconnect (componentPoint);
    componentPoint->disconnect (controllerPoint);
    // These pointers are released before the two objects are terminated, but changes is kept on
    // purpose, to be called after the plug-in has gone.
    componentPoint = nullptr;
    controllerPoint = nullptr;
    embedding = nullptr;
    latency = nullptr;
    controller->terminate();
    component->terminate();
    controller = nullptr;
    component = nullptr;

    // The handler has been given back although the host still holds one of the plug-in's objects.
    // That object must not keep the handler, or read from it when the late report below comes in.
    EXPECT_EQ (handler.heldByPlugIn(), 0);
    changes->notifyContextInfoChange ("name");
    EXPECT_TRUE (handler.takeReads().empty());
    // The last pointer into the module, released by hand before the module's own destructor exits
    // and closes the library.
    changes = nullptr;
}

} // namespace
} // namespace kaloret
