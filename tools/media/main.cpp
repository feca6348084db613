// zestory-media FOLDER: writes the game's synthesised sounds (FOLDER/Audio/<name>.wav) and clips
// (FOLDER/Video/<name>.ogv), then FOLDER/.media-stamp, for the build.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "media/intro_clip.h"
#include "media/synth.h"
#include "media/theora_writer.h"

namespace {

// Written aside and renamed, so a stopped build never leaves half a file.
void Write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The aside name only gains a suffix, as in tap.wav.part, so it lies in the same folder as the
    // target and the rename below stays within one file system.
    const std::filesystem::path aside = file.string() + ".part";
    {
        // The inner block ends the stream's life before the rename, so buffered bytes are flushed
        // and the file is closed by the time it takes its final name.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + aside.string());
    }
    std::filesystem::rename(aside, file);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Zestory::Media;
    const std::string usage = "usage: zestory-media FOLDER  (writes the synthesised sounds and clips there)";
    // A lone help flag is a request that succeeds: usage on stdout, exit code 0. A wrong argument
    // count prints the same text on stderr and returns 2.
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(argc == 2 ? stdout : stderr, "%s\n", usage.c_str());
        return argc == 2 ? 0 : 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        for (const NamedSound& sound : GameSounds())
            Write(folder / "Audio" / (sound.name + ".wav"), EncodeWav(sound.samples));
        Write(folder / "Video" / (std::string(IntroClipName) + ".ogv"),
              EncodeTheora(IntroClipFormat(), DrawIntroFrame));
        // The stamp must stay last. An exception from any sound or the clip skips this line, and
        // the empty span makes it a file of no bytes.
        Write(folder / ".media-stamp", {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zestory-media: %s\n", e.what());
        return 1;
    }
    return 0;
}
