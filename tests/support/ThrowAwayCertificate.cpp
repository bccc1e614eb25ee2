/*
 * Runs the openssl command line in the constructor to write a key and a self-signed certificate
 * into a fresh folder, and deletes that folder in the destructor; a failing step leaves a reason
 * in problem and valid false.
 */
#include "support/ThrowAwayCertificate.h"

namespace kaloret::test
{

ThrowAwayCertificate::ThrowAwayCertificate()
    : folder (juce::File::createTempFile ("kaloret-certificate"))
{
    if (! folder.createDirectory())
    {
        problem = "cannot create " + folder.getFullPathName();
        return;
    }

    const juce::StringArray arguments {
        "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", getKeyFile().getFullPathName(), "-out", getCertificateFile().getFullPathName(),
        "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"
    };

    juce::ChildProcess openssl;
    if (! openssl.start (arguments, juce::ChildProcess::wantStdErr))
    {
        problem = "openssl did not start";
        return;
    }

    // Reading comes before waiting: it drains the pipe until openssl closes it, so the process
    // cannot block on a full pipe while this side waits for its exit.
    const auto output = openssl.readAllProcessOutput();
    if (! openssl.waitForProcessToFinish (30000) || openssl.getExitCode() != 0)
    {
        problem = "openssl failed: " + output;
        return;
    }

    valid = getCertificateFile().existsAsFile() && getKeyFile().existsAsFile();
    if (! valid)
        problem = "openssl wrote no certificate";
}

ThrowAwayCertificate::~ThrowAwayCertificate()
{
    folder.deleteRecursively();
}

} // namespace kaloret::test
