// The display that tests of widgets, conversations, the field and the screens draw into: a hidden 960 by 540 window
// with the software renderer over the built "common.dat", the case data's services registered, the input state and
// listener lists set up and the twelve start-up fonts made and registered, as game initialisation leaves them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;

namespace testsupport
{

class HeadlessDisplay
{
public:
    // The one display of the test program, set up on first use on the calling thread, which becomes the main thread.
    // It lives until the process ends: the fonts' glyph atlases take a while to build, so every test shares them.
    // Throws std::runtime_error when SDL, the window, the renderer or the common archive cannot be had.
    static HeadlessDisplay& Get();

    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // Shows the window (the gallery, which runs under a real X server, wants it visible).
    void Show();
    // Makes the textures of every image still waiting for one (what the main loop does one a frame).
    void FinishTextures();
    // Clears the frame to opaque black.
    void Clear();
    // The colour drawn at a virtual-screen pixel, as 0xRRGGBBAA.
    uint32_t PixelAt(int x, int y) const;
    // The whole frame, row by row, four bytes RGBA a pixel.
    std::vector<uint8_t> ReadPixels() const;
    // Writes the frame as a PNG file; throws std::runtime_error when it cannot.
    void SavePng(const std::string& path) const;

    // A registered start-up font, or the unregistered 48-point text-field font for "".
    Font* GetFont(const std::string& id) const;
    // The path of the built common archive.
    static std::string CommonArchivePath();

private:
    HeadlessDisplay();
    // At exit: deletes the shared case resources, the Case, the text-field font and the resource loader.
    static void ShutDown();
    std::unique_ptr<Font> textFieldFont;
};

// Records the ids of the sound effects asked for while it lives, in order (through the audio layer's observer).
class SoundLog
{
public:
    SoundLog();
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    const std::vector<std::string>& Played() const { return played; }
    // How often the id was asked for.
    int Count(const std::string& id) const;
    void Clear() { played.clear(); }

private:
    static void Record(const std::string& id);
    std::vector<std::string> played;
};

}
