#include "standalone/VocalEditApplication.h"

// The program's entry point.
START_JUCE_APPLICATION (kaloret::VocalEditApplication)
