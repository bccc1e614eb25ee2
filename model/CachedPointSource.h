#pragma once

namespace kaloret
{

/** One entry of the host's tempo map: a time and the musical position at that time. */
struct TempoPoint
{
    /** Seconds from the start of the host's time line. */
    double time = 0.0;

    /** Quarter notes from the start of the host's time line. */
    double quarter = 0.0;
};

/** Reads the host's tempo points one at a time, so that they are never copied as a whole.

    The points' times increase strictly. The read function is called only with indexes
    0..count-1.
*/
struct TempoPointSource
{
    /** Returns the point at an index, given the context. */
    using ReadFunction = TempoPoint (*) (const void* context, int index);

    /** The function that reads one point. */
    ReadFunction read = nullptr;

    /** Handed to the read function unchanged. */
    const void* context = nullptr;

    /** The number of points. */
    int count = 0;
};

//==============================================================================
/** A cursor over a tempo point source that remembers the last point it read.

    Moving the cursor keeps the remembered point, so that moving back to that index, or
    handing the point on to another cursor, costs no new read.
*/
class CachedPointSource
{
public:
    /** A cursor at an index with nothing read yet. */
    CachedPointSource (const TempoPointSource& source, int index);

    /** The point at the cursor's index, read through the source unless it is the one remembered. */
    const TempoPoint& get();

    /** The cursor's index. */
    int getIndex() const noexcept { return index; }

    /** Moves the cursor; the remembered point stays for its own index. */
    void setIndex (int newIndex) noexcept { index = newIndex; }

    /** The index of the remembered point, or -1 when nothing was read. */
    int getCachedIndex() const noexcept { return cachedIndex; }

    /** Moves the cursor to an index, taking the other cursor's remembered point when it is the
        point at that index. Both cursors read the same source. */
    void moveTo (int newIndex, const CachedPointSource& other) noexcept;

    /** The source the cursor reads. */
    const TempoPointSource& getSource() const noexcept { return source; }

private:
    TempoPointSource source;
    int index = 0;
    int cachedIndex = -1;
    TempoPoint cachedPoint;
};

} // namespace kaloret
