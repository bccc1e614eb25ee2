/*
 * Gives a document controller its overridable steps, so that a plug-in changes just the ones it
 * cares about. Factory hooks hand back a unique_ptr, which passes ownership to the caller, while
 * the notification hooks get raw pointers that carry none and do nothing by default. The query
 * defaults agree with each other: they describe a plug-in that offers no content, no analysis and
 * no processing algorithms. The three role factories have no default, and DocumentController,
 * which derives from this class, overrides them. The class holds no state of its own.
 */
#pragma once

#include "platform/ara/AudioModification.h"
#include "platform/ara/AudioSource.h"
#include "platform/ara/ContentRecords.h"
#include "platform/ara/EditorRenderer.h"
#include "platform/ara/EditorView.h"
#include "platform/ara/MusicalContext.h"
#include "platform/ara/PlaybackRegion.h"
#include "platform/ara/PlaybackRenderer.h"
#include "platform/ara/RegionSequence.h"

#include <memory>
#include <vector>

namespace kaloret::ara
{

// These declarations are enough for the signatures below. An override that looks inside a
// document, a filter or an archive needs that type's own header, and code that destroys a
// unique_ptr to ContentReader needs the complete type.
class Document;
class ContentReader;
class HostArchiveReader;
class HostArchiveWriter;
class RestoreObjectsFilter;
class StoreObjectsFilter;

/** The hooks through which a document controller learns of the host's calls. Each keeps
    the default written here unless a plug-in overrides it. They all run on the message
    thread, inside the host call that causes them. */
class DocumentControllerDelegate
{
public:
    // Virtual, so that deleting a plug-in's controller through a pointer to this class runs the
    // derived destructors as well.
    virtual ~DocumentControllerDelegate() = default;

    //==============================================================================
    // Object creation: the plug-in's own subclasses of the model objects.
    virtual std::unique_ptr<MusicalContext> doCreateMusicalContext (Document& document, MusicalContextHostRef hostRef,
                                                                    const MusicalContextProperties& properties)
    {
        // An override may return its own subclass, since the unique_ptr converts to the base type.
        // From then on the caller holds and deletes the object as a MusicalContext.
        return std::make_unique<MusicalContext> (document, hostRef, properties);
    }

    virtual std::unique_ptr<RegionSequence> doCreateRegionSequence (Document& document, RegionSequenceHostRef hostRef,
                                                                    const RegionSequenceProperties& properties)
    {
        return std::make_unique<RegionSequence> (document, hostRef, properties);
    }

    // Contexts, region sequences and sources are made from the document, a modification from its
    // source and a region from its modification. The parent is passed as a reference, so it has to
    // exist before the child is made.
    virtual std::unique_ptr<AudioSource> doCreateAudioSource (Document& document, AudioSourceHostRef hostRef,
                                                              const AudioSourceProperties& properties)
    {
        return std::make_unique<AudioSource> (document, hostRef, properties);
    }

    /** modificationToClone is the modification the host copies, or null. */
    virtual std::unique_ptr<AudioModification> doCreateAudioModification (AudioSource& source, AudioModificationHostRef hostRef,
                                                                          const AudioModificationProperties& properties,
                                                                          const AudioModification* modificationToClone)
    {
        // The pointer is handed on even when null, so one path serves both new and cloned
        // modifications. An override that builds a subclass should pass it on too, or the base
        // constructor cannot tell a clone from a new modification.
        return std::make_unique<AudioModification> (source, hostRef, properties, modificationToClone);
    }

    virtual std::unique_ptr<PlaybackRegion> doCreatePlaybackRegion (AudioModification& modification, PlaybackRegionHostRef hostRef,
                                                                    const PlaybackRegionProperties& properties)
    {
        return std::make_unique<PlaybackRegion> (modification, hostRef, properties);
    }

    //==============================================================================
    // Edit cycles and archives.
    virtual void willBeginEditing() {}
    virtual void didEndEditing() {}

    /** Restores what the filter asks for; false when the archive is damaged. */
    virtual bool doRestoreObjectsFromArchive (HostArchiveReader&, const RestoreObjectsFilter&) { return true; }

    /** Stores what the filter asks for; false when the store failed. */
    virtual bool doStoreObjectsToArchive (HostArchiveWriter&, const StoreObjectsFilter&) { return true; }

    //==============================================================================
    // The document's objects.
    virtual void didAddMusicalContextToDocument (Document*, MusicalContext*) {}
    // An override that kept the pointer from the matching didAdd hook must drop it here, because
    // holding a raw pointer does not keep the object alive.
    virtual void willRemoveMusicalContextFromDocument (Document*, MusicalContext*) {}
    virtual void didAddRegionSequenceToDocument (Document*, RegionSequence*) {}
    virtual void willRemoveRegionSequenceFromDocument (Document*, RegionSequence*) {}
    virtual void didAddAudioSourceToDocument (Document*, AudioSource*) {}
    virtual void willRemoveAudioSourceFromDocument (Document*, AudioSource*) {}

    //==============================================================================
    // Musical contexts and region sequences.
    virtual void doUpdateMusicalContextContent (MusicalContext*, const ARAContentTimeRange*, ContentUpdateScopes) {}
    // The incoming properties arrive beside the sequence, so an override can compare the two.
    // Sequences and audio sources have no matching didUpdate hook; playback regions do.
    virtual void willUpdateRegionSequenceProperties (RegionSequence*, const RegionSequenceProperties&) {}
    virtual void didAddPlaybackRegionToRegionSequence (RegionSequence*, PlaybackRegion*) {}
    virtual void willRemovePlaybackRegionFromRegionSequence (RegionSequence*, PlaybackRegion*) {}

