// Tones, videos and signatures: the builder prepares the inputs and runs ffmpeg or the signing tool on them.
#include "Media.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace content
{

namespace
{

constexpr int gToneSampleRate = 44100;

// The purpose completes the error message, as in "Couldn't make the signature of ...".
void Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& purpose)
{
    if (!platform::GetProcessStarter().Start(program, arguments, true, false))
    {
        throw QuillmereException("Couldn't make " + purpose + ": " + program + " failed");
    }
}

// Lowest byte first: 44100 is 0xAC44, so size 4 appends 44 AC 00 00. The size must not exceed 4,
// the width of the value.
void AppendLittleEndian(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
    {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::string WaveFile(const std::vector<int16_t>& samples)
{
    std::string bytes = "RIFF";
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the
    // samples. One second of sound has 88200 data bytes and stores 88236.
    AppendLittleEndian(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    AppendLittleEndian(bytes, 16, 4);
    AppendLittleEndian(bytes, 1, 2);  // PCM
    AppendLittleEndian(bytes, 1, 2);  // mono
    AppendLittleEndian(bytes, gToneSampleRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // 16-bit mono and must change together with the sample format.
    AppendLittleEndian(bytes, gToneSampleRate * 2, 4);
    AppendLittleEndian(bytes, 2, 2);
    AppendLittleEndian(bytes, 16, 2);
    bytes += "data";
    AppendLittleEndian(bytes, dataSize, 4);
    for (int16_t sample : samples)
    {
        AppendLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
    }
    return bytes;
}

// Filter-graph text has its own quoting; the font path is refused rather than escaped when it holds any of it.
void CheckFilterSafe(const std::string& path)
{
    if (path.find_first_of("':,;[]\\=") != std::string::npos)
    {
        throw QuillmereException("The label font path " + path + " holds characters ffmpeg's filters treat specially");
    }
}

}

void MakeTone(const ManifestEntry& entry, const std::string& outputPath, const Programs& programs)
{
    // The cast comes before the multiplication because an int product would overflow beyond about
    // 48 seconds.
    const size_t total = static_cast<size_t>(entry.milliseconds) * gToneSampleRate / 1000;
    // Rounds down, and the last tone takes the remainder: 44100 samples over 8 pitches give 5512
    // each and 5516 for the last.
    const size_t perTone = total / entry.pitches.size();
    // Short fades at both ends of every tone keep them free of clicks.
    const size_t fade = std::min<size_t>(perTone / 4, gToneSampleRate / 200);
    std::vector<int16_t> samples(total, 0);
    for (size_t i = 0; i < total; ++i)
    {
        // The clamp keeps the leftover samples in the last tone; in that example sample 44096
        // would otherwise get index 8 of 8.
        const size_t tone = std::min(i / perTone, entry.pitches.size() - 1);
        const size_t inTone = i - tone * perTone;
        const size_t toneLength = tone + 1 == entry.pitches.size() ? total - tone * perTone : perTone;
        double envelope = 1.0;
        // A fade lasts at most 220 samples, about 5 ms, and at most a quarter of a tone, so the
        // two fades never overlap. Very short tones have a fade of 0, and the check then avoids
        // dividing by it.
        if (fade > 0 && inTone < fade)
        {
            envelope = static_cast<double>(inTone) / fade;
        }
        else if (fade > 0 && toneLength - inTone <= fade)
        {
            envelope = static_cast<double>(toneLength - inTone) / fade;
        }
        // Time runs from the start of the file, so a later tone may begin in mid-wave; its fade
        // from zero hides that jump.
        const double t = static_cast<double>(i) / gToneSampleRate;
        const double phase = 2 * std::numbers::pi * entry.pitches[tone] * t;
        // The tone plus a quieter octave above it. The two amplitudes add up to at most 0.36, so
        // the scaled sample stays below 11800 and fits 16 bits.
        const double value = 0.28 * std::sin(phase) + 0.08 * std::sin(2 * phase);
        samples[i] = static_cast<int16_t>(std::lround(value * envelope * 32767));
    }
    const std::string wavePath = outputPath + ".wav";
    if (!platform::WriteFileAtomically(wavePath, WaveFile(samples)))
    {
        throw QuillmereException("Couldn't write " + wavePath);
    }
    // With -nostdin and -y ffmpeg never stops to ask, even when the output of an earlier build is
    // still there.
    Run(programs.ffmpeg,
        {"-nostdin", "-loglevel", "error", "-y", "-i", wavePath, "-c:a", "libvorbis", "-q:a", "3", "-f", "ogg",
         outputPath},
        entry.path);
}

void MakeVideo(const ManifestEntry& entry, const std::string& posterPath, const std::string& labelFontPath,
               const std::string& outputPath, const Programs& programs)
{
    // The path goes into the filter unquoted, where a colon would end the option, so a path with a
    // drive letter such as "C:/" throws.
    CheckFilterSafe(labelFontPath);
    const std::string total = std::to_string(entry.frameCount);
    // Small, in the upper left corner, so that what the game draws over a video stays legible.
    const int fontSize = std::max(9, std::min({14, entry.height / 8, entry.width / 12}));
    // The quotes keep the comma of ", looping" from ending the filter. drawtext expands the frame
    // number itself, counting from 1, so 24 looping frames start with "frame 1 of 24, looping".
    const std::string drawText = "drawtext=fontfile=" + labelFontPath + ":text='frame %{frame_num} of " + total +
                                 (entry.loops ? ", looping" : "") + "':start_number=1:fontsize=" +
                                 std::to_string(fontSize) +
                                 ":fontcolor=white:box=1:boxcolor=black@0.6:x=4:y=4";
    // The options before -i apply to the poster: it repeats endlessly at a rate given as a
    // fraction, so 40 ms is 1000/40, or 25 frames a second, and 33 ms needs no rounding.
    std::vector<std::string> arguments = {"-nostdin", "-loglevel", "error", "-y", "-loop", "1", "-framerate",
                                          "1000/" + std::to_string(entry.milliseconds), "-i", posterPath};
    if (entry.hasAlpha)
    {
        // Converting to rgba first gives drawtext a picture with alpha, which qtrle then stores as
        // argb.
        arguments.insert(arguments.end(), {"-vf", "format=rgba," + drawText, "-c:v", "qtrle", "-pix_fmt", "argb"});
    }
    else
    {
        arguments.insert(arguments.end(), {"-vf", drawText, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                           "yuv420p"});
    }
    // The frame limit is what ends the endlessly repeated poster.
    arguments.insert(arguments.end(), {"-frames:v", total, "-an", "-f", "mov", outputPath});
    Run(programs.ffmpeg, arguments, entry.path);
}

std::string SignFile(const std::string& path, const std::string& privateKeyPath, const std::string& workFolder,
                     const Programs& programs)
{
    // The name is fixed, so calls sharing a work folder must run one after another.
    const std::string signaturePath = workFolder + "signature.txt";
    Run(programs.sign, {"--key", privateKeyPath, "--output", signaturePath, path}, "the signature of " + path);
    std::optional<std::string> signature = platform::ReadWholeFile(signaturePath);
    // Removed even when reading failed, so that a later call doesn't find an old signature.
    platform::RemoveFile(signaturePath);
    // Drops the line ending, so "ab12\r\n" becomes "ab12". The cast is needed because isspace is
    // undefined for negative char values.
    while (signature && !signature->empty() && std::isspace(static_cast<unsigned char>(signature->back())))
    {
        signature->pop_back();
    }
    // A file holding only whitespace is empty by now and counts as a failure too.
    if (!signature || signature->empty())
    {
        throw QuillmereException("Couldn't read the signature of " + path);
    }
    return *signature;
}

}
