/*
 * Finds, loads and drives a VST3 bundle through JUCE's hosting, and wraps its editor in a window
 * that a test can click, type into and capture. State travels as an XML envelope that one function
 * builds and its counterpart opens, cutting off what JUCE's wrapper appended. For the editor, the
 * constructor puts JUCE's component on the desktop, and a search down the X window tree then finds
 * the plug-in's own window. That search has to succeed first: the window and area it stores are
 * what the pointer and capture code work on.
 */
#include "plugin/PluginTestHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <vector>

namespace kaloret::test
{

juce::File getBuiltVst3Bundle()
{
    return juce::File (KALORET_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                    juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    // An empty list is reported here in words of our own; later failures come from
    // createPluginInstance, which writes its reason into the same string.
    if (types.isEmpty())
    {
        error = "no plug-in in " + bundle.getFullPathName();
        return nullptr;
    }

    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    return manager.createPluginInstance (*types[0], sampleRate, blockSize, error);
}

juce::OwnedArray<juce::PluginDescription> scanVst3Folder (const juce::File& folder)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The search goes into subfolders and leaves out plug-ins that need asynchronous
    // instantiation. One bundle may add several descriptions to the list.
    for (const auto& path : format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true, false))
        format.findAllTypesForFile (found, path);
    return found;
}

juce::MemoryBlock toHostState (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement state ("VST3PluginState");
    // The bytes are written in MemoryBlock's own base64 form, which is not the standard one, so
    // fromBase64Encoding has to read them back. The child's name must match the one fromHostState
    // looks up.
    state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock fromHostState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    // Data that is not such XML, or has no IComponent child, leaves the chunk empty, and text that
    // fails to decode is reset to empty. The size test below then returns the empty block.
    if (const auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* component = state->getChildByName ("IComponent"))
            if (! chunk.fromBase64Encoding (component->getAllSubText()))
                chunk.reset();

    // JUCE's wrapper ends the chunk with its own data: a zero, the data, their size and a
    // name. The plug-in is handed what comes before.
    const juce::String name ("JUCEPrivateData");
    const auto nameSize = (size_t) name.length();
    const auto* bytes = static_cast<const char*> (chunk.getData());
    // The smallest possible tail is 15 bytes of name and two 8-byte numbers, 31 in all. Testing
    // the size first keeps the name's start inside the chunk; a chunk without the name is returned
    // whole.
    if (chunk.getSize() < nameSize + 2 * sizeof (juce::uint64)
        || juce::String (bytes + chunk.getSize() - nameSize, nameSize) != name)
        return chunk;

    // The size is stored little-endian just before the name and may be unaligned, hence the copy.
    // With 40 private bytes the tail is 40 + 15 + 16 = 71, so a 200-byte chunk gives back its
    // first 129.
    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + chunk.getSize() - nameSize - sizeof (juce::uint64), sizeof (privateSize));
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);
    const auto tail = privateSize + nameSize + 2 * sizeof (juce::uint64);
    return tail <= chunk.getSize() ? juce::MemoryBlock (bytes, chunk.getSize() - (size_t) tail) : juce::MemoryBlock();
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of zero. Messages run in slices of 10 ms between tests, so a timeout can be overrun
    // by about a slice or by a slow message.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

//==============================================================================
TestPlayHead::TestPlayHead()
{
    set (0, 44100.0, false);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    return info;
}

void TestPlayHead::set (juce::int64 samples, double sampleRate, bool playing, double tempo, int numerator, int denominator)
{
    // The rate is kept because PositionInfo has no field for it and advance needs it again. Loop
    // points are left alone, so a loop set earlier outlasts both set and advance.
    rate = sampleRate;
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / sampleRate);
    info.setBpm (tempo);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
    // Quarters are counted as if this tempo had held since sample 0: 88200 samples at 44100 Hz and
    // 120 bpm are 2 seconds and 4 quarters. A new tempo at the same sample therefore moves the
    // quarter position.
    info.setPpqPosition ((double) samples / sampleRate * tempo / 60.0);
    info.setIsPlaying (playing);
}

void TestPlayHead::setLoop (double startQuarters, double endQuarters, bool looping)
{
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { startQuarters, endQuarters });
    info.setIsLooping (looping);
}

void TestPlayHead::advance (int numSamples)
{
    // The position moves on whether or not the head is playing; tempo, metre and playing state are
    // read back and passed on unchanged.
    const auto samples = info.getTimeInSamples().orFallback (0) + numSamples;
    set (samples, rate, info.getIsPlaying(), info.getBpm().orFallback (120.0),
         info.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {}).numerator,
         info.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {}).denominator);
}

//==============================================================================
namespace
{
    struct FoundWindow
    {
        Window window = 0;
        // Starting at -1 lets the first viewable child, at depth 0, replace the empty result.
        int depth = -1;
        int width = 0, height = 0;
    };

