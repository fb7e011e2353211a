/*
 * Create opens the encoders and the file and writes the header. AddPicture encodes each picture at
 * once, while SetSound only stores the samples until Finish encodes them. Send carries both kinds
 * to the file through one shared packet. Finish comes last and once: it drains the encoders, after
 * which they take no more frames, and writes the trailer.
 */
#include "platform/sdl/FfmpegVideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <functional>

#include "engine/Texture.h"
#include "platform/sdl/FfmpegError.h"

namespace {
// Runs pSetUp before opening, because the encoder reads its settings at that moment. Null means
// failure, with the reason in pError.
AVCodecContext* OpenEncoder(const char* pName, AVFormatContext* pFormat, const std::function<void(AVCodecContext&)>& pSetUp,
                            std::string& pError) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(pName);
    if (!encoder) {
        pError = std::string("no ") + pName + " encoder in this FFmpeg";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(encoder);
    pSetUp(*context);
    // Such formats, MP4 among them, keep the codec's headers once in the container, which has to
    // be known before the encoder opens.
    if (pFormat->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int code = avcodec_open2(context, encoder, nullptr); code < 0) {
        pError = std::string(pName) + ": " + FfmpegError::Text(code);
        // This also sets context to null, so the return below reports the failure.
        avcodec_free_context(&context);
    }
    return context;
}

// Needs an opened encoder, since the copied parameters include the headers made on opening.
AVStream* AddStream(AVFormatContext* pFormat, AVCodecContext* pCodec) {
    AVStream* stream = avformat_new_stream(pFormat, nullptr);
    if (!stream) return nullptr;
    avcodec_parameters_from_context(stream->codecpar, pCodec);
    // Only a proposal: writing the file header may choose another base, which is why Send
    // rescales.
    stream->time_base = pCodec->time_base;
    return stream;
}
}  // namespace

std::unique_ptr<FfmpegVideoEncoder> FfmpegVideoEncoder::Create(const std::filesystem::path& pFile, const Settings& pSettings,
                                                               std::string& pError) {
    // Every early return below destroys this object, and its destructor frees whatever was made so
    // far.
    std::unique_ptr<FfmpegVideoEncoder> encoder(new FfmpegVideoEncoder());
    encoder->settings = pSettings;
    if (int code = avformat_alloc_output_context2(&encoder->format, nullptr, "mp4", pFile.c_str()); code < 0) {
        pError = FfmpegError::Text(code);
        return nullptr;
    }
    encoder->pictureCodec = OpenEncoder("libx264", encoder->format, [&](AVCodecContext& pCodec) {
        pCodec.width = pSettings.width;
        pCodec.height = pSettings.height;
        // One tick is one picture: at 30 pictures a second, picture 45 stands at 1.5 seconds.
        pCodec.time_base = AVRational{1, pSettings.framesPerSecond};
        pCodec.framerate = AVRational{pSettings.framesPerSecond, 1};
        pCodec.pix_fmt = AV_PIX_FMT_YUV420P;
        // At most two seconds between key frames, 60 pictures at 30 a second, which bounds how far
        // a player must decode after a seek.
        pCodec.gop_size = pSettings.framesPerSecond * 2;
        // The same bytes on every run: one thread, no timing-dependent choices.
        pCodec.thread_count = 1;
        av_opt_set(pCodec.priv_data, "preset", "slow", 0);
        av_opt_set_int(pCodec.priv_data, "crf", pSettings.quality, 0);
    }, pError);
    if (!encoder->pictureCodec) return nullptr;
    encoder->soundCodec = OpenEncoder("aac", encoder->format, [&](AVCodecContext& pCodec) {
        pCodec.sample_fmt = AV_SAMPLE_FMT_FLTP;
        pCodec.sample_rate = pSettings.soundRate;
        pCodec.bit_rate = pSettings.soundBitRate;
        // One tick is one sample, so Finish can use sample positions as timestamps.
        pCodec.time_base = AVRational{1, pSettings.soundRate};
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&pCodec.ch_layout, &stereo);
    }, pError);
    if (!encoder->soundCodec) return nullptr;
    encoder->pictureStream = AddStream(encoder->format, encoder->pictureCodec);
    encoder->soundStream = AddStream(encoder->format, encoder->soundCodec);
    if (!encoder->pictureStream || !encoder->soundStream) {
        pError = "cannot add the streams";
        return nullptr;
    }
    if (int code = avio_open(&encoder->format->pb, pFile.c_str(), AVIO_FLAG_WRITE); code < 0) {
        pError = FfmpegError::Text(code);
        return nullptr;
    }
    AVDictionary* options = nullptr;
    // The index up front, so that a player can start before the end has arrived.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(encoder->format, &options);
    av_dict_free(&options);
    if (written < 0) {
        pError = FfmpegError::Text(written);
        return nullptr;
    }
    encoder->picture = av_frame_alloc();
    encoder->packet = av_packet_alloc();
    encoder->picture->format = AV_PIX_FMT_YUV420P;
    encoder->picture->width = pSettings.width;
    encoder->picture->height = pSettings.height;
    // The buffer's size comes from the format, width and height set just above.
    if (av_frame_get_buffer(encoder->picture, 0) < 0) {
        pError = "out of memory";
        return nullptr;
    }
    return encoder;
}

