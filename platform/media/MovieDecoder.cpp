/*
 * Decodes a movie file into timed BGRA pictures and 16-bit sound blocks on its own thread, ahead
 * of the time the caller plays at. open sets up the streams and start launches decodeLoop, which
 * fills m_frames and m_sound under m_lock. takeFrame and takeSamples empty these queues and wake
 * the loop through m_room when it waits for space. The FFmpeg objects have no lock: start and the
 * destructor call stop, which joins the thread, before they touch them.
 */
#include "platform/media/MovieDecoder.h"

#include "platform/media/Ffmpeg.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform::media {

namespace {

// Reached only once open has found the libraries.
Ffmpeg const& ff() {
    return *ffmpeg();
}

// A movie longer than a day is taken as a broken header.
constexpr int64_t LONGEST_MOVIE_US = 24LL * 3600 * 1000000;
// Each decoder works on the decoding thread alone: it runs ahead of the clock anyway, and the
// game's threads run beside it.
constexpr int DECODER_THREADS = 1;

// An index of -1 with a null context means the file has no such stream or it could not be opened;
// the rest of the code tests for that.
struct StreamCodec {
    int index = -1;
    AVCodecContext* context = nullptr;
    AVRational timeBase{1, 1};

    ~StreamCodec() { ff().avcodec_free_context(&context); }
};

// Writes to out only once everything has succeeded, so a failure leaves it in its empty state.
bool openStream(AVFormatContext* format, AVMediaType type, StreamCodec& out) {
    AVCodec const* codec = nullptr;
    int const index = ff().av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return false;
    AVCodecContext* context = ff().avcodec_alloc_context3(codec);
    if (!context)
        return false;
    context->thread_count = DECODER_THREADS;
    if (ff().avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0 ||
        ff().avcodec_open2(context, codec, nullptr) < 0) {
        ff().avcodec_free_context(&context);
        return false;
    }
    out.index = index;
    out.context = context;
    out.timeBase = format->streams[index]->time_base;
    return true;
}

}  // namespace

struct MovieDecoder::Codecs {
    AVFormatContext* format = nullptr;
    StreamCodec video;
    StreamCodec audio;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    int64_t startTime = 0;  // microseconds the container's timeline starts at

    // Runs before the members' own destructors, so the container closes first and the codec
    // contexts go after it. They hold their own copy of the stream parameters.
    ~Codecs() {
        ff().sws_freeContext(scaler);
        ff().swr_free(&resampler);
        ff().avformat_close_input(&format);
    }

    // Time from the start of the movie. A stamp of 45000 in units of 1/90000 s is 500000 us; with
    // a startTime of 100000 that gives 400000. Frames stamped before the start are put at 0, as
    // are those without a stamp.
    Microseconds timeOf(AVFrame const* frame, AVRational timeBase) const {
        int64_t const stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                  ? frame->best_effort_timestamp
                                  : frame->pts;
        if (stamp == AV_NOPTS_VALUE)
            return Microseconds(0);
        int64_t const us = ff().av_rescale_q(stamp, timeBase, AVRational{1, 1000000}) - startTime;
        return Microseconds(std::max<int64_t>(us, 0));
    }
};

MovieDecoder::MovieDecoder() : m_codecs(std::make_unique<Codecs>()) {}

MovieDecoder::~MovieDecoder() {
    stop();
}

