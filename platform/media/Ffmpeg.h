// FFmpeg's libraries, opened the first time a movie is read or written instead of when the
// program starts. With what they load in turn they are over a hundred shared libraries: linked
// in, they cost every start of the game and of each test program about a third of a second,
// and most runs never touch a movie.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

// The functions the movie decoder and the tests' movie writer call, each with FFmpeg's own
// signature.
#define SKYVAULT_FFMPEG_FUNCTIONS(F)   \
    F(av_channel_layout_default)       \
    F(av_channel_layout_uninit)        \
    F(av_find_best_stream)             \
    F(av_frame_alloc)                  \
    F(av_frame_free)                   \
    F(av_frame_get_buffer)             \
    F(av_frame_unref)                  \
    F(av_interleaved_write_frame)      \
    F(av_log_set_level)                \
    F(av_packet_alloc)                 \
    F(av_packet_free)                  \
    F(av_packet_rescale_ts)            \
    F(av_packet_unref)                 \
    F(av_read_frame)                   \
    F(av_rescale_q)                    \
    F(av_seek_frame)                   \
    F(av_write_trailer)                \
    F(avcodec_alloc_context3)          \
    F(avcodec_find_encoder)            \
    F(avcodec_flush_buffers)           \
    F(avcodec_free_context)            \
    F(avcodec_open2)                   \
    F(avcodec_parameters_from_context) \
    F(avcodec_parameters_to_context)   \
    F(avcodec_receive_frame)           \
    F(avcodec_receive_packet)          \
    F(avcodec_send_frame)              \
    F(avcodec_send_packet)             \
    F(avformat_alloc_output_context2)  \
    F(avformat_close_input)            \
    F(avformat_find_stream_info)       \
    F(avformat_free_context)           \
    F(avformat_new_stream)             \
    F(avformat_open_input)             \
    F(avformat_write_header)           \
    F(avio_closep)                     \
    F(avio_open)                       \
    F(swr_alloc_set_opts2)             \
    F(swr_convert)                     \
    F(swr_free)                        \
    F(swr_get_out_samples)             \
    F(swr_init)                        \
    F(sws_freeContext)                 \
    F(sws_getContext)                  \
    F(sws_scale)

struct Ffmpeg {
#define SKYVAULT_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    SKYVAULT_FFMPEG_FUNCTIONS(SKYVAULT_FFMPEG_POINTER)
#undef SKYVAULT_FFMPEG_POINTER
};

// The libraries, opened once for the life of the process (thread-safe), with FFmpeg's own
// logging silenced; null when they cannot be opened, said once on stderr.
Ffmpeg const* ffmpeg();

}  // namespace platform::media
