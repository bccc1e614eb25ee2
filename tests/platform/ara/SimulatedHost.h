#pragma once

#include "platform/ara/ArchivingController.h"
#include "platform/ara/AudioAccessController.h"
#include "platform/ara/ContentAccessController.h"
#include "platform/ara/DocumentController.h"
#include "platform/ara/FactoryConfig.h"
#include "platform/ara/ModelUpdateController.h"
#include "platform/ara/PlaybackController.h"
#include "platform/ara/PlugInExtension.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kaloret::ara::test
{

/** The play head the simulated host hands every block. */
class TestPlayHead  : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    PositionInfo info;
};

/** A plug-in instance as the simulated host sees it: its ARA extension and its block callback,
    which the host calls on an audio thread of its own. */
class SimulatedPlugIn  : public PlugInExtension
{
public:
    virtual void processBlock (juce::AudioBuffer<float>&, juce::AudioPlayHead&) {}
};

struct HostContext;
struct HostSequence;
struct HostSource;
struct HostModification;
struct HostRegion;

/** A DAW for tests: it owns its audio sources (sample vectors) and the other model objects,
    drives a document controller only through its public entry points, logs every call the
    plug-in makes into it, checks the rules a host relies on (a breach fails the test with a
    message naming the rule) and injects failures.

    Host objects are freed for real when they go; with reuseAddresses set, a new object of a
    kind takes the place, and so the host reference, of the last one of that kind that went.
*/
class SimulatedHost  : private AudioAccessController,
                       private ArchivingController,
                       private ContentAccessController,
                       private ModelUpdateController,
                       private PlaybackController
{
public:
    struct Options
    {
        bool contentAccess = true;
        bool modelUpdate = true;
        bool playbackControl = true;
        bool reuseAddresses = false;
    };

    SimulatedHost();
    explicit SimulatedHost (Options options);
    ~SimulatedHost() override;

    HostInstance getHostInstance();

    /** Makes the document controller through the plug-in's factory. */
    DocumentController& createDocumentController (const FactoryConfig& factory);
    DocumentController& getController() { return *controller; }

    template <typename Controller>
    Controller& createController()
    {
        FactoryConfig factory;
        factory.createDocumentController = [] (const HostInstance& instance) { return std::make_unique<Controller> (instance); };
        return static_cast<Controller&> (createDocumentController (factory));
    }

    //==============================================================================
    // Edit cycles and model updates.
    void beginEditing();
    void endEditing();

    /** One edit cycle around the changes. */
    void edit (const std::function<void()>& changes);

    /** The host's idle time: it asks for the model updates. */
    void notifyModelUpdates();

    //==============================================================================
    // The model, changed only between beginEditing and endEditing (edit does that).
    HostContext* addMusicalContext (std::vector<ARAContentTempoEntry> tempo, std::vector<ARAContentBarSignature> bars);
    void updateMusicalContextContent (HostContext* context, std::vector<ARAContentTempoEntry> tempo,
                                      std::vector<ARAContentBarSignature> bars);
    void removeMusicalContext (HostContext* context);

    HostSequence* addRegionSequence (const std::string& name, int orderIndex, HostContext* context = nullptr);
    void updateRegionSequence (HostSequence* sequence, const std::function<void (RegionSequenceProperties&)>& change);
    void removeRegionSequence (HostSequence* sequence);

    HostSource* addAudioSource (const std::string& persistentId, std::vector<std::vector<float>> channels, double sampleRate = 48000.0);
    void updateAudioSource (HostSource* source, const std::function<void (AudioSourceProperties&)>& change);
    void enableSamplesAccess (HostSource* source, bool enable);
    void removeAudioSource (HostSource* source);

    HostModification* addAudioModification (HostSource* source, const std::string& persistentId);
    HostModification* cloneAudioModification (HostModification* original, const std::string& persistentId);
    void deactivateAudioModificationForUndo (HostModification* modification, bool deactivate);
    void removeAudioModification (HostModification* modification);

    HostRegion* addPlaybackRegion (HostModification* modification, HostSequence* sequence, double playbackStart,
                                   double duration, double modificationStart = 0.0);
    void updatePlaybackRegion (HostRegion* region, const std::function<void (PlaybackRegionProperties&)>& change);
    void movePlaybackRegion (HostRegion* region, HostSequence* sequence, double playbackStart);
    void removePlaybackRegion (HostRegion* region);

    /** What a host keeps to undo a track's deletion. */
    struct DeletedTrack
    {
        RegionSequenceProperties properties;
        HostContext* context = nullptr;
        std::vector<std::pair<HostModification*, PlaybackRegionProperties>> regions;
    };

    /** Deletes a track for undo in one edit cycle: its modifications are deactivated, its
        regions and then the sequence are destroyed. */
    DeletedTrack deleteTrackForUndo (HostSequence* sequence);

    /** Undoes the deletion in one edit cycle: the modifications come back, then the sequence
        and its regions. */
    HostSequence* undoTrackDeletion (const DeletedTrack& track);

    RegionSequence* plugInObject (HostSequence* sequence) const;
    AudioSource* plugInObject (HostSource* source) const;
    AudioModification* plugInObject (HostModification* modification) const;
    PlaybackRegion* plugInObject (HostRegion* region) const;
    MusicalContext* plugInObject (HostContext* context) const;

    //==============================================================================
    // Plug-in instances, their roles, selections and blocks.
    SimulatedPlugIn* addPlugInInstance (std::unique_ptr<SimulatedPlugIn> instance,
                                        int32_t knownRoles = PlugInInstanceRole::playbackRenderer | PlugInInstanceRole::editorRenderer
                                                               | PlugInInstanceRole::editorView,
                                        int32_t assignedRoles = PlugInInstanceRole::playbackRenderer | PlugInInstanceRole::editorRenderer
                                                                  | PlugInInstanceRole::editorView);
    void removePlugInInstance (SimulatedPlugIn* instance);
    void renderRegion (PlugInExtension* instance, HostRegion* region);
    void editSequence (PlugInExtension* instance, HostSequence* sequence);
    void editRegion (PlugInExtension* instance, HostRegion* region);
    void select (PlugInExtension* instance, const std::vector<HostRegion*>& regions,
                 const std::vector<HostSequence*>& sequences, std::optional<ARAContentTimeRange> range = {});

    /** Plays numBlocks blocks from startSample, each instance on an audio thread of its own,
        all at once; returns each instance's first output channel. */
    std::vector<std::vector<float>> renderBlocks (const std::vector<SimulatedPlugIn*>& instances, int numBlocks,
                                                  int blockSize, int64_t startSample, double sampleRate = 48000.0);

    /** One instance's block callback, for instances the host did not make itself. */
    using BlockCallback = std::function<void (juce::AudioBuffer<float>&, juce::AudioPlayHead&)>;

    /** The same for block callbacks, with the transport playing or standing; the outputs are
        sized before the audio threads start, so that the host allocates nothing on them. */
    std::vector<std::vector<float>> renderBlocks (const std::vector<BlockCallback>& instances, int numBlocks,
                                                  int blockSize, int64_t startSample, double sampleRate, bool playing);

    /** The loop range (quarters) and loop switch the play head reports from the next
        renderBlocks on. */
    void setPlayHeadLoop (double startQuarters, double endQuarters, bool looping);

    //==============================================================================
    // Content the plug-in describes, asked for as a DAW asks: whether an object's content is
    // there and how far it is confirmed, then a reader that the host reads by index and
    // destroys.
    using ContentObject = std::variant<HostSource*, HostModification*, HostRegion*>;

    bool isPlugInContentAvailable (ContentObject object, ARAContentType type);
    ContentGrade getPlugInContentGrade (ContentObject object, ARAContentType type);
    bool isPlugInContentAnalysisIncomplete (HostSource* source, ARAContentType type);

    /** Null when the plug-in makes no reader for the content. */
    ContentReader* createPlugInContentReader (ContentObject object, ARAContentType type,
                                              std::optional<ARAContentTimeRange> range = {});
    int32_t getPlugInContentEventCount (const ContentReader* reader);
    const void* getPlugInContentEvent (const ContentReader* reader, int32_t index);
    void destroyPlugInContentReader (ContentReader* reader);

    /** An object's notes read as a DAW reads them: a reader made, every event read in index
        order, the reader destroyed; none when the plug-in makes no reader. */
    std::vector<ARAContentNote> readPlugInNotes (ContentObject object, std::optional<ARAContentTimeRange> range = {});

    //==============================================================================
    // Archives. A store runs outside edit cycles, a restore inside one.
    std::vector<uint8_t> store (const StoreObjectsFilter* filter = nullptr);
    bool restore (const std::vector<uint8_t>& archive, const RestoreObjectsFilter* filter = nullptr);
    bool lastStoreSucceeded() const noexcept { return storeResult; }

    /** From now on an archive read that reaches byte n or beyond fails (-1: none). */
    void failArchiveReadsAt (int64_t n) { failReadsAt = n; }

    /** From now on an archive write that reaches byte n or beyond fails (-1: none). */
    void failArchiveWritesAt (int64_t n) { failWritesAt = n; }

    //==============================================================================
    // What the plug-in did.
    /** Every call the plug-in made into the host, in order, with its arguments. */
    std::vector<std::string> getCalls() const;
    void clearCalls();

    /** The rules the plug-in broke, in order. */
    std::vector<std::string> getBreaches() const;

    /** Progress reports per source persistent id: (state, value). */
    std::map<std::string, std::vector<std::pair<AnalysisProgressState, float>>> getProgress() const;

    /** Host audio readers still open. */
    int getOpenAudioReaderCount() const;

    // Rule names, as breaches report them.
    static constexpr const char* notificationOutsideModelUpdates = "notification outside notifyModelUpdates";
    static constexpr const char* readWhileAccessOff = "sample read while samples access is off";
    static constexpr const char* readThroughDestroyedReader = "sample read through a destroyed audio reader";
    static constexpr const char* readerOpenWhenAccessEnds = "audio reader still open when its source's samples access ends";
    static constexpr const char* readerOpenWhenSourceGoes = "audio reader still open when its source is destroyed";
    static constexpr const char* contentReaderReadAfterDestroyed = "content reader read after it was destroyed";
    static constexpr const char* contentReaderIndexOutOfRange = "content reader read at an index out of range";
    static constexpr const char* plugInEventMissing = "plug-in content reader gave no event at an index below its count";
    static constexpr const char* callOffMessageThread = "plug-in call into the host off the message thread";

private:
    struct AudioReaderRecord;
    struct ContentReaderRecord;
    struct ArchiveRecord;

    // AudioAccessController
    AudioReaderHostRef createAudioReaderForSource (AudioSourceHostRef source, bool use64BitSamples) override;
    bool readAudioSamples (AudioReaderHostRef reader, int64_t samplePosition, int64_t samplesPerChannel, void* const* buffers) override;
    void destroyAudioReader (AudioReaderHostRef reader) override;

    // ArchivingController
    int64_t getArchiveSize (ArchiveReaderHostRef reader) override;
    bool readBytesFromArchive (ArchiveReaderHostRef reader, int64_t position, int64_t length, uint8_t* buffer) override;
    bool writeBytesToArchive (ArchiveWriterHostRef writer, int64_t position, int64_t length, const uint8_t* buffer) override;
    void notifyDocumentArchivingProgress (float value) override;
    void notifyDocumentUnarchivingProgress (float value) override;

    // ContentAccessController
    bool isMusicalContextContentAvailable (MusicalContextHostRef context, ARAContentType type) override;
    ContentReaderHostRef createMusicalContextContentReader (MusicalContextHostRef context, ARAContentType type,
                                                            const ARAContentTimeRange* range) override;
    int32_t getContentReaderEventCount (ContentReaderHostRef reader) override;
    const void* getContentReaderDataForEvent (ContentReaderHostRef reader, int32_t index) override;
    void destroyContentReader (ContentReaderHostRef reader) override;

    // ModelUpdateController
    void notifyAudioSourceAnalysisProgress (AudioSourceHostRef source, AnalysisProgressState state, float value) override;
    void notifyAudioSourceContentChanged (AudioSourceHostRef source, ContentUpdateScopes scopes) override;
    void notifyAudioModificationContentChanged (AudioModificationHostRef modification, ContentUpdateScopes scopes) override;
    void notifyPlaybackRegionContentChanged (PlaybackRegionHostRef region, ContentUpdateScopes scopes) override;
    void notifyDocumentDataChanged() override;

    // PlaybackController
    void requestStartPlayback() override;
    void requestStopPlayback() override;
    void requestSetPlaybackPosition (double timePosition) override;
    void requestSetCycleRange (double startTime, double duration) override;
    void requestEnableCycle (bool enable) override;

    void call (const std::string& text);
    void breach (const std::string& rule);
    void checkMessageThread (const char* callName);
    bool checkNotifying (const char* callName);
    void checkNoReaderOpenFor (const HostSource* source, const char* rule);
    HostRegion* createRegion (HostModification* modification, HostSequence* sequence, PlaybackRegionProperties properties);
    HostSource* findSource (AudioSourceHostRef ref) const;
    HostContext* findContext (MusicalContextHostRef ref) const;
    void destroyRemainingModel();

    template <typename Record>
    Record* makeRecord (std::vector<std::unique_ptr<Record>>& live, std::vector<std::unique_ptr<Record>>& spare);

    template <typename Record>
    void freeRecord (Record* record, std::vector<std::unique_ptr<Record>>& live, std::vector<std::unique_ptr<Record>>& spare);

    Options options;
    std::thread::id messageThread;
    std::unique_ptr<DocumentController> controller;
    std::vector<std::unique_ptr<SimulatedPlugIn>> instances;

    std::vector<std::unique_ptr<HostContext>> contexts, spareContexts;
    std::vector<std::unique_ptr<HostSequence>> sequences, spareSequences;
    std::vector<std::unique_ptr<HostSource>> sources, spareSources;
    std::vector<std::unique_ptr<HostModification>> modifications, spareModifications;
    std::vector<std::unique_ptr<HostRegion>> regions, spareRegions;

    mutable std::mutex readerLock;
    std::vector<std::unique_ptr<AudioReaderRecord>> audioReaders;
    std::vector<std::unique_ptr<ContentReaderRecord>> contentReaders;

    std::unique_ptr<ArchiveRecord> archive;
    int64_t failReadsAt = -1;
    int64_t failWritesAt = -1;
    bool storeResult = false;

    std::atomic<bool> notifying { false };

    double loopStartQuarters = 0.0, loopEndQuarters = 0.0;
    bool loopOn = false;

    mutable std::mutex logLock;
    std::vector<std::string> calls;
    std::vector<std::string> breaches;
    std::map<std::string, std::vector<std::pair<AnalysisProgressState, float>>> progress;
};