std::unique_ptr<MovieDecoder> MovieDecoder::open(std::string const& path) {
    // Must come before a decoder is made, since even its destructor calls through ff(). Later
    // failures just return, and the destructor frees what was opened so far.
    if (!ffmpeg())
        return nullptr;
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
    Codecs& c = *decoder->m_codecs;
    if (ff().avformat_open_input(&c.format, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    if (ff().avformat_find_stream_info(c.format, nullptr) < 0)
        return nullptr;
    MovieInfo& info = decoder->m_info;
    if (openStream(c.format, AVMEDIA_TYPE_VIDEO, c.video)) {
        AVCodecContext const* v = c.video.context;
        // The scaler keeps the size and changes only the pixel format. When the size is refused it
        // stays null and the movie counts as having no picture, though its sound may still play.
        if (isBitmapSizeAllowed(v->width, v->height)) {
            c.scaler =
                ff().sws_getContext(v->width, v->height, v->pix_fmt, v->width, v->height,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        }
        info.hasPicture = c.scaler != nullptr;
        info.width = v->width;
        info.height = v->height;
    }
    if (openStream(c.format, AVMEDIA_TYPE_AUDIO, c.audio)) {
        AVCodecContext* a = c.audio.context;
        // Mono stays mono and anything above stereo is mixed down to two channels. The sample rate
        // is the same on both sides, so the resampler changes only format and layout.
        int const channels = std::min(a->ch_layout.nb_channels, 2);
        AVChannelLayout out{};
        ff().av_channel_layout_default(&out, channels);
        if (channels > 0 && a->sample_rate > 0 &&
            ff().swr_alloc_set_opts2(&c.resampler, &out, AV_SAMPLE_FMT_S16, a->sample_rate,
                                     &a->ch_layout, a->sample_fmt, a->sample_rate, 0,
                                     nullptr) == 0 &&
            ff().swr_init(c.resampler) == 0) {
            info.hasSound = true;
            info.channels = channels;
            info.sampleRate = a->sample_rate;
        } else {
            // Leaves the pointer null, which makes drain discard this stream's sound.
            ff().swr_free(&c.resampler);
        }
        ff().av_channel_layout_uninit(&out);
    }
    if (!info.hasPicture && !info.hasSound)
        return nullptr;
    c.startTime = c.format->start_time != AV_NOPTS_VALUE ? c.format->start_time : 0;
    int64_t duration = c.format->duration != AV_NOPTS_VALUE ? c.format->duration : 0;
    // The longest of container and streams wins: a container of 10 s with sound of 10.5 s gives
    // 10.5 s.
    for (StreamCodec const* stream : {&c.video, &c.audio}) {
        if (stream->index < 0)
            continue;
        AVStream const* s = c.format->streams[stream->index];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
            duration = std::max(
                duration, ff().av_rescale_q(s->duration, s->time_base, AVRational{1, 1000000}));
        }
    }
    if (duration <= 0 || duration > LONGEST_MOVIE_US)
        return nullptr;
    info.duration = Microseconds(duration);
    return decoder;
}

void MovieDecoder::start(std::function<void()> ready) {
    // The old thread must have ended before the seek and the flushes below, which use the objects
    // it reads from.
    stop();
    Codecs& c = *m_codecs;
    // From the start again: back to the first packet, decoders and queues emptied.
    ff().av_seek_frame(c.format, -1,
                       c.format->start_time != AV_NOPTS_VALUE ? c.format->start_time : 0,
                       AVSEEK_FLAG_BACKWARD);
    // Flushing also lets a decoder that was run to its end accept packets again, so a finished
    // movie can be replayed.
    for (StreamCodec* stream : {&c.video, &c.audio}) {
        if (stream->context)
            ff().avcodec_flush_buffers(stream->context);
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_frames.clear();
        m_sound.clear();
        m_stopping = false;
        m_endOfFile = false;
    }
    // Set while no decoding thread runs, as that thread calls it without the lock.
    m_ready = std::move(ready);
    m_thread = std::thread([this] { decodeLoop(); });
}

// May be called repeatedly or before any start, but not from the ready callback: that runs on the
// decoding thread, which cannot join itself. Queued frames and sound stay until the next start.
void MovieDecoder::stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Changed under the lock so that the thread cannot miss it between testing its condition
        // and going to sleep.
        m_stopping = true;
    }
    m_room.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// One loop feeds both queues, so either one being full holds up the other too. The test is made
// once per packet, not per push, so a packet that yields several frames can take a queue past its
// limit.
bool MovieDecoder::waitForRoom() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_room.wait(lock, [this] {
        bool const framesFull = m_frames.size() >= MAX_FRAMES_AHEAD;
        bool const soundFull =
            !m_sound.empty() && m_sound.back().time - m_sound.front().time >= MAX_SOUND_AHEAD;
        return m_stopping || !(framesFull || soundFull);
    });
    return !m_stopping;
}

void MovieDecoder::pushFrame(MovieFrame frame) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_frames.push_back(std::move(frame));
    }
    // Called after the lock is released, so the callback may itself call takeFrame or takeSamples.
    if (m_ready)
        m_ready();
}

void MovieDecoder::pushSamples(MovieSamples samples) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sound.push_back(std::move(samples));
    }
    if (m_ready)
        m_ready();
}

