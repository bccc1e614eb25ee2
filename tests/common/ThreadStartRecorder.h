#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kaloret::test
{

/** Notes the name of every test that starts a thread (its fixture included) in a file, one
    name a line, so that the slower sanitizer builds can run just those tests. Counts the
    threads the process creates through pthread_create, which is taken over in builds
    without a sanitizer (the sanitizers take it over themselves); elsewhere it notes nothing. */
class ThreadStartRecorder  : public ::testing::EmptyTestEventListener
{
public:
    /** Appends to the file at path. */
    explicit ThreadStartRecorder (std::string path);

    /** True when this build can count thread starts. */
    static bool canCount() noexcept;

    void OnTestStart (const ::testing::TestInfo& test) override;
    void OnTestEnd (const ::testing::TestInfo& test) override;

private:
    std::string path;
    long startsBefore = 0;
};

} // namespace kaloret::test
