#pragma once

#include "platform/ara/DocumentController.h"

#include <string>
#include <vector>

namespace kaloret::ara::test
{

/** A document controller that logs every hook the base calls, in order. A model hook that
    runs outside an edit cycle is logged with "outside " in front. */
class RecordingController  : public DocumentController
{
public:
    using DocumentController::DocumentController;

    std::vector<std::string> hooks;

protected:
    void log (const std::string& hook) { hooks.push_back (hook); }
    void logModel (const std::string& hook) { log (isHostEditingDocument() ? hook : "outside " + hook); }

public:
    std::unique_ptr<MusicalContext> doCreateMusicalContext (Document& d, MusicalContextHostRef r, const MusicalContextProperties& p) override
    {
        logModel ("doCreateMusicalContext");
        return DocumentController::doCreateMusicalContext (d, r, p);
    }

    std::unique_ptr<RegionSequence> doCreateRegionSequence (Document& d, RegionSequenceHostRef r, const RegionSequenceProperties& p) override
    {
        logModel ("doCreateRegionSequence");
        return DocumentController::doCreateRegionSequence (d, r, p);
    }

    std::unique_ptr<AudioSource> doCreateAudioSource (Document& d, AudioSourceHostRef r, const AudioSourceProperties& p) override
    {
        logModel ("doCreateAudioSource");
        return DocumentController::doCreateAudioSource (d, r, p);
    }

    std::unique_ptr<AudioModification> doCreateAudioModification (AudioSource& s, AudioModificationHostRef r,
                                                                  const AudioModificationProperties& p, const AudioModification* clone) override
    {
        logModel (clone != nullptr ? "doCreateAudioModification clone" : "doCreateAudioModification");
        return DocumentController::doCreateAudioModification (s, r, p, clone);
    }

    std::unique_ptr<PlaybackRegion> doCreatePlaybackRegion (AudioModification& m, PlaybackRegionHostRef r, const PlaybackRegionProperties& p) override
    {
        logModel ("doCreatePlaybackRegion");
        return DocumentController::doCreatePlaybackRegion (m, r, p);
    }

    void willBeginEditing() override { log ("willBeginEditing"); }
    void didEndEditing() override    { log ("didEndEditing"); }

    bool doRestoreObjectsFromArchive (HostArchiveReader&, const RestoreObjectsFilter&) override
    {
        logModel ("doRestoreObjectsFromArchive");
        return true;
    }

    bool doStoreObjectsToArchive (HostArchiveWriter&, const StoreObjectsFilter&) override
    {
        log ("doStoreObjectsToArchive");
        return true;
    }

    void didAddMusicalContextToDocument (Document*, MusicalContext*) override       { logModel ("didAddMusicalContextToDocument"); }
    void willRemoveMusicalContextFromDocument (Document*, MusicalContext*) override { logModel ("willRemoveMusicalContextFromDocument"); }
    void didAddRegionSequenceToDocument (Document*, RegionSequence*) override       { logModel ("didAddRegionSequenceToDocument"); }
    void willRemoveRegionSequenceFromDocument (Document*, RegionSequence*) override { logModel ("willRemoveRegionSequenceFromDocument"); }
    void didAddAudioSourceToDocument (Document*, AudioSource*) override             { logModel ("didAddAudioSourceToDocument"); }
    void willRemoveAudioSourceFromDocument (Document*, AudioSource*) override       { logModel ("willRemoveAudioSourceFromDocument"); }

    void doUpdateMusicalContextContent (MusicalContext*, const ARAContentTimeRange*, ContentUpdateScopes) override
    {
        logModel ("doUpdateMusicalContextContent");
    }

    void willUpdateRegionSequenceProperties (RegionSequence*, const RegionSequenceProperties&) override
    {
        logModel ("willUpdateRegionSequenceProperties");
    }

    void didAddPlaybackRegionToRegionSequence (RegionSequence*, PlaybackRegion*) override
    {
        logModel ("didAddPlaybackRegionToRegionSequence");
    }

    void willRemovePlaybackRegionFromRegionSequence (RegionSequence*, PlaybackRegion*) override
    {
        logModel ("willRemovePlaybackRegionFromRegionSequence");
    }

    void willUpdateAudioSourceProperties (AudioSource*, const AudioSourceProperties&) override { logModel ("willUpdateAudioSourceProperties"); }
    void doUpdateAudioSourceContent (AudioSource*, const ARAContentTimeRange*, ContentUpdateScopes) override { logModel ("doUpdateAudioSourceContent"); }

    void willEnableAudioSourceSamplesAccess (AudioSource*, bool enable) override
    {
        logModel (std::string ("willEnableAudioSourceSamplesAccess ") + (enable ? "on" : "off"));
    }

    void didEnableAudioSourceSamplesAccess (AudioSource*, bool enable) override
    {
        logModel (std::string ("didEnableAudioSourceSamplesAccess ") + (enable ? "on" : "off"));
    }

    void willDeactivateAudioSourceForUndoHistory (AudioSource*, bool deactivate) override
    {
        logModel (std::string ("willDeactivateAudioSourceForUndoHistory ") + (deactivate ? "deactivate" : "activate"));
    }

    void willDeactivateAudioModificationForUndoHistory (AudioModification*, bool deactivate) override
    {
        logModel (std::string ("willDeactivateAudioModificationForUndoHistory ") + (deactivate ? "deactivate" : "activate"));
    }

    void willDestroyAudioModification (AudioModification*) override { logModel ("willDestroyAudioModification"); }

    void willUpdatePlaybackRegionProperties (PlaybackRegion*, const PlaybackRegionProperties&) override
    {
        logModel ("willUpdatePlaybackRegionProperties");
    }

    void didUpdatePlaybackRegionProperties (PlaybackRegion*) override { logModel ("didUpdatePlaybackRegionProperties"); }
    void willDestroyPlaybackRegion (PlaybackRegion*) override         { logModel ("willDestroyPlaybackRegion"); }

    std::unique_ptr<PlaybackRenderer> doCreatePlaybackRenderer() override
    {
        log ("doCreatePlaybackRenderer");
        return DocumentController::doCreatePlaybackRenderer();
    }

    void doDestroyPlaybackRenderer (PlaybackRenderer*) override { log ("doDestroyPlaybackRenderer"); }

    std::unique_ptr<EditorRenderer> doCreateEditorRenderer() override
    {
        log ("doCreateEditorRenderer");
        return DocumentController::doCreateEditorRenderer();
    }

    void doDestroyEditorRenderer (EditorRenderer*) override { log ("doDestroyEditorRenderer"); }

    std::unique_ptr<EditorView> doCreateEditorView() override
    {
        log ("doCreateEditorView");
        return DocumentController::doCreateEditorView();
    }

    void doDestroyEditorView (EditorView*) override { log ("doDestroyEditorView"); }
};

} // namespace kaloret::ara::test
