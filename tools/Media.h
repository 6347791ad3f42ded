// Sounds, videos and signatures for the content builder, made by the ffmpeg program and the signing tool.
#pragma once

#include "ContentManifest.h"

#include <string>

namespace content
{

struct Programs
{
    std::string ffmpeg;  // full paths: programs are started without a shell or a search of PATH
    std::string sign;    // quillmere_sign
};

// Writes the entry's tones (an equal share of the duration each, 44.1 kHz mono) as Ogg Vorbis to outputPath,
// by way of a WAV file beside it.
void MakeTone(const ManifestEntry& entry, const std::string& outputPath, const Programs& programs);

// Encodes frameCount frames of the poster PNG, each with its number written on it, at the entry's frame duration:
// H.264 for opaque videos, QuickTime RLE with alpha for videos drawn over other pictures.
void MakeVideo(const ManifestEntry& entry, const std::string& posterPath, const std::string& labelFontPath,
               const std::string& outputPath, const Programs& programs);

// The RSA PKCS#1 v1.5 SHA-256 signature of the file in hexadecimal, made with the PEM private key.
std::string SignFile(const std::string& path, const std::string& privateKeyPath, const std::string& workFolder,
                     const Programs& programs);

}
