#include "model/NoteModel.h"

namespace kaloret
{

NoteModel::NoteModel (EditModel* ownerToUse, std::int32_t id, const ClipAnalysis&, float)
    : owner (ownerToUse), clipId (id)
{
}

NoteModel::NoteModel (EditModel* ownerToUse, std::int32_t id)
    : owner (ownerToUse), clipId (id)
{
}

float NoteModel::getInternalRateRatio() const noexcept
{
    return static_cast<float> (sampleRate / (isHighRate ? 88200.0 : 44100.0));
}

void NoteModel::deriveUnstoredState (std::int32_t) {}
void NoteModel::buildNoteBounds() {}
void NoteModel::updateNotePitches (std::int32_t, std::int32_t) {}
void NoteModel::updateNoteDeviation (std::int32_t, std::int32_t) {}
void NoteModel::updateNoteDeviation (std::int32_t, std::int32_t, bool) {}
void NoteModel::rebuildAnalysedNotes() {}
void NoteModel::restoreWorkingCurves() {}
void NoteModel::rebuildNoteBounds (std::int32_t, const NoteBounds&) {}
void NoteModel::removeNoteAt (std::int32_t) {}
void NoteModel::updateAmplitudeCurve (std::int32_t, std::int32_t) {}
bool NoteModel::isColourRelativeToNote() const noexcept { return true; }

std::vector<UnvoicedSegment> collectUnvoicedSegmentsOfNotes (const NoteModel&, const std::set<int>&, bool) { return {}; }

} // namespace kaloret
