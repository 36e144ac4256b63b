// Runs, pauses, resumes and stops tasks in random order many times, with library log
// lines from task threads, from handlers under the component's lock and from a thread
// of no task. Built for ThreadSanitizer: it must end without a deadlock or a race
// report, every task ending once and no output file left empty.
//
// Every other round converts the fixture clip for real; the rounds between run scripted
// tasks, which log through the libraries far more often than a conversion does.

#include <random>

#include "media/UtilLibrary.h"
#include "tests/component/ComponentTestSupport.h"

namespace {

constexpr int kRounds = 100;
constexpr int kTasksPerRound = 4;

// Ticks a random while, logging through the engine and through the libraries.
void BusyScript(ScriptedTask& t, int ticks) {
  for (int frame = 1; frame <= ticks && !t.StopRequested(); ++frame) {
    t.Progress(frame, frame * 100);
    lavu.av_log(nullptr, AV_LOG_INFO, "frame %d ", frame);  // held until the line ends
    lavu.av_log(t.DefaultFormatContext(), AV_LOG_INFO, "done\n");
    if (frame % 8 == 0) t.Tick("tick");
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  t.EndLoop();
}

class StressComponent : public ScriptedComponent {
 public:
  bool realTasks = false;

 protected:
  std::unique_ptr<TFFmpeg> CreateTask() override {
    return realTasks ? std::make_unique<TFFmpeg>() : ScriptedComponent::CreateTask();
  }
};

TEST(ComponentStressTest, RandomStartsPausesResumesAndStops) {
  TestApplication();
  std::mt19937 random(20240601);
  TempFolder folder;
  ASSERT_TRUE(VUDozuvEVA().LoadLibraries("", true));  // before the noise uses the tables

  std::atomic<bool> noiseOn{true};
  std::thread noise([&] {
    while (noiseOn) {
      lavu.av_log(nullptr, AV_LOG_WARNING, "noise\n");
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::filesystem::path> outputs;
    {
      EventRecorder recorder;  // outlives the component, which may still log into it
      StressComponent component;
      ASSERT_TRUE(component.LoadLibraries("", true)) << component.LastError();
      recorder.Attach(component);
      component.realTasks = round % 2 == 0;
      component.SetProgressInterval(100);
      // A handler under the component's lock whose library call logs through the router.
      component.SetOnProgress([](int index, int frame, int, int, float, float, int64_t, int) {
        if (frame % 4 == 0) lavu.av_log(nullptr, AV_LOG_INFO, "progress %d %d\n", index, frame);
      });

      for (int i = 0; i < kTasksPerRound; ++i) {
        const int ticks = std::uniform_int_distribution(1, 60)(random);
        component.scripts.push_back([ticks](ScriptedTask& t) { BusyScript(t, ticks); });
        ASSERT_EQ(component.AddInputFile(FixturePath(Fixture::Avi).string()), i)
            << component.LastError();
        outputs.push_back(folder.path() /
                          ("r" + std::to_string(round) + "-" + std::to_string(i) + ".avi"));
        ASSERT_TRUE(component.AssignOutputFile(i, outputs.back().string()))
            << component.LastError();
      }

      const int threads = std::uniform_int_distribution(0, 3)(random);
      component.StartConversion(threads);
      const int operations = std::uniform_int_distribution(0, 6)(random);
      for (int op = 0; op < operations; ++op) {
        PumpUntil([] { return false; },
                  std::chrono::milliseconds(std::uniform_int_distribution(0, 15)(random)));
        switch (std::uniform_int_distribution(0, 2)(random)) {
          case 0:
            component.PauseConversion();
            break;
          case 1:
            component.ResumeConversion();
            break;
          case 2:
            component.StopConversion();
            break;
        }
      }
      component.ResumeConversion();
      if (std::uniform_int_distribution(0, 1)(random) == 1) component.StopConversion();
      ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }, 60s)) << "threads " << threads;
      PumpUntil([] { return false; }, 20ms);

      std::vector<int> ends(kTasksPerRound, 0);
      int allDone = 0;
      for (const TerminateRecord& r : recorder.Terminations()) {
        if (r.index < 0) {
          ++allDone;
        } else {
          ++ends.at(r.index);
        }
      }
      EXPECT_EQ(ends, std::vector<int>(kTasksPerRound, 1));
      EXPECT_EQ(allDone, 1);
    }
    for (const auto& output : outputs) {
      if (std::filesystem::exists(output)) {
        EXPECT_GT(std::filesystem::file_size(output), 0u) << output;
      }
    }
  }
  noiseOn = false;
  noise.join();
}

}  // namespace
