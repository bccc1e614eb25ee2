#pragma once

namespace kaloret::ara
{

// The host's own handles for its objects: opaque to the plug-in, which only hands them back.
// Each kind is a pointer to a type of its own, so that handles of different kinds never mix.
struct AudioSourceHostObject;
struct AudioModificationHostObject;
struct PlaybackRegionHostObject;
struct RegionSequenceHostObject;
struct MusicalContextHostObject;
struct AudioReaderHostObject;
struct ArchiveReaderHostObject;
struct ArchiveWriterHostObject;
struct ContentReaderHostObject;

using AudioSourceHostRef = AudioSourceHostObject*;
using AudioModificationHostRef = AudioModificationHostObject*;
using PlaybackRegionHostRef = PlaybackRegionHostObject*;
using RegionSequenceHostRef = RegionSequenceHostObject*;
using MusicalContextHostRef = MusicalContextHostObject*;
using AudioReaderHostRef = AudioReaderHostObject*;
using ArchiveReaderHostRef = ArchiveReaderHostObject*;
using ArchiveWriterHostRef = ArchiveWriterHostObject*;
using ContentReaderHostRef = ContentReaderHostObject*;

} // namespace kaloret::ara
