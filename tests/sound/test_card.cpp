// A sound card for tests, as an ALSA plugin: it takes a program's samples (signed 16-bit mono at
// 48000 Hz) as a card does, plays them at the pace of the clock, and throws away what is still
// queued when playing is stopped, as a card does when its buffer is dropped. What it played goes
// into a recording at the moment it was played, with silence between, so the recording is what a
// microphone next to the card would have heard. Written out when the device is closed.
//   pcm_type.testcard { lib "/path/libasound_module_pcm_testcard.so" }
//   pcm.!default { type testcard file "/path/recording.raw" }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint64_t sample_rate = 48000;

struct TestCard {
    snd_pcm_ioplug_t io;
    std::string file;
    std::vector<int16_t> recording; // from the first start on
    std::vector<int16_t> queued;    // taken since prepare, from sample `played` on
    uint64_t taken = 0;             // samples taken since prepare
    uint64_t played = 0;            // of these, samples played
    bool running = false;
    bool started_once = false;
    uint64_t origin_ns = 0;    // the first start
    uint64_t run_start_ns = 0; // this start
};

uint64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

TestCard* card_of(snd_pcm_ioplug_t* io) {
    return static_cast<TestCard*>(io->private_data);
}

// Plays what the clock says has been played by now, into the recording at its moment.
void play_until_now(TestCard* card) {
    if (!card->running) return;
    uint64_t due = (now_ns() - card->run_start_ns) * sample_rate / 1000000000ull;
    if (due > card->taken) due = card->taken; // nothing more to play: the card waits
    uint64_t at = (card->run_start_ns - card->origin_ns) * sample_rate / 1000000000ull;
    if (card->recording.size() < at + due) card->recording.resize(at + due, 0);
    for (uint64_t i = card->played; i < due; ++i)
        card->recording[at + i] = card->queued[i - (card->taken - card->queued.size())];
    uint64_t done = due - card->played;
    card->queued.erase(card->queued.begin(), card->queued.begin() + static_cast<long>(done));
    card->played = due;
}

int card_start(snd_pcm_ioplug_t* io) {
    TestCard* card = card_of(io);
    card->run_start_ns = now_ns();
    if (!card->started_once) card->origin_ns = card->run_start_ns;
    card->started_once = true;
    card->running = true;
    return 0;
}

int card_stop(snd_pcm_ioplug_t* io) {
    TestCard* card = card_of(io);
    play_until_now(card);
    card->running = false;
    card->queued.clear(); // dropped, never heard
    return 0;
}

int card_prepare(snd_pcm_ioplug_t* io) {
    TestCard* card = card_of(io);
    card->queued.clear();
    card->taken = 0;
    card->played = 0;
    card->running = false;
    return 0;
}

snd_pcm_sframes_t card_pointer(snd_pcm_ioplug_t* io) {
    TestCard* card = card_of(io);
    play_until_now(card);
    // The position counts on to the boundary rather than wrapping at the buffer's end.
    return static_cast<snd_pcm_sframes_t>(card->played);
}

snd_pcm_sframes_t card_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
    TestCard* card = card_of(io);
    const char* base = static_cast<const char*>(areas[0].addr) + areas[0].first / 8;
    for (snd_pcm_uframes_t i = 0; i < size; ++i) {
        int16_t sample;
        std::memcpy(&sample, base + (offset + i) * areas[0].step / 8, sizeof sample);
        card->queued.push_back(sample);
    }
    card->taken += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

int card_poll_revents(snd_pcm_ioplug_t* io, struct pollfd*, unsigned int, unsigned short* revents) {
    uint64_t expirations;
    if (read(io->poll_fd, &expirations, sizeof expirations) < 0) {
        // Nothing expired yet: the caller polls again.
    }
    *revents = POLLOUT;
    return 0;
}

int card_close(snd_pcm_ioplug_t* io) {
    TestCard* card = card_of(io);
    play_until_now(card);
    std::string partial = card->file + ".part";
    if (FILE* f = std::fopen(partial.c_str(), "wb")) {
        std::fwrite(card->recording.data(), sizeof(int16_t), card->recording.size(), f);
        if (std::fclose(f) == 0) std::rename(partial.c_str(), card->file.c_str());
    }
    close(io->poll_fd);
    delete card;
    return 0;
}

const snd_pcm_ioplug_callback_t callbacks = [] {
    snd_pcm_ioplug_callback_t c = {};
    c.start = card_start;
    c.stop = card_stop;
    c.prepare = card_prepare;
    c.pointer = card_pointer;
    c.transfer = card_transfer;
    c.poll_revents = card_poll_revents;
    c.close = card_close;
    return c;
}();

} // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(testcard) {
    (void)root;
    const char* file = nullptr;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* id;
        if (snd_config_get_id(entry, &id) < 0) continue;
        if (std::string(id) == "file") snd_config_get_string(entry, &file);
    }
    if (!file || stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;

    TestCard* card = new TestCard;
    card->file = file;
    card->io.version = SND_PCM_IOPLUG_VERSION;
    card->io.name = "test card";
    card->io.callback = &callbacks;
    card->io.private_data = card;
    card->io.poll_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    itimerspec every_ms = {{0, 1000000}, {0, 1000000}};
    timerfd_settime(card->io.poll_fd, 0, &every_ms, nullptr);
    card->io.poll_events = POLLIN;
    card->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
    int err = snd_pcm_ioplug_create(&card->io, name, stream, mode);
    if (err < 0) {
        close(card->io.poll_fd);
        delete card;
        return err;
    }
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int format[] = {SND_PCM_FORMAT_S16_LE};
    snd_pcm_ioplug_set_param_list(&card->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access);
    snd_pcm_ioplug_set_param_list(&card->io, SND_PCM_IOPLUG_HW_FORMAT, 1, format);
    snd_pcm_ioplug_set_param_minmax(&card->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1);
    snd_pcm_ioplug_set_param_minmax(&card->io, SND_PCM_IOPLUG_HW_RATE, sample_rate, sample_rate);
    snd_pcm_ioplug_set_param_minmax(&card->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 18);
    snd_pcm_ioplug_set_param_minmax(&card->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024);
    *pcmp = card->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(testcard);
}
