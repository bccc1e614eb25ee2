#pragma once

#include <vector>

namespace kaloret::ara
{

class DocumentController;
class MusicalContext;
class RegionSequence;
class AudioSource;

/** The host's document: its musical contexts, region sequences and audio sources, in the
    order the host added them. It lives as long as its document controller. */
class Document
{
public:
    explicit Document (DocumentController& controllerToUse) : controller (controllerToUse) {}
    virtual ~Document() = default;

    DocumentController& getDocumentController() const noexcept { return controller; }

    const std::vector<MusicalContext*>& getMusicalContexts() const noexcept { return musicalContexts; }
    const std::vector<RegionSequence*>& getRegionSequences() const noexcept { return regionSequences; }
    const std::vector<AudioSource*>& getAudioSources() const noexcept     { return audioSources; }

    Document (const Document&) = delete;
    Document& operator= (const Document&) = delete;

private:
    friend class DocumentController;

    DocumentController& controller;
    std::vector<MusicalContext*> musicalContexts;
    std::vector<RegionSequence*> regionSequences;
    std::vector<AudioSource*> audioSources;
};

} // namespace kaloret::ara
