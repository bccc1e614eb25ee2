#pragma once

#include "platform/ara/ContentReader.h"
#include "platform/ara/Document.h"
#include "platform/ara/DocumentControllerDelegate.h"
#include "platform/ara/HostInstance.h"
#include "platform/ara/HostPlaybackController.h"
#include "platform/ara/RestoreObjectsFilter.h"
#include "platform/ara/StoreObjectsFilter.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kaloret::ara
{

/** The plug-in's side of one host document: it owns the model objects the host creates,
    turns the host's calls into the delegate's hooks, owns the roles and content readers it
    makes for the host, and holds the notifications for the host until the host next calls
    notifyModelUpdates.

    Every host entry point runs on the message thread. Objects a call names that this
    controller does not hold are ignored. The analysis-progress calls may come from any
    thread.
*/
class DocumentController  : public DocumentControllerDelegate
{
public:
    explicit DocumentController (const HostInstance& hostInstance);
    ~DocumentController() override;

    const HostInstance& getHostInstance() const noexcept { return host; }
    const HostPlaybackController& getHostPlaybackController() const noexcept { return playbackController; }
    Document* getDocument() noexcept { return &document; }
    const Document* getDocument() const noexcept { return &document; }

    /** True between the host's beginEditing and endEditing. */
    bool isHostEditingDocument() const noexcept { return editing; }

    //==============================================================================
    // Host entry points: edit cycles, model updates and archives.
    void beginEditing();
    void endEditing();

    /** Sends the queued analysis progress, content changes and document data change. */
    void notifyModelUpdates();

    /** Restores from the host's archive; without filter everything is restored. */
    bool restoreObjectsFromArchive (ArchiveReaderHostRef reader, const RestoreObjectsFilter* filter);

    /** Stores into the host's archive; without filter everything is stored. */
    bool storeObjectsToArchive (ArchiveWriterHostRef writer, const StoreObjectsFilter* filter);

    //==============================================================================
    // Host entry points: the model.
    MusicalContext* createMusicalContext (MusicalContextHostRef hostRef, const MusicalContextProperties& properties);
    void updateMusicalContextProperties (MusicalContext* context, const MusicalContextProperties& properties);
    void updateMusicalContextContent (MusicalContext* context, const ARAContentTimeRange* range, ContentUpdateScopes scopes);
    void destroyMusicalContext (MusicalContext* context);

    RegionSequence* createRegionSequence (RegionSequenceHostRef hostRef, const RegionSequenceProperties& properties);
    void updateRegionSequenceProperties (RegionSequence* sequence, const RegionSequenceProperties& properties);
    void destroyRegionSequence (RegionSequence* sequence);

    /** Null when the properties describe no audio (negative count, rate not above 0, no channel). */
    AudioSource* createAudioSource (AudioSourceHostRef hostRef, const AudioSourceProperties& properties);
    void updateAudioSourceProperties (AudioSource* source, const AudioSourceProperties& properties);
    void updateAudioSourceContent (AudioSource* source, const ARAContentTimeRange* range, ContentUpdateScopes scopes);
    void enableAudioSourceSamplesAccess (AudioSource* source, bool enable);
    void deactivateAudioSourceForUndoHistory (AudioSource* source, bool deactivate);
    void destroyAudioSource (AudioSource* source);

    AudioModification* createAudioModification (AudioSource* source, AudioModificationHostRef hostRef,
                                                const AudioModificationProperties& properties);
    AudioModification* cloneAudioModification (AudioModification* modificationToClone, AudioModificationHostRef hostRef,
                                               const AudioModificationProperties& properties);
    void updateAudioModificationProperties (AudioModification* modification, const AudioModificationProperties& properties);
    void deactivateAudioModificationForUndoHistory (AudioModification* modification, bool deactivate);
    void destroyAudioModification (AudioModification* modification);

    PlaybackRegion* createPlaybackRegion (AudioModification* modification, PlaybackRegionHostRef hostRef,
                                          const PlaybackRegionProperties& properties);
    void updatePlaybackRegionProperties (PlaybackRegion* region, const PlaybackRegionProperties& properties);
    void destroyPlaybackRegion (PlaybackRegion* region);

    //==============================================================================
    // Host entry points: content the plug-in describes, processing algorithms.
    bool isAudioSourceContentAvailable (const AudioSource* source, ARAContentType type);
    ContentGrade getAudioSourceContentGrade (const AudioSource* source, ARAContentType type);
    ContentReader* createAudioSourceContentReader (AudioSource* source, ARAContentType type, const ARAContentTimeRange* range);

    bool isAudioModificationContentAvailable (const AudioModification* modification, ARAContentType type);
    ContentGrade getAudioModificationContentGrade (const AudioModification* modification, ARAContentType type);
    ContentReader* createAudioModificationContentReader (AudioModification* modification, ARAContentType type,
                                                         const ARAContentTimeRange* range);

    bool isPlaybackRegionContentAvailable (const PlaybackRegion* region, ARAContentType type);
    ContentGrade getPlaybackRegionContentGrade (const PlaybackRegion* region, ARAContentType type);
    ContentReader* createPlaybackRegionContentReader (PlaybackRegion* region, ARAContentType type, const ARAContentTimeRange* range);

    /** 0 for a reader this controller does not hold. */
    int32_t getContentReaderEventCount (const ContentReader* reader) const;

    /** Null for a reader this controller does not hold or an index out of range. */
    const void* getContentReaderDataForEvent (const ContentReader* reader, int32_t index) const;
    void destroyContentReader (ContentReader* reader);

    bool isAudioSourceContentAnalysisIncomplete (const AudioSource* source, ARAContentType type);
    void requestAudioSourceContentAnalysis (AudioSource* source, const std::vector<ARAContentType>& types);

    int getProcessingAlgorithmsCount();
    const ProcessingAlgorithmProperties* getProcessingAlgorithmProperties (int index);
    int getProcessingAlgorithmForAudioSource (const AudioSource* source);
    void requestProcessingAlgorithmForAudioSource (AudioSource* source, int index);

    //==============================================================================
    // Roles, made for and destroyed by the plug-in instances' extensions.
    PlaybackRenderer* createPlaybackRenderer();
    void destroyPlaybackRenderer (PlaybackRenderer* renderer);
    EditorRenderer* createEditorRenderer();
    void destroyEditorRenderer (EditorRenderer* renderer);
    EditorView* createEditorView();
    void destroyEditorView (EditorView* view);

    //==============================================================================
    // Notifications for the host, sent at its next notifyModelUpdates. Repeated
    // notifications of one object keep a scope unchanged only while every one said so.
    void notifyAudioSourceContentChanged (AudioSource* source, ContentUpdateScopes scopes);
    void notifyAudioModificationContentChanged (AudioModification* modification, ContentUpdateScopes scopes);
    void notifyPlaybackRegionContentChanged (PlaybackRegion* region, ContentUpdateScopes scopes);
    void notifyDocumentDataChanged();

    /** Analysis progress of a source, from any thread: a run starts, rises (values that do
        not rise are dropped) and completes. */
    void notifyAudioSourceAnalysisProgressStarted (AudioSource* source);
    void notifyAudioSourceAnalysisProgressUpdated (AudioSource* source, float progress);
    void notifyAudioSourceAnalysisProgressCompleted (AudioSource* source);

    //==============================================================================
    // Whether an object belongs to this controller's document.
    bool isKnownMusicalContext (const MusicalContext* context) const;
    bool isKnownRegionSequence (const RegionSequence* sequence) const;
    bool isKnownAudioSource (const AudioSource* source) const;
    bool isKnownAudioModification (const AudioModification* modification) const;
    bool isKnownPlaybackRegion (const PlaybackRegion* region) const;

    //==============================================================================
    std::unique_ptr<PlaybackRenderer> doCreatePlaybackRenderer() override;
    std::unique_ptr<EditorRenderer> doCreateEditorRenderer() override;
    std::unique_ptr<EditorView> doCreateEditorView() override;

    DocumentController (const DocumentController&) = delete;
    DocumentController& operator= (const DocumentController&) = delete;

private:
    enum class ChangedObject { audioSource, audioModification, playbackRegion };

    struct ContentChange
    {
        ChangedObject kind;
        const void* object;
        ContentUpdateScopes scopes;
    };

    struct ProgressReport
    {
        AudioSource* source;
        AnalysisProgressState state;
        float value;
    };

    void queueContentChange (ChangedObject kind, const void* object, ContentUpdateScopes scopes);
    void forgetNotificationsOf (const void* object);
    void queueProgress (AudioSource* source, AnalysisProgressState state, float value);
    void dropFromRoles (PlaybackRegion* region);
    void dropFromRoles (RegionSequence* sequence);
    ContentReader* keepContentReader (std::unique_ptr<ContentReader> reader);
    bool isKnownContentReader (const ContentReader* reader) const;

    HostInstance host;
    HostPlaybackController playbackController;
    Document document;
    bool editing = false;

    std::vector<std::unique_ptr<MusicalContext>> musicalContexts;
    std::vector<std::unique_ptr<RegionSequence>> regionSequences;
    std::vector<std::unique_ptr<AudioSource>> audioSources;
    std::vector<std::unique_ptr<AudioModification>> audioModifications;
    std::vector<std::unique_ptr<PlaybackRegion>> playbackRegions;

    std::vector<std::unique_ptr<PlaybackRenderer>> playbackRenderers;
    std::vector<std::unique_ptr<EditorRenderer>> editorRenderers;
    std::vector<std::unique_ptr<EditorView>> editorViews;
    std::vector<std::unique_ptr<ContentReader>> contentReaders;

    std::vector<ContentChange> contentChanges;
    bool documentDataChanged = false;

    // Written by pool threads, sent on the message thread.
    std::mutex progressLock;
    std::vector<ProgressReport> progressReports;
    std::map<const AudioSource*, float> lastProgress;
};

} // namespace kaloret::ara