    //==============================================================================
    // Audio sources.
    virtual void willUpdateAudioSourceProperties (AudioSource*, const AudioSourceProperties&) {}
    // The range may be null, which in ARA means that the change is not limited to a part of the
    // source. An override must check it before reading it.
    virtual void doUpdateAudioSourceContent (AudioSource*, const ARAContentTimeRange*, ContentUpdateScopes) {}
    virtual void willEnableAudioSourceSamplesAccess (AudioSource*, bool) {}
    // The flag gives the direction, and both hooks serve turning access on and off. Readers of the
    // samples belong closed in the will hook when the flag is false, and opened here when it is
    // true.
    virtual void didEnableAudioSourceSamplesAccess (AudioSource*, bool) {}
    // True deactivates and false brings the source back, so an override must handle both. This is
    // not destruction: the source stays and may be used again.
    virtual void willDeactivateAudioSourceForUndoHistory (AudioSource*, bool) {}

    //==============================================================================
    // Audio modifications and playback regions.
    virtual void willDeactivateAudioModificationForUndoHistory (AudioModification*, bool) {}
    virtual void willDestroyAudioModification (AudioModification*) {}
    virtual void willUpdatePlaybackRegionProperties (PlaybackRegion*, const PlaybackRegionProperties&) {}
    // Pairs with willUpdatePlaybackRegionProperties but gets no properties argument, so an
    // override that needs the old values has to save them in the will hook.
    virtual void didUpdatePlaybackRegionProperties (PlaybackRegion*) {}
    virtual void willDestroyPlaybackRegion (PlaybackRegion*) {}

    //==============================================================================
    // Content the plug-in describes to the host. The readers returned are owned by the
    // document controller until the host destroys them.
    virtual bool doIsAudioSourceContentAvailable (const AudioSource*, ARAContentType) { return false; }
    virtual ContentGrade doGetAudioSourceContentGrade (const AudioSource*, ARAContentType) { return ContentGrade::initial; }
    // Availability, grade and reader are three independent answers for one content type, so
    // override them together. With just the availability changed to true, the host would be told
    // of content and this default would still return a null reader.
    virtual std::unique_ptr<ContentReader> doCreateAudioSourceContentReader (AudioSource*, ARAContentType, const ARAContentTimeRange*) { return {}; }

    // Nothing falls back from a modification to its source, or from a region to its modification.
    // A plug-in that describes content on sources alone still answers false here until it
    // overrides this hook too.
    virtual bool doIsAudioModificationContentAvailable (const AudioModification*, ARAContentType) { return false; }
    virtual ContentGrade doGetAudioModificationContentGrade (const AudioModification*, ARAContentType) { return ContentGrade::initial; }
    virtual std::unique_ptr<ContentReader> doCreateAudioModificationContentReader (AudioModification*, ARAContentType, const ARAContentTimeRange*) { return {}; }

    virtual bool doIsPlaybackRegionContentAvailable (const PlaybackRegion*, ARAContentType) { return false; }
    virtual ContentGrade doGetPlaybackRegionContentGrade (const PlaybackRegion*, ARAContentType) { return ContentGrade::initial; }
    virtual std::unique_ptr<ContentReader> doCreatePlaybackRegionContentReader (PlaybackRegion*, ARAContentType, const ARAContentTimeRange*) { return {}; }

    virtual bool doIsAudioSourceContentAnalysisIncomplete (const AudioSource*, ARAContentType) { return false; }
    // Requests are dropped by default, which fits the answer above that no analysis is
    // outstanding. An override that starts an analysis should override both.
    virtual void doRequestAudioSourceContentAnalysis (AudioSource*, const std::vector<ARAContentType>&) {}

    //==============================================================================
    // Processing algorithms.
    virtual int doGetProcessingAlgorithmsCount() { return 0; }

    /** The index-th algorithm; null when there is none. */
    virtual const ProcessingAlgorithmProperties* doGetProcessingAlgorithmProperties (int) { return nullptr; }
    // With the default count of 0 this index refers to no algorithm. Once the count is overridden
    // to 3, say, the answer has to lie between 0 and 2, and an unchanged 0 names the first one.
    virtual int doGetProcessingAlgorithmForAudioSource (const AudioSource*) { return 0; }
    virtual void doRequestProcessingAlgorithmForAudioSource (AudioSource*, int) {}

    //==============================================================================
    // Roles. The document controller owns what the create hooks return and deletes it
    // right after the destroy hook.
    virtual std::unique_ptr<PlaybackRenderer> doCreatePlaybackRenderer() = 0;
    // An override lets go of its own references and must not delete the renderer, since the
    // controller's unique_ptr still owns it and would free it a second time.
    virtual void doDestroyPlaybackRenderer (PlaybackRenderer*) {}
    // Pure because the roles are built from a DocumentController reference, which this class does
    // not have.
    virtual std::unique_ptr<EditorRenderer> doCreateEditorRenderer() = 0;
    virtual void doDestroyEditorRenderer (EditorRenderer*) {}
    virtual std::unique_ptr<EditorView> doCreateEditorView() = 0;
    virtual void doDestroyEditorView (EditorView*) {}
};

} // namespace kaloret::ara
