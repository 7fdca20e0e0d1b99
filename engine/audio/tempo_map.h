#pragma once

#include <cstdint>
#include <vector>

namespace lumora::engine {

template <class T>
class TypeBuilder;

// One stretch of steady tempo, from `startSample` until the next section begins.
struct TempoSection {
  std::int64_t startSample = 0;
  double samplesPerBeat = 0.0;  // positive
  int beatsPerMeasure = 4;      // positive

  static void Describe(TypeBuilder<TempoSection>& t);
};

// The beat grid of a piece of music in sample time: sections of steady tempo, the first at
// sample 0. Beat times are fractional and continuous across tempo changes.
class TempoMap {
 public:
  // Throws std::invalid_argument unless there is a first section at 0, every section has a
  // positive tempo and meter, and the starts increase.
  explicit TempoMap(std::vector<TempoSection> sections);
  static TempoMap FromBpm(double bpm, int sampleRate, int beatsPerMeasure = 4);

  // Beats since sample 0 at `sample`, counting `subdivisions` per beat; negative samples
  // count as 0.
  double BeatTime(std::int64_t sample, int subdivisions = 1) const;
  // The first sample at or after beat `beat` (whole beats of one subdivision).
  std::int64_t SampleOfBeat(double beat) const;
  const TempoSection& SectionAt(std::int64_t sample) const;
  const std::vector<TempoSection>& sections() const { return sections_; }

 private:
  std::vector<TempoSection> sections_;
  std::vector<double> beatsBefore_;  // beats from 0 to each section's start
};

}  // namespace lumora::engine
