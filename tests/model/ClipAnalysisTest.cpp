/*
 * Checks the rule that decides whether an analysis loaded with a given version still lacks data,
 * and the value behaviour of the record that carries analysis requests and results. The rule is
 * tested twice, as a free function on plain sizes and through a record filled to those sizes, so
 * the two cannot drift apart. The copy and move tests fill two records with the same repeatable
 * pattern, work on one and compare against the other. The reader pointer is treated separately,
 * since the record refers to it without deleting it.
 */
#include "model/ClipAnalysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

struct CompletenessCase
{
    const char* name;
    int storedVersion;
    size_t sibilantHarmonics, fundamentalBins, boundaryStrengthAlt;
    bool complete;
};

TEST (ClipAnalysis, CompletenessTable)
{
    // Versions of 0 and below count as complete whatever the lists hold. From version 1 on, two
    // things are needed: at least as many sibilant harmonics as fundamental bins, and a non-empty
    // alternative boundary strength. So 99 against 100 fails and 101 against 100 passes, a single
    // boundary value is enough, and an empty version 2 clip fails although 0 against 0 would
    // satisfy the first condition.
    const std::vector<CompletenessCase> cases {
        { "new request, empty", -1, 0, 0, 0, true },
        { "new request missing lists", -1, 0, 100, 0, true },
        { "version 0 whatever it holds", 0, 0, 100, 0, true },
        { "version 1 without alternative boundary strength", 1, 100, 100, 0, false },
        { "version 1 with fewer sibilant harmonics", 1, 99, 100, 96, false },
        { "version 1 with everything", 1, 100, 100, 96, true },
        { "version 2 with everything", 2, 100, 100, 96, true },
        { "version 2 with more sibilant harmonics than frames", 2, 101, 100, 1, true },
        { "version 2 empty clip", 2, 0, 0, 0, false },
        { "version 3 without sibilant harmonics", 3, 0, 10, 6, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isCompleteAnalysis (c.storedVersion, c.sibilantHarmonics, c.fundamentalBins, c.boundaryStrengthAlt), c.complete);

        ClipAnalysis analysis;
        analysis.storedVersion = c.storedVersion;
        // Only the list sizes matter to the result; the fill values are arbitrary.
        analysis.sibilantHarmonics.assign (c.sibilantHarmonics, 0);
        analysis.fundamentalBins.assign (c.fundamentalBins, 1.0f);
        analysis.boundaryStrengthAlt.assign (c.boundaryStrengthAlt, 0.5f);
        EXPECT_EQ (analysis.needsAdditionalAnalysis(), ! c.complete);
    }
}

TEST (ClipAnalysis, DefaultRecordIsAnEmptyCompleteRequest)
{
    const ClipAnalysis analysis;
    EXPECT_EQ (analysis.reader, nullptr);
    EXPECT_FALSE (analysis.ownsReader);
    EXPECT_EQ (analysis.araSource, nullptr);
    EXPECT_EQ (analysis.araController, nullptr);
    EXPECT_EQ (analysis.document, nullptr);
    EXPECT_EQ (analysis.analysisRate, 0.0);
    EXPECT_EQ (analysis.frameSize, 0);
    EXPECT_EQ (analysis.hopSize, 0);
    EXPECT_EQ (analysis.tailPadding, 0);
    // This version is what makes the empty record complete. With version 1 or higher the same
    // empty lists would ask for additional analysis.
    EXPECT_EQ (analysis.storedVersion, -1);
    EXPECT_FALSE (analysis.isStereo);
    EXPECT_FALSE (analysis.isAddedFile);
    EXPECT_TRUE (analysis.clipKey.isEmpty());
    EXPECT_TRUE (analysis.addedFilePath.isEmpty());
    EXPECT_TRUE (analysis.fundamentalBins.empty());
    EXPECT_TRUE (analysis.voicedFlags.empty());
    EXPECT_TRUE (analysis.notes.empty());
    EXPECT_TRUE (analysis.boundaryStrength.empty());
    EXPECT_FALSE (analysis.needsAdditionalAnalysis());
}

// Builds the same content for the same frame count, so two calls give equal but independent
// records. That lets a test destroy or empty one and still have the other to compare with.
std::unique_ptr<ClipAnalysis> makeResult (int frames)
{
    auto a = std::make_unique<ClipAnalysis>();
    a->clipKey = "/music/take 3.wav";
    a->addedFilePath = "/music/harmony.wav";
    a->isAddedFile = true;
    a->analysisRate = 48000.0;
    a->frameSize = 4096;
    a->hopSize = 256;
    a->tailPadding = 4000;
    a->storedVersion = 2;
    a->isStereo = true;

    // Most lists repeat with a period of their own, so values that ended up in the wrong list
    // would show in the comparison. The two peak level lists are the exception and hold the same
    // constant.
    for (int i = 0; i < frames; ++i)
    {
        a->fundamentalBins.push_back (20.0f + (float) (i % 13));
        a->voicedFlags.push_back (i % 3 != 0);
        a->silentFlags.push_back (i % 7 == 0);
        a->sibilantHarmonics.push_back (i % 5);
        a->zeroCrossingRate.push_back (0.01f * (float) (i % 11));
        a->peakLevel.push_back (0.5f);
        a->peakLevelCopy.push_back (0.5f);
        a->boundaryStrength.push_back ((float) (i % 17) / 17.0f);
        a->boundaryStrengthAlt.push_back ((float) (i % 19) / 19.0f);
    }

    a->unvoicedSegments = { { 3, 9 }, { 40, 51 } };
    a->notes = { { 0, 120, 0.0f, true, true, 0 }, { 120, 400, 0.0f, true, true, 0 } };
    return a;
}

