// VrmlSceneRecord: the field values a world recorded, and the text that
// replays them.
//
// A recording keeps, for each recorded field, the values written into it with
// the world times they were written at. Fields are keyed "node.field" exactly
// as they were recorded (an eventIn name such as set_translation stays one),
// in the order of their first sample; a field's samples stay in arrival
// order, which is time order.
//
// The replay is VRML97 text to follow a world's own text in its record file:
// a looping TimeSensor "Replay_control" whose cycle spans the recording, and
// per field an interpolator over its samples, routed from the sensor into
// the field (through a converter Script for integer and boolean fields). The
// nodes are made only to be written: they belong to no world and no scope.
#ifndef LM_VRML_SCENE_VRMLSCENERECORD_H
#define LM_VRML_SCENE_VRMLSCENERECORD_H

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VrmlField;

class VrmlSceneRecord {
public:
  struct Sample {
    double time;                       // world time of the write
    std::unique_ptr<VrmlField> value;  // a copy of the value written
  };
  struct Track {
    std::string key;  // "node.field"
    std::vector<Sample> samples;
  };

  VrmlSceneRecord();
  ~VrmlSceneRecord();
  VrmlSceneRecord(const VrmlSceneRecord&) = delete;
  VrmlSceneRecord& operator=(const VrmlSceneRecord&) = delete;

  // Appends a copy of value to the key's track, making the track when the key
  // is new.
  void addSample(double time, const std::string& key, const VrmlField& value);
  // Forgets every track.
  void clear() noexcept;

  const std::vector<Track>& tracks() const noexcept { return tracks_; }

  // Writes the replay of the samples, timed from startedAt over duration
  // seconds (greater than 0): the sample at time t sits at fraction
  // (t - startedAt) / duration of the replay's cycle. A track's type is that
  // of its first sample (samples of another type are left out); a track of a
  // type no interpolator replays is skipped with the warning "Recording for
  // field %s not yet supported.".
  void writeReplay(std::ostream& os, double startedAt, double duration) const;

private:
  std::vector<Track> tracks_;
  std::unordered_map<std::string, std::size_t> trackOfKey_;  // index into tracks_
};

#endif  // LM_VRML_SCENE_VRMLSCENERECORD_H
