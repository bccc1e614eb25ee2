#pragma once

#include <juce_core/juce_core.h>

namespace kaloret::test
{

/** A self-signed certificate for 127.0.0.1 and its key, made with the openssl program in a
    fresh temporary folder that goes with the object. Trusting its certificate file trusts
    nothing else. */
class ThrowAwayCertificate
{
public:
    ThrowAwayCertificate();
    ~ThrowAwayCertificate();

    /** False when openssl failed; problem says why. */
    bool isValid() const noexcept { return valid; }
    const juce::String& getProblem() const noexcept { return problem; }

    /** The certificate (PEM): what a client that trusts the server is given. */
    juce::File getCertificateFile() const { return folder.getChildFile ("certificate.pem"); }

    /** The private key (PEM). */
    juce::File getKeyFile() const { return folder.getChildFile ("key.pem"); }

private:
    juce::File folder;
    bool valid = false;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE (ThrowAwayCertificate)
};

} // namespace kaloret::test