// Compares texts, numbers and lists by content. Exact float comparison is right here, since both
// sides come from the same arithmetic or from a copy of it. The reader and the other pointers are
// not part of it.
void expectSameResult (const ClipAnalysis& a, const ClipAnalysis& b)
{
    EXPECT_EQ (a.clipKey, b.clipKey);
    EXPECT_EQ (a.addedFilePath, b.addedFilePath);
    EXPECT_EQ (a.isAddedFile, b.isAddedFile);
    EXPECT_EQ (a.analysisRate, b.analysisRate);
    EXPECT_EQ (a.frameSize, b.frameSize);
    EXPECT_EQ (a.hopSize, b.hopSize);
    EXPECT_EQ (a.tailPadding, b.tailPadding);
    EXPECT_EQ (a.storedVersion, b.storedVersion);
    EXPECT_EQ (a.isStereo, b.isStereo);
    EXPECT_EQ (a.fundamentalBins, b.fundamentalBins);
    EXPECT_EQ (a.voicedFlags, b.voicedFlags);
    EXPECT_EQ (a.silentFlags, b.silentFlags);
    EXPECT_EQ (a.unvoicedSegments, b.unvoicedSegments);
    EXPECT_EQ (a.sibilantHarmonics, b.sibilantHarmonics);
    EXPECT_EQ (a.zeroCrossingRate, b.zeroCrossingRate);
    EXPECT_EQ (a.peakLevel, b.peakLevel);
    EXPECT_EQ (a.peakLevelCopy, b.peakLevelCopy);
    EXPECT_EQ (a.notes, b.notes);
    EXPECT_EQ (a.boundaryStrength, b.boundaryStrength);
    EXPECT_EQ (a.boundaryStrengthAlt, b.boundaryStrengthAlt);
}

TEST (ClipAnalysis, CopiesOutliveTheirSource)
{
    auto source = makeResult (10000);
    const auto reference = makeResult (10000);

    // Covers both ways of copying, construction and assignment to an existing record, because each
    // could go wrong on its own.
    ClipAnalysis constructed (*source);
    ClipAnalysis assigned;
    assigned = *source;
    source.reset();   // destroying the source leaves the copies intact

    expectSameResult (constructed, *reference);
    expectSameResult (assigned, *reference);

    // Self-assignment through a reference, which avoids the warning some compilers give for the
    // direct form. An assignment that cleared its own lists before reading the source would lose
    // everything here.
    auto& self = assigned;
    assigned = self;
    expectSameResult (assigned, *reference);

    // Copies are independent.
    constructed.fundamentalBins[0] = -1.0f;
    constructed.notes[0].pitch = 61.0f;
    // Changing one copy must reach neither a plain list nor a field inside a list element of the
    // other.
    EXPECT_EQ (assigned.fundamentalBins[0], reference->fundamentalBins[0]);
    EXPECT_EQ (assigned.notes[0].pitch, 0.0f);
}

TEST (ClipAnalysis, MoveTakesOverListsAndTextsAndNeverDeletesTheReader)
{
    auto source = makeResult (500);
    const auto reference = makeResult (500);

    ClipAnalysis moved (std::move (*source));
    expectSameResult (moved, *reference);
    // The moved-from record is still owned by the pointer, so it may be inspected. Its empty lists
    // and texts show that the contents were taken over and not copied.
    EXPECT_TRUE (source->fundamentalBins.empty());
    EXPECT_TRUE (source->notes.empty());
    EXPECT_TRUE (source->boundaryStrengthAlt.empty());
    EXPECT_TRUE (source->clipKey.isEmpty());
    EXPECT_TRUE (source->addedFilePath.isEmpty());

    ClipAnalysis assigned;
    assigned = std::move (moved);
    expectSameResult (assigned, *reference);
    EXPECT_TRUE (moved.voicedFlags.empty());
    EXPECT_TRUE (moved.clipKey.isEmpty());

    // The record only points at its reader: a reader that outlives every copy is still
    // usable (here a stand-in pointer that must not be touched).
    auto* marker = reinterpret_cast<juce::AudioFormatReader*> (static_cast<uintptr_t> (0x10));
    {
        // Both records claim to own the reader and both are destroyed at the end of this block. If
        // the destructor acted on the flag, the marker would be deleted twice, and it does not
        // even point at an object. The flag is therefore just information that is copied along,
        // and whoever holds the record has to release the reader.
        ClipAnalysis request;
        request.reader = marker;
        request.ownsReader = true;
        ClipAnalysis copy (request);
        EXPECT_EQ (copy.reader, marker);
        EXPECT_TRUE (copy.ownsReader);
    }
}

} // namespace
} // namespace kaloret