FfmpegVideoEncoder::~FfmpegVideoEncoder() {
    sws_freeContext(converter);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&pictureCodec);
    avcodec_free_context(&soundCodec);
    // The file handle hangs on the format context, so it is closed before that is freed. Both
    // checks matter when Create gave up early.
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
}

// Hands one frame to the encoder and writes every packet that is ready, which may be none or
// several. A null frame tells the encoder that no more will come and drains what it held back.
bool FfmpegVideoEncoder::Send(AVCodecContext* pCodec, AVStream* pStream, AVFrame* pFrame) {
    if (avcodec_send_frame(pCodec, pFrame) < 0) return false;
    while (true) {
        const int received = avcodec_receive_packet(pCodec, packet);
        // The encoder wants another frame, or is fully drained: both are a normal end.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        // With a stream base of 1/15360, picture 45 at 1/30 becomes 45 * 512 = 23040, still 1.5
        // seconds.
        av_packet_rescale_ts(packet, pCodec->time_base, pStream->time_base);
        packet->stream_index = pStream->index;
        // Takes over the packet's data and leaves it blank, ready for the next round.
        if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
}

bool FfmpegVideoEncoder::AddPicture(const Texture& pPicture) {
    // The encoder may still hold the previous picture's buffer; making the frame writable gives it
    // a fresh one in that case.
    if (pPicture.Width() != settings.width || pPicture.Height() != settings.height || av_frame_make_writable(picture) < 0) return false;
    const AVPixelFormat source = pPicture.HasAlpha() ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    // Reused from picture to picture, and made anew when the source changes between RGB and RGBA.
    converter = sws_getCachedContext(converter, settings.width, settings.height, source, settings.width, settings.height, AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!converter) return false;
    // Read upwards from the last row: the texture's rows count from the bottom.
    const int pitch = pPicture.Width() * pPicture.Channels();
    // For 4 by 3 RGB the pitch is 12: reading starts at byte 24 and steps by -12 to bytes 12 and
    // 0.
    const std::uint8_t* rows[4] = {pPicture.Data() + static_cast<std::size_t>(pPicture.Height() - 1) * pitch, nullptr, nullptr, nullptr};
    const int strides[4] = {-pitch, 0, 0, 0};
    sws_scale(converter, rows, strides, 0, settings.height, picture->data, picture->linesize);
    picture->pts = pictureCount++;
    return Send(pictureCodec, pictureStream, picture);
}

bool FfmpegVideoEncoder::SetSound(const std::vector<float>& pSamples) {
    // A second call replaces the first track.
    lstSound = pSamples;
    return true;
}

bool FfmpegVideoEncoder::Finish(std::string& pError) {
    bool ok = Send(pictureCodec, pictureStream, nullptr);
    // An encoder that takes blocks of any length reports 0; 1024 is used then.
    const int block = soundCodec->frame_size > 0 ? soundCodec->frame_size : 1024;
    AVFrame* sound = av_frame_alloc();
    // With 2500 samples and blocks of 1024 the rounds start at 0, 1024 and 2048; the last holds
    // 452 samples and 572 zeros.
    for (std::size_t at = 0; ok && at < lstSound.size(); at += static_cast<std::size_t>(block)) {
        sound->format = AV_SAMPLE_FMT_FLTP;
        sound->sample_rate = settings.soundRate;
        sound->nb_samples = block;
        av_channel_layout_copy(&sound->ch_layout, &soundCodec->ch_layout);
        if (av_frame_get_buffer(sound, 0) < 0) {
            ok = false;
            break;
        }
        for (int channel = 0; channel < 2; ++channel) {
            // The format is planar, one array per channel, and both get the same mono samples.
            float* target = reinterpret_cast<float*>(sound->data[channel]);
            for (int i = 0; i < block; ++i) {
                const std::size_t index = at + static_cast<std::size_t>(i);
                target[i] = index < lstSound.size() ? std::clamp(lstSound[index], -1.0f, 1.0f) : 0.0f;
            }
        }
        sound->pts = static_cast<std::int64_t>(at);
        ok = Send(soundCodec, soundStream, sound);
        // Drops the buffer and resets the fields, so each round sets them again.
        av_frame_unref(sound);
    }
    av_frame_free(&sound);
    // After a failure neither the flush nor the trailer is attempted.
    ok = ok && Send(soundCodec, soundStream, nullptr);
    ok = ok && av_write_trailer(format) == 0;
    if (!ok) pError = "cannot write the video";
    return ok;
}
