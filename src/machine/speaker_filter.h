#pragma once
// The sound of a PC's speaker: its small paper cone, about 57 mm across and mounted loose in
// the case with no baffle or box to speak of, passes a band in the middle and rolls off the lows
// and the highs. This filter models that response; it runs on the synthesiser's samples, so the
// speaker's schedule and timing are what they were.
//
// Three stages, with corner frequencies read from the way such drivers behave:
//  - below the cone's resonance, about 250 Hz for a driver this size, the air runs round the
//    edge of the unbaffled cone and cancels its output: a second-order high-pass, 12 dB per
//    octave, kept flat (Q 0.707) so that the tunes' middle notes keep their level;
//  - around 4 kHz the cone stops moving as one piece and breaks up, with a mild peak before its
//    output falls away: a second-order low-pass with Q 1;
//  - the voice coil's inductance takes the drive away from the highest notes from about 6 kHz:
//    a first-order low-pass.
// Together they leave 440 Hz within half a decibel and take more than 20 dB off the 10 kHz step
// click, which a plain square wave plays as loud as the music.

#include <cstdint>
#include <span>

namespace hoplark {

class SpeakerFilter {
 public:
  static constexpr double kConeResonanceHz = 250;
  static constexpr double kConeBreakupHz = 4000;
  static constexpr double kConeBreakupQ = 1;
  static constexpr double kVoiceCoilHz = 6000;
  static constexpr int kFullScale = 32767;

  explicit SpeakerFilter(int sampleRate);

  // Filters samples in place, carrying on from the samples before them. Results are held within
  // +-`peak`.
  void apply(std::span<std::int16_t> samples, int peak);

 private:
  // A second-order section, direct form I.
  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x);
    bool atRest() const { return x1 == 0 && x2 == 0 && y1 == 0 && y2 == 0; }
  };

  double run(double x);
  bool atRest() const;

  Biquad highPass_, breakup_, voiceCoil_;  // the voice coil's stage is first order: b2 = a2 = 0
};

}  // namespace hoplark
