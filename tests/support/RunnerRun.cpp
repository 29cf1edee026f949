// Running the scripted runner and reading what it writes.
#include "RunnerRun.h"

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qmtest {

// Turns what the scripted runner leaves behind into values that tests can compare. RunRunner
// builds a shell command and waits for it to end; ReadTrace and LoadPng then read the files that
// run wrote, which are all the functions share. Failures come back as values rather than
// exceptions: a zero-size image, an empty map or a status of -1.
Image LoadPng(const std::filesystem::path& path, int channels)
{
    Image image;
    int fileChannels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &fileChannels, channels);
    if (!data) {
        image.width = image.height = 0;
        return image;
    }
    // The decoder converts to the channel count asked for, so the copy is sized by channels and
    // not by fileChannels: 2 x 2 at 4 channels is 16 bytes.
    image.channels = channels;
    image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height * channels);
    stbi_image_free(data);
    return image;
}

std::map<int, TraceFrame> ReadTrace(const std::filesystem::path& path)
{
    std::map<int, TraceFrame> frames;
    std::ifstream file(path);
    std::string text;
    while (std::getline(file, text)) {
        std::istringstream words(text);
        std::string key;
        TraceFrame frame;
        if (!(words >> key) || key != "frame" || !(words >> frame.frame)) {
            continue;
        }
        while (words >> key) {
            // enemystates has one word per enemy, as many as enemies said before it.
            const int count = key == "pos" || key == "vel" || key == "spawn" ? 3
                              : key == "enemystates"      ? std::atoi(frame.Word("enemies").c_str())
                                                          : 1;
            // Indexing creates the entry even when no word follows, so Has is true for a key that
            // ends the line.
            std::vector<std::string>& values = frame.words[key];
            std::string value;
            // The count is tested before the read, so the next key is not swallowed. With "enemies
            // 2", enemystates takes two words.
            for (int i = 0; i < count && words >> value; ++i) {
                values.push_back(value);
            }
        }
        frame.scene = frame.Word("scene");
        frame.next = frame.Word("next");
        frames[frame.frame] = frame;
    }
    return frames;
}

int RunRunner(const std::vector<std::string>& args, const std::filesystem::path& errorFile)
{
    std::string command = "cd '" QM_BINARY_DIR "' && '" QM_BINARY_DIR "/tools/Runner'";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    if (!errorFile.empty()) {
        // The shell opens this after the cd, so a relative path lands below the build folder.
        command += " 2>'" + errorFile.string() + "'";
    }
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code: on Linux an exit code of 3 arrives as 768.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path E2eScript(const std::string& name)
{
    return std::filesystem::path(QM_SOURCE_DIR) / "tests/e2e" / (name + ".script");
}

}  // namespace qmtest
