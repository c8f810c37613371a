// The PC speaker of the stand-in machine, at the level of its ports: timer channel 2 holds a
// divisor of the 1193180 Hz timer clock, and bits 0 and 1 of port 61h gate the square wave onto
// the speaker. Every tone is recorded with its frequency and its length in clock ticks, and is
// played where the machine can play one.
//
// Settings:
//   DOSHOST_TONES=file   appends a line "frequency ticks" to file for every tone, e.g. "723 1"
//   DOSHOST_SOUND=off    no real sound; the tones are still recorded
//
// The real sound goes to the Linux console's own tone generator when the program runs on a
// virtual console, otherwise to the sound card through ALSA, where the build found it. ALSA is
// fed by a thread of its own, so the program never waits for the sound device. With the fast
// clock a tone lasts no real time, so nothing is played.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/kd.h>
#include <mutex>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef DOSHOST_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

constexpr uint32_t timer_clock = 1193180;
constexpr uint8_t speaker_gate_bits = 0x03; // timer 2 gate and speaker data

uint16_t divisor = 0;
uint8_t control = 0;
bool tone_on = false;
uint32_t tone_frequency = 0;
bool tone_read = false; // whether the clock was read since the tone began
uint32_t tone_first = 0;
uint32_t tone_last = 0;

std::vector<HostTone> tones;
bool sound_allowed = true;
char tone_file[4096] = "";

uint32_t frequency_of(uint16_t value) {
    return timer_clock / (value ? value : 65536u); // a divisor of 0 counts 65536
}

// ---- The console's tone generator ---------------------------------------------------------------

int console_fd = -1; // a virtual console that accepted KIOCSOUND, or -1

bool find_console() {
    for (int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
        char type = 0;
        if (isatty(fd) && ioctl(fd, KDGKBTYPE, &type) == 0 && ioctl(fd, KIOCSOUND, 0) == 0) {
            console_fd = fd;
            return true;
        }
    }
    return false;
}

// ---- The sound card -----------------------------------------------------------------------------

#ifdef DOSHOST_HAVE_ALSA

constexpr unsigned sample_rate = 48000;
constexpr int period_frames = 240; // 5 ms, so a tone stops within a few ms of its end
constexpr int16_t amplitude = 6000;

std::mutex sound_lock;
std::condition_variable sound_changed;
uint32_t sound_frequency = 0; // 0: silent
bool sound_quit = false;
std::atomic<bool> sound_worker_running{false};
std::atomic<bool> sound_broken{false};

