/*
 * Converts between sample positions and beats over sections of steady tempo. The constructor
 * checks the sections and stores the beats that pass before each one, so BeatTime and SampleOfBeat
 * need just a binary search and one linear step inside the section found.
 */
#include "engine/audio/tempo_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace lumora::engine {

TempoMap::TempoMap(std::vector<TempoSection> sections) : sections_(std::move(sections)) {
  if (sections_.empty() || sections_.front().startSample != 0) {
    throw std::invalid_argument("tempo map: the first section must start at sample 0");
  }
  beatsBefore_.reserve(sections_.size());
  double beats = 0.0;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const TempoSection& s = sections_[i];
    // Written as a negated comparison so that NaN is refused too. A section passes this check
    // before the next one divides by its tempo below.
    if (!(s.samplesPerBeat > 0.0) || !std::isfinite(s.samplesPerBeat) || s.beatsPerMeasure <= 0) {
      throw std::invalid_argument("tempo map: section " + std::to_string(i) +
                                  " needs a positive tempo and meter");
    }
    if (i > 0) {
      const TempoSection& prev = sections_[i - 1];
      if (s.startSample <= prev.startSample) {
        throw std::invalid_argument("tempo map: section starts must increase");
      }
      beats += static_cast<double>(s.startSample - prev.startSample) / prev.samplesPerBeat;
    }
    beatsBefore_.push_back(beats);
  }
}

TempoMap TempoMap::FromBpm(double bpm, int sampleRate, int beatsPerMeasure) {
  // 120 BPM at 44100 Hz gives 22050 samples per beat. A bpm of 0 gives no finite value, so the
  // constructor throws.
  return TempoMap({TempoSection{0, 60.0 * sampleRate / bpm, beatsPerMeasure}});
}

const TempoSection& TempoMap::SectionAt(std::int64_t sample) const {
  auto it =
      std::upper_bound(sections_.begin(), sections_.end(), sample,
                       [](std::int64_t s, const TempoSection& t) { return s < t.startSample; });
  return it == sections_.begin() ? sections_.front() : *(it - 1);
}

double TempoMap::BeatTime(std::int64_t sample, int subdivisions) const {
  sample = std::max<std::int64_t>(sample, 0);
  const TempoSection& s = SectionAt(sample);
  const auto index = static_cast<std::size_t>(&s - sections_.data());
  // With sections at 0 (22050 samples per beat) and 44100 (11025 per beat), sample 55125 gives 2 +
  // 11025 / 11025 = 3 beats.
  const double beats =
      beatsBefore_[index] + static_cast<double>(sample - s.startSample) / s.samplesPerBeat;
  return beats * std::max(subdivisions, 1);
}

std::int64_t TempoMap::SampleOfBeat(double beat) const {
  beat = std::max(beat, 0.0);
  auto it = std::upper_bound(beatsBefore_.begin(), beatsBefore_.end(), beat);
  // The first entry is 0 and beat is at least 0, so the search ends past that entry and the
  // subtraction cannot wrap.
  const auto index = static_cast<std::size_t>(it - beatsBefore_.begin()) - 1;
  const TempoSection& s = sections_[index];
  // The tiny subtraction keeps rounding noise just above a whole sample from being rounded up to
  // the next one.
  return s.startSample + static_cast<std::int64_t>(
                             std::ceil((beat - beatsBefore_[index]) * s.samplesPerBeat - 1e-9));
}

}  // namespace lumora::engine