    /** The deepest window on screen under parent: the plug-in's own sits inside the host's
        embedding window, which sits in the host's. */
    void findDeepestViewable (Display* display, Window parent, int depth, FoundWindow& found)
    {
        Window root = 0, parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
            return;

        // The children are copied so that Xlib's array can be freed before the recursion.
        const std::vector<Window> list (children, children + count);
        if (children != nullptr)
            XFree (children);

        for (const auto child : list)
        {
            XWindowAttributes attributes {};
            // A window is viewable only when its ancestors are mapped too, so skipping one that is
            // not viewable loses nothing beneath it.
            if (XGetWindowAttributes (display, child, &attributes) == 0 || attributes.map_state != IsViewable)
                continue;

            // Depth decides first and area breaks ties, so a small helper window does not win over
            // the editor's at the same level.
            const bool deeperOrLarger = depth > found.depth
                                || (depth == found.depth && attributes.width * attributes.height > found.width * found.height);
            if (deeperOrLarger)
                found = { child, depth, attributes.width, attributes.height };
            findDeepestViewable (display, child, depth + 1, found);
        }
    }
}

HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& instance)
    : editor (instance.createEditorIfNeeded()),
      display (XOpenDisplay (nullptr))
{
    if (editor == nullptr)
        return;

    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    editor->setVisible (true);
}

HostedEditorWindow::~HostedEditorWindow()
{
    editor.reset();
    if (display != nullptr)
        XCloseDisplay (display);
}

bool HostedEditorWindow::waitForPluginWindow (int timeoutMs)
{
    if (editor == nullptr || display == nullptr)
        return false;

    return pumpMessagesUntil ([this]
    {
        auto* peer = editor->getPeer();
        if (peer == nullptr)
            return false;

        FoundWindow found;
        // Direct children of the host's window count as depth 0, so a result below 1 is at most
        // the embedding window. One pixel of difference in size is allowed: an 800-wide editor
        // accepts 799.
        findDeepestViewable (display, (Window) peer->getNativeHandle(), 0, found);
        // The editor window's own size, once the plug-in has laid itself out inside it.
        if (found.depth < 1 || found.width < editor->getWidth() - 1 || found.height < editor->getHeight() - 1)
            return false;

        pluginWindow = found.window;
        pluginArea = { found.width, found.height };
        return true;
    }, timeoutMs);
}

void HostedEditorWindow::movePointerTo (juce::Point<int> point)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest places the pointer in screen coordinates, so the point is translated from the
    // plug-in's window first. XSync then waits until the server has handled the motion.
    XTranslateCoordinates (display, pluginWindow, DefaultRootWindow (display), point.x, point.y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
    XSync (display, False);
}

void HostedEditorWindow::click (juce::Point<int> point)
{
    // A fake button event carries no position and lands wherever the pointer is, so the move has
    // to come first.
    movePointerTo (point);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

bool HostedEditorWindow::pressKeys (const juce::StringArray& keyNames)
{
    std::vector<unsigned int> codes;
    // All names are resolved before a key goes down, so an unknown one cannot leave a modifier
    // held.
    for (const auto& name : keyNames)
    {
        const auto symbol = XStringToKeysym (name.toRawUTF8());
        const auto code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;
        if (code == 0)
            return false;
        codes.push_back (code);
    }

    for (const auto code : codes)
        XTestFakeKeyEvent (display, code, True, CurrentTime);
    // Releasing in reverse keeps the modifier down around the whole stroke: Control_L down, a
    // down, a up, Control_L up.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent (display, *code, False, CurrentTime);
    XSync (display, False);
    return true;
}

juce::Image HostedEditorWindow::capturePluginWindow() const
{
    if (pluginWindow == 0 || pluginArea.isEmpty())
        return {};

    auto* image = XGetImage (display, pluginWindow, 0, 0, (unsigned int) pluginArea.getWidth(),
                             (unsigned int) pluginArea.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    // Eight bits a channel, as the test display's 24-bit screen holds them.
    const auto channel = [] (unsigned long pixel, unsigned long mask)
    {
        // An empty mask has no lowest set bit, and the loop below would never end on it.
        if (mask == 0)
            return (juce::uint8) 0;
        // Mask and pixel shift together until the channel is at the bottom: pixel 0x3070c0 with
        // mask 0xff0000 moves down 16 bits and gives 0x30.
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            pixel >>= 1;
        }
        return (juce::uint8) (pixel & mask);
    };

    juce::Image captured (juce::Image::RGB, pluginArea.getWidth(), pluginArea.getHeight(), false);
    for (int y = 0; y < pluginArea.getHeight(); ++y)
        for (int x = 0; x < pluginArea.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            captured.setPixelAt (x, y, juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                                     channel (pixel, image->blue_mask)));
        }
    XDestroyImage (image);
    return captured;
}

} // namespace kaloret::test
