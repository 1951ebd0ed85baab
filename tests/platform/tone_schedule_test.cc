// The tone schedule on a fake console: tones played through the console's waits, with their
// lengths, while those waits go on returning keys; queueing and its bound; silence.
#include "platform/tone_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/speaker.h"

namespace mx::platform {
namespace {

constexpr Tone kTriple[] = {{800, 100}, {600, 100}, {400, 100}};

class ToneScheduleTest : public ::testing::Test {
 protected:
  ToneScheduleTest() { console.SetTimedWork(&tones); }
  std::vector<std::pair<int, int64_t>> Events() {
    std::vector<std::pair<int, int64_t>> out;
    for (const auto& e : speaker.Events()) out.emplace_back(e.hz, e.at_ms);
    return out;
  }
  FakeClock clock;
  FakeConsole console{clock};
  FakeSpeaker speaker{clock};
  ToneSchedule tones{speaker, clock};
};

TEST_F(ToneScheduleTest, KeysAreTakenWhileTheTonesSoundWithTheirLengths) {
  console.Pause(150).Type("a").Pause(40).Type("b");
  tones.Play(kTriple);  // returns at once: the first tone is already sounding
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int64_t>>{{800, 0}}));
  std::vector<std::pair<KeyWord, int64_t>> keys;
  while (keys.size() < 2) {
    if (auto k = console.TakeKey())
      keys.emplace_back(*k, clock.MonotonicMs());
    else
      console.WaitInput({}, -1);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<KeyWord, int64_t>>{{KeyForChar('a'), 150},
                                                            {KeyForChar('b'), 190}}));
  EXPECT_TRUE(tones.Sounding());
  console.Sleep({}, 500);
  EXPECT_EQ(Events(),
            (std::vector<std::pair<int, int64_t>>{{800, 0}, {600, 100}, {400, 200}, {0, 300}}));
  EXPECT_FALSE(tones.Sounding());
}

TEST_F(ToneScheduleTest, ASequenceAskedForMeanwhilePlaysAfterTheOneSounding) {
  tones.Play(kTriple);
  console.Sleep({}, 50);
  const Tone beep[] = {{440, 100}};
  tones.Play(beep);
  console.Sleep({}, 1000);
  // Each sequence ends in silence, the next one starting at once.
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int64_t>>{
                          {800, 0}, {600, 100}, {400, 200}, {0, 300}, {440, 300}, {0, 400}}));
}

TEST_F(ToneScheduleTest, ABurstQueuesOnlyAFewSequences) {
  for (int i = 0; i < 20; ++i) tones.Play(kTriple);
  console.Sleep({}, 10000);
  size_t silences = 0;
  for (const auto& e : speaker.Events()) silences += e.hz == 0;
  EXPECT_EQ(silences, 1 + ToneSchedule::kMaxWaiting);
  EXPECT_EQ(speaker.Events().back().at_ms, 300 * static_cast<int64_t>(silences));
}

TEST_F(ToneScheduleTest, SilenceStopsAtOnceAndForgetsTheQueue) {
  tones.Play(kTriple);
  tones.Play(kTriple);
  console.Sleep({}, 150);
  tones.Silence();
  EXPECT_FALSE(tones.Sounding());
  console.Sleep({}, 1000);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int64_t>>{{800, 0}, {600, 100}, {0, 150}}));
  tones.Silence();  // nothing sounds: nothing more is sent to the speaker
  EXPECT_EQ(speaker.Events().size(), 3u);
}

TEST_F(ToneScheduleTest, ALateWaitLengthensTheSoundingToneNotTheNext) {
  tones.Play(kTriple);
  clock.Advance(250);  // the program was busy: no wait ran the schedule
  console.Sleep({}, 1000);
  EXPECT_EQ(Events(),
            (std::vector<std::pair<int, int64_t>>{{800, 0}, {600, 250}, {400, 350}, {0, 450}}));
}

}  // namespace
}  // namespace mx::platform