void MovieDecoder::decodeLoop() {
    Codecs& c = *m_codecs;
    AVPacket* packet = ff().av_packet_alloc();
    AVFrame* frame = ff().av_frame_alloc();
    if (!packet || !frame) {
        ff().av_packet_free(&packet);
        ff().av_frame_free(&frame);
        return;
    }
    // One packet may yield no frame, one or several, so frames are taken until the decoder has no
    // more to give.
    auto const drain = [&](StreamCodec& stream) {
        while (ff().avcodec_receive_frame(stream.context, frame) == 0) {
            if (&stream == &c.video && c.scaler) {
                auto picture = std::make_shared<Bitmap>();
                picture->width = frame->width;
                picture->height = frame->height;
                // The scaler and the published size are fixed at open; a frame whose size changes
                // midway is dropped.
                if (frame->width == m_info.width && frame->height == m_info.height) {
                    picture->pixels.resize(static_cast<size_t>(frame->width) * frame->height);
                    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture->pixels.data()),
                                          nullptr, nullptr, nullptr};
                    int strides[4] = {frame->width * 4, 0, 0, 0};
                    ff().sws_scale(c.scaler, frame->data, frame->linesize, 0, frame->height, planes,
                                   strides);
                    // Opaque pixels: premultiplied as they are.
                    pushFrame({c.timeOf(frame, stream.timeBase), std::move(picture)});
                }
            } else if (&stream == &c.audio && c.resampler) {
                // An upper bound per channel, including what the resampler still holds. With room
                // 1024 and two channels the buffer gets 2048 values, then is cut to what was
                // really made.
                int const room = ff().swr_get_out_samples(c.resampler, frame->nb_samples);
                if (room > 0) {
                    MovieSamples sound{c.timeOf(frame, stream.timeBase), {}};
                    sound.samples.resize(static_cast<size_t>(room) * m_info.channels);
                    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
                    int const made = ff().swr_convert(
                        c.resampler, out, room, const_cast<uint8_t const**>(frame->extended_data),
                        frame->nb_samples);
                    if (made > 0) {
                        sound.samples.resize(static_cast<size_t>(made) * m_info.channels);
                        pushSamples(std::move(sound));
                    }
                }
            }
            ff().av_frame_unref(frame);
        }
    };
    while (waitForRoom()) {
        int const read = ff().av_read_frame(c.format, packet);
        if (read < 0) {
            // The end (or a damaged rest): what the decoders still hold comes out.
            for (StreamCodec* stream : {&c.video, &c.audio}) {
                if (stream->context) {
                    // A null packet tells the decoder that no more input follows, so it releases
                    // frames held back for reordering.
                    ff().avcodec_send_packet(stream->context, nullptr);
                    drain(*stream);
                }
            }
            break;
        }
        // Packets of other streams, such as subtitles, match neither and are dropped. One that the
        // decoder refuses is skipped and reading goes on.
        for (StreamCodec* stream : {&c.video, &c.audio}) {
            if (stream->context && packet->stream_index == stream->index &&
                ff().avcodec_send_packet(stream->context, packet) == 0) {
                drain(*stream);
            }
        }
        ff().av_packet_unref(packet);
    }
    ff().av_packet_free(&packet);
    ff().av_frame_free(&frame);
    // Set after the last push, so isDrained cannot turn true with frames still to come. A stopped
    // loop sets it too; start clears it.
    std::lock_guard<std::mutex> guard(m_lock);
    m_endOfFile = true;
}

// Returns the latest due frame and drops the older ones: with frames at 0, 40 and 80 ms and now at
// 50, the one at 40 is returned and 80 stays queued. Empty when none is due.
std::optional<MovieFrame> MovieDecoder::takeFrame(Microseconds now) {
    std::optional<MovieFrame> due;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        while (!m_frames.empty() && m_frames.front().time <= now) {
            due = std::move(m_frames.front());
            m_frames.pop_front();
        }
    }
    if (due)
        m_room.notify_all();
    return due;
}

// Hands out one block per call, in order, and drops none, as skipped sound would leave a gap.
std::optional<MovieSamples> MovieDecoder::takeSamples(Microseconds before) {
    std::optional<MovieSamples> next;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_sound.empty() && m_sound.front().time < before) {
            next = std::move(m_sound.front());
            m_sound.pop_front();
        }
    }
    if (next)
        m_room.notify_all();
    return next;
}

// Empty queues alone are not enough: they also occur in mid-movie when decoding falls behind.
bool MovieDecoder::isDrained() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_endOfFile && m_frames.empty() && m_sound.empty();
}

}  // namespace platform::media