void no_alsa_messages(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* open_sound_card() {
    snd_lib_error_set_handler(no_alsa_messages);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    snd_pcm_nonblock(pcm, 0); // the worker may wait on the card; the program never does
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           sample_rate, 1, 30000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// The worker: plays a square wave of sound_frequency while it is not 0.
void sound_worker() {
    snd_pcm_t* pcm = nullptr;
    int16_t samples[period_frames];
    double phase = 0;
    std::unique_lock<std::mutex> lock(sound_lock);
    for (;;) {
        sound_changed.wait(lock, [] { return sound_quit || sound_frequency != 0; });
        if (sound_quit) break;
        if (!pcm) {
            lock.unlock();
            pcm = open_sound_card();
            lock.lock();
            if (!pcm) {
                sound_broken = true;
                break;
            }
        }
        uint32_t queued = 0; // the frequency of the samples in the card's buffer
        while (sound_frequency != 0 && !sound_quit) {
            if (queued && sound_frequency != queued) {
                // A new tone sounds at once, as the speaker's does, not after the old one's
                // buffered samples.
                snd_pcm_drop(pcm);
                snd_pcm_prepare(pcm);
            }
            queued = sound_frequency;
            double step = static_cast<double>(sound_frequency) / sample_rate;
            lock.unlock();
            for (int16_t& sample : samples) {
                sample = phase < 0.5 ? amplitude : static_cast<int16_t>(-amplitude);
                phase += step;
                if (phase >= 1) phase -= static_cast<int>(phase);
            }
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples, period_frames);
            if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
            lock.lock();
            if (written < 0) {
                sound_broken = true;
                sound_frequency = 0;
            }
        }
        if (pcm) {
            snd_pcm_drop(pcm); // silence now, not when the buffer has run out
            snd_pcm_prepare(pcm);
        }
    }
    if (pcm) snd_pcm_close(pcm);
    sound_worker_running = false;
}

void sound_card_tone(uint32_t frequency) {
    if (sound_broken) return;
    std::lock_guard<std::mutex> guard(sound_lock);
    if (frequency && !sound_worker_running) {
        sound_worker_running = true;
        sound_quit = false;
        std::thread(sound_worker).detach();
    }
    sound_frequency = frequency;
    sound_changed.notify_all();
}

void stop_sound_card() {
    {
        std::lock_guard<std::mutex> guard(sound_lock);
        sound_quit = true;
        sound_frequency = 0;
        sound_changed.notify_all();
    }
    // Give the worker a moment to close the card; the end of the process stops it otherwise.
    for (int i = 0; i < 50 && sound_worker_running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

#else

void sound_card_tone(uint32_t) {}
void stop_sound_card() {}

#endif

// Starts (frequency not 0) or stops the real sound.
void real_sound(uint32_t frequency) {
    if (!sound_allowed || host_clock_fast()) frequency = 0;
    static bool console_looked_for = false;
    if (!console_looked_for && frequency) {
        console_looked_for = true;
        find_console();
    }
    if (console_fd >= 0) {
        ioctl(console_fd, KIOCSOUND, frequency ? timer_clock / frequency : 0);
        return;
    }
    sound_card_tone(frequency);
}

void write_tone_line(const HostTone& tone) {
    if (!tone_file[0]) return;
    int fd = open(tone_file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[32];
    int n = snprintf(line, sizeof line, "%u %u\n", tone.frequency, tone.ticks);
    if (write(fd, line, n) < 0) {
        // A tone file that cannot be written loses the line; the run goes on.
    }
    close(fd);
}

void begin_tone() {
    tone_on = true;
    tone_frequency = frequency_of(divisor);
    tone_read = false;
    real_sound(tone_frequency);
}

void end_tone() {
    tone_on = false;
    real_sound(0);
    HostTone tone;
    tone.frequency = tone_frequency;
    tone.ticks = tone_read ? (tone_last + ticks_per_day - tone_first) % ticks_per_day : 0;
    tones.push_back(tone);
    write_tone_line(tone);
}

} // namespace

void speaker_set_divisor(uint16_t value) {
    divisor = value;
    if (tone_on && frequency_of(divisor) != tone_frequency) {
        // The new divisor takes effect at once: the tone so far ends, a new one begins.
        end_tone();
        begin_tone();
    }
}

uint8_t speaker_control() {
    return control;
}

void speaker_set_control(uint8_t value) {
    control = value;
    bool on = (value & speaker_gate_bits) == speaker_gate_bits;
    if (on && !tone_on) begin_tone();
    if (!on && tone_on) end_tone();
}

void host_speaker_clock_reading(uint32_t ticks) {
    if (!tone_on) return;
    if (!tone_read) tone_first = ticks;
    tone_read = true;
    tone_last = ticks;
}

int host_tone_count() {
    return static_cast<int>(tones.size());
}

HostTone host_tone(int index) {
    if (index < 0 || index >= host_tone_count()) return HostTone{0, 0};
    return tones[index];
}

void host_clear_tones() {
    tones.clear();
}

void host_speaker_settings(int sound, const char* file) {
    sound_allowed = sound != 0;
    tone_file[0] = 0;
    if (file && strlen(file) < sizeof tone_file) strcpy(tone_file, file);
}

void host_speaker_silence() {
    if (console_fd >= 0) ioctl(console_fd, KIOCSOUND, 0);
}

void host_speaker_finish() {
    if (tone_on) end_tone();
    host_speaker_silence();
    stop_sound_card();
}
