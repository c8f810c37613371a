// The real sound path: the tunes are played through ALSA by a program that knows nothing of the
// test. An ALSA configuration of the test's own makes the default device a card of the test's
// (test_card.cpp) that records what it plays at the moment it plays it; sox decodes the
// recording, and each note's frequency and length are measured from the edges of its square
// wave.
#include "tests/programs/run_program.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double sample_rate = 48000;
constexpr double ticks_per_second = 1573040.0 / 86400.0;

// A note heard in the recording.
struct Note {
    double frequency; // Hz
    double ticks;     // length in clock ticks
};

// A note the tune asks for.
struct TuneNote {
    double frequency;
    double ticks;
};

// The samples sox reads from the recording (signed 16-bit, mono, 48000 Hz).
std::vector<double> decoded(const std::string& raw, const std::string& dir) {
    std::string dat = dir + "/recording.dat";
    std::string command = "sox -t raw -r 48000 -e signed -b 16 -c 1 '" + raw + "' '" + dat + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dat);
    std::vector<double> samples;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream fields(line);
        double time = 0, value = 0;
        if (fields >> time >> value) samples.push_back(value);
    }
    return samples;
}

// The notes of a recording: runs of sound parted by silence, each cut where the period of its
// square wave changes. A note's frequency is its whole periods over their time; its length runs
// from its first edge to the first edge of the next note (or the end of its sound).
std::vector<Note> notes_of(const std::vector<double>& samples) {
    std::vector<Note> notes;
    size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == 0)
            ++i;
        size_t begin = i;
        // A run of sound ends at 5 ms of silence.
        size_t quiet = 0;
        size_t end = i;
        for (; i < samples.size() && quiet < 240; ++i) {
            if (samples[i] == 0) {
                ++quiet;
            } else {
                quiet = 0;
                end = i + 1;
            }
        }
        if (end <= begin) break;
        std::vector<size_t> rising; // samples where the wave goes from low to high
        for (size_t k = begin + 1; k < end; ++k) {
            if (samples[k - 1] <= 0 && samples[k] > 0) rising.push_back(k);
        }
        // Group the periods: a period more than 4% off the group's mean starts a new note.
        size_t first = 0;
        std::vector<std::pair<size_t, size_t>> groups; // rising-edge index ranges [first, last]
        double sum = 0;
        for (size_t k = 1; k < rising.size(); ++k) {
            double period = static_cast<double>(rising[k] - rising[k - 1]);
            size_t count = k - 1 - first;
            if (count > 0 && std::fabs(period - sum / count) > 0.04 * (sum / count)) {
                groups.push_back({first, k - 1});
                first = k - 1;
                sum = 0;
            }
            sum += period;
        }
        if (rising.size() > 1) groups.push_back({first, rising.size() - 1});
        for (size_t g = 0; g < groups.size(); ++g) {
            auto [a, b] = groups[g];
            if (b - a < 3) continue; // the period that straddles a change of note
            double frequency = static_cast<double>(b - a) * sample_rate /
                               static_cast<double>(rising[b] - rising[a]);
            size_t from = g == 0 ? begin : rising[a];
            size_t to = g + 1 < groups.size() ? rising[groups[g + 1].first] : end;
            notes.push_back(
                {frequency, static_cast<double>(to - from) / sample_rate * ticks_per_second});
        }
    }
    return notes;
}

std::string describe(const std::vector<Note>& notes) {
    std::ostringstream out;
    for (const Note& n : notes)
        out << " " << n.frequency << " Hz for " << n.ticks << " ticks;";
    return out.str();
}

} // namespace

TEST(SoundPath, TunesThroughAlsaHaveTheirFrequenciesAndLengths) {
    char pattern[] = "/tmp/sound_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::string recording = dir + "/recording.raw";
    {
        std::ofstream conf(dir + "/asound.conf");
        conf << "pcm_type.testcard {\n  lib \"" << TEST_CARD << "\"\n}\n"
             << "pcm.!default {\n  type testcard\n  file \"" << recording << "\"\n}\n";
    }
    std::string no_keys;
    ProgramRun run = run_program(TUNE_DEMO, {},
                                 {"ALSA_CONFIG_PATH=" + dir + "/asound.conf", "DOSHOST_SOUND=on",
                                  "DOSHOST_FAST_CLOCK=0", "DOSHOST_TONES=" + dir + "/tones"},
                                 dir, &no_keys);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_TRUE(std::filesystem::exists(recording)) << "nothing was recorded";

    // The end tune's two beeps of one pitch are one tone to a listener, whether the speaker's
    // moment off between them is heard (a busy machine stretches it past 5 ms) or not.
    std::vector<Note> heard;
    for (const Note& n : notes_of(decoded(recording, dir))) {
        if (!heard.empty() && std::fabs(heard.back().frequency - n.frequency) < 0.01 * n.frequency)
            heard.back().ticks += n.ticks;
        else
            heard.push_back(n);
    }
    // The start tune; then the end tune's two beeps of one tick, which follow each other with
    // no pause (the speaker is switched off and on again at once) and so sound as one tone.
    const std::vector<TuneNote> tune = {{723, 1},  {898, 1},  {1080, 1}, {1246, 2},
                                        {1080, 1}, {1246, 4}, {1440, 2}};
    std::printf("heard:%s\n", describe(heard).c_str());
    ASSERT_EQ(heard.size(), tune.size()) << "heard:" << describe(heard);
    for (size_t i = 0; i < tune.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i + 1) + "; heard:" + describe(heard));
        EXPECT_NEAR(heard[i].frequency, tune[i].frequency, tune[i].frequency * 0.01);
        // Within one tick is what a listener asks; half a tick still catches a tone change that
        // waits for the card's buffered samples of the old tone (30 ms).
        EXPECT_NEAR(heard[i].ticks, tune[i].ticks, 0.5);
    }
    std::filesystem::remove_all(dir);
}
