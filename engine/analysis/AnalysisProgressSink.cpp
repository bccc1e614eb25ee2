/*
 * Supplies a sink that drops every report: one object without state, built on the first call of
 * none() and shared by all callers.
 */
#include "engine/analysis/AnalysisProgressSink.h"

namespace kaloret
{

namespace
{
    class SilentProgressSink final  : public AnalysisProgressSink
    {
    public:
        void analysisStarted (ARAAudioSource*) override {}
        void analysisProgressed (ARAAudioSource*, double) override {}
        void analysisCompleted (ARAAudioSource*) override {}
    };
}

AnalysisProgressSink& AnalysisProgressSink::none()
{
    static SilentProgressSink sink;
    return sink;
}

} // namespace kaloret
