// The program's entry point as the platform calls it.
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Application.h"

namespace {

// Content is read from the working folder; started anywhere else the game would only show an
// empty grey window, so it says where Data/ was looked for and where the build put it.
void ReportMissingData()
{
    std::error_code error;
    if (std::filesystem::is_directory("Data", error))
        return;
    const std::filesystem::path here = std::filesystem::current_path(error);
    std::fprintf(stderr,
        "Quellmark: no Data/ folder in the working folder (%s), where the game reads its content: start it from "
        "its build folder, %s.\n",
        here.c_str(), QM_BUILD_FOLDER);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    ReportMissingData();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // "japanese" names the locale on Windows only; where it is missing the C locale stays.
    setlocale(LC_ALL, "japanese");
    // Numbers are read and written with a decimal point whichever locale was found.
    setlocale(LC_NUMERIC, "C");

    Application::GetInstance().Execute();

    CoUninitialize();
    return 0;
}
