/*
 * Encodes a list of solid-coloured scenes, and a sine tone if asked for, into an MP4 through the
 * loaded FFmpeg libraries. writeMovie opens the encoders, writes the header, sends the pictures
 * and then the sound, and ends with the trailer. Each frame goes through Output::encode, which
 * drains the encoder's packets into the file. One Output owns the FFmpeg objects and lends its
 * single frame and packet to both encoders. Streams must be set up before the header, and each
 * encoder must be flushed before the trailer.
 */
#include "support/MovieFiles.h"

#include "platform/media/Ffmpeg.h"

#include <cmath>

namespace testsupport {

namespace {

using platform::media::Ffmpeg;

// Reached only once writeMovie has found the libraries.
Ffmpeg const& ff() {
    return *platform::media::ffmpeg();
}

// Owns what it points to, except the two streams: these belong to the format context and go with
// it.
struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // Runs on every way out of writeMovie once the Output exists, so members may still be null;
    // the FFmpeg free functions accept that. The file is closed before the format context is
    // freed, because freeing the context does not close it and would lose the pointer.
    ~Output() {
        ff().av_frame_free(&frame);
        ff().av_packet_free(&packet);
        ff().avcodec_free_context(&video);
        ff().avcodec_free_context(&audio);
        if (format && format->pb)
            ff().avio_closep(&format->pb);
        ff().avformat_free_context(format);
    }

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* input) {
        if (ff().avcodec_send_frame(codec, input) < 0)
            return false;
        // One frame may yield no packet or several. EAGAIN means that the encoder wants more
        // input, and EOF that a flush is complete, so both count as success.
        while (true) {
            int const got = ff().avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            // Each picture lasts one frame, so the movie's length counts the last one too.
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0)
                packet->duration = 1;
            // The encoder counts in its own time base, but writing the header may have given the
            // stream another. With 10 frames a second, picture 5 is at 0.5 s, which would be 5120
            // in a stream time base of 1/10240.
            ff().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer holds packets back to interleave the streams by time, so the sound can be
            // sent after the pictures.
            if (ff().av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

AVCodecContext* openEncoder(Output& out, AVCodecID id, AVStream*& stream,
                            void (*configure)(AVCodecContext*, MovieSpec const&),
                            MovieSpec const& spec) {
    AVCodec const* codec = ff().avcodec_find_encoder(id);
    if (!codec)
        return nullptr;
    stream = ff().avformat_new_stream(out.format, nullptr);
    AVCodecContext* context = ff().avcodec_alloc_context3(codec);
    if (!stream || !context)
        return context;
    configure(context, spec);
    // Such a container keeps the codec's setup data in its header rather than in the packets. The
    // encoder must know this before it is opened.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The parameters are copied only after opening, because opening fills in values such as the
    // setup data. On failure the context is freed here, as the caller's Output does not hold it
    // yet.
    if (ff().avcodec_open2(context, codec, nullptr) < 0 ||
        ff().avcodec_parameters_from_context(stream->codecpar, context) < 0) {
        ff().avcodec_free_context(&context);
        return nullptr;
    }
    stream->time_base = context->time_base;
    return context;
}

}  // namespace

bool writeMovie(std::string const& path, MovieSpec const& spec) {
    // The libraries keep their statistics to themselves once opened.
    if (!platform::media::ffmpeg())
        return false;
    Output out;
    if (ff().avformat_alloc_output_context2(&out.format, nullptr, "mp4", path.c_str()) < 0)
        return false;
    out.video = openEncoder(
        out, AV_CODEC_ID_MPEG4, out.videoStream,
        [](AVCodecContext* c, MovieSpec const& s) {
            c->width = s.width;
            c->height = s.height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, s.framesPerSecond};
            c->framerate = AVRational{s.framesPerSecond, 1};
            // Every picture is a key frame and there are no B-frames, so each one decodes by
            // itself and packets come out in display order.
            c->gop_size = 1;
            c->max_b_frames = 0;
            c->bit_rate = 400000;
        },
        spec);
    if (!out.video)
        return false;
    // Without a tone out.audio stays null, which also skips the sound section further down. The
    // stream has to be added here, before the header is written.
    if (spec.toneFrequency > 0) {
        out.audio = openEncoder(
            out, AV_CODEC_ID_AAC, out.audioStream,
            [](AVCodecContext* c, MovieSpec const& s) {
                c->sample_fmt = AV_SAMPLE_FMT_FLTP;
                c->sample_rate = s.sampleRate;
                ff().av_channel_layout_default(&c->ch_layout, 1);
                c->bit_rate = 64000;
                // One tick is one sample, so the timestamps of sound frames are plain sample
                // positions.
                c->time_base = AVRational{1, s.sampleRate};
            },
            spec);
        if (!out.audio)
            return false;
    }
    out.frame = ff().av_frame_alloc();
    out.packet = ff().av_packet_alloc();
    if (!out.frame || !out.packet ||
        ff().avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        ff().avformat_write_header(out.format, nullptr) < 0) {
        return false;
    }

    // The picture: each scene's colour for its frames, in limited-range BT.601.
    int64_t index = 0;
    for (MovieScene const& scene : spec.scenes) {
        double const r = scene.red, g = scene.green, b = scene.blue;
        // Pure red (255, 0, 0) gives y = 16 + 65.481, rounded to 81, u = 128 - 37.797, rounded to
        // 90, and v = 128 + 112 = 240.
        auto const y =
            static_cast<uint8_t>(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
        auto const u =
            static_cast<uint8_t>(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
        auto const v =
            static_cast<uint8_t>(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
        // Each scene is rounded to whole frames by itself: 0.25 s at 10 frames a second is 2.5,
        // which becomes 3. The index runs on across scenes, so timestamps have no gaps.
        auto const frames = static_cast<int64_t>(std::lround(scene.seconds * spec.framesPerSecond));
        for (int64_t i = 0; i < frames; ++i, ++index) {
            AVFrame* f = out.frame;
            // The encoder may still hold a reference to the last picture's buffers, so each
            // picture gets new ones. Unreferencing also resets the frame's fields, which is why
            // format and size are set again.
            ff().av_frame_unref(f);
            f->format = AV_PIX_FMT_YUV420P;
            f->width = spec.width;
            f->height = spec.height;
            if (ff().av_frame_get_buffer(f, 0) < 0)
                return false;
            // A row in memory may be longer than the picture is wide because of alignment, so rows
            // are found by linesize and not by width.
            for (int row = 0; row < spec.height; ++row)
                std::fill_n(f->data[0] + row * f->linesize[0], spec.width, y);
            // The chroma planes have half the size in each direction, rounded up: 32x24 for 64x48,
            // and 33 columns for a width of 65.
            for (int row = 0; row < (spec.height + 1) / 2; ++row) {
                std::fill_n(f->data[1] + row * f->linesize[1], (spec.width + 1) / 2, u);
                std::fill_n(f->data[2] + row * f->linesize[2], (spec.width + 1) / 2, v);
            }
            f->pts = index;
            if (!out.encode(out.video, out.videoStream, f))
                return false;
        }
    }
    if (!out.encode(out.video, out.videoStream, nullptr))
        return false;

    // The sound: the tone for the movie's whole length.
    if (out.audio) {
        double seconds = 0;
        for (MovieScene const& scene : spec.scenes)
            seconds += scene.seconds;
        auto const total = static_cast<int64_t>(seconds * spec.sampleRate);
        int const chunk = out.audio->frame_size > 0 ? out.audio->frame_size : 1024;
        for (int64_t at = 0; at < total; at += chunk) {
            AVFrame* f = out.frame;
            ff().av_frame_unref(f);
            f->format = AV_SAMPLE_FMT_FLTP;
            f->sample_rate = spec.sampleRate;
            // The last frame may be short. One second at 44100 Hz in chunks of 1024 is 43 full
            // frames (44032 samples) and one of 68.
            f->nb_samples = static_cast<int>(std::min<int64_t>(chunk, total - at));
            ff().av_channel_layout_default(&f->ch_layout, 1);
            if (ff().av_frame_get_buffer(f, 0) < 0)
                return false;
            auto* samples = reinterpret_cast<float*>(f->data[0]);
            for (int i = 0; i < f->nb_samples; ++i) {
                // The phase comes from the position in the whole movie, so the tone runs on
                // without a click between chunks. The amplitude is half of full scale.
                samples[i] = static_cast<float>(
                    0.5 * std::sin(2 * M_PI * spec.toneFrequency * static_cast<double>(at + i) /
                                   spec.sampleRate));
            }
            f->pts = at;
            if (!out.encode(out.audio, out.audioStream, f))
                return false;
        }
        if (!out.encode(out.audio, out.audioStream, nullptr))
            return false;
    }
    // The trailer writes out packets still held for interleaving and completes the MP4's index,
    // without which players cannot read the file.
    return ff().av_write_trailer(out.format) == 0;
}

}  // namespace testsupport