struct HostContext
{
    MusicalContext* plugIn = nullptr;
    std::vector<ARAContentTempoEntry> tempo;
    std::vector<ARAContentBarSignature> bars;

    /** A host that claims more events than it holds: the count its readers report, the
        events past the stored ones continuing the last step (a flood of rising entries). */
    std::optional<int32_t> claimedTempoCount, claimedBarCount;
    /** Content without events reported available. */
    bool emptyContentAvailable = false;

    /** What the plug-in read: readers made and events fetched. */
    int readersMade = 0;
    int64_t eventsFetched = 0;
};

struct HostSequence
{
    RegionSequence* plugIn = nullptr;
    HostContext* context = nullptr;
    std::vector<HostRegion*> regions;
};

struct HostSource
{
    AudioSource* plugIn = nullptr;
    std::string persistentId;
    std::vector<std::vector<float>> channels;
    std::atomic<bool> accessEnabled { false };
    std::vector<HostModification*> modifications;
};

struct HostModification
{
    AudioModification* plugIn = nullptr;
    HostSource* source = nullptr;
    std::string persistentId;
    std::vector<HostRegion*> regions;
};

struct HostRegion
{
    PlaybackRegion* plugIn = nullptr;
    HostModification* modification = nullptr;
    HostSequence* sequence = nullptr;
};

} // namespace kaloret::ara::test
