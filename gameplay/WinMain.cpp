// The program's entry point as the platform calls it.
#include <clocale>

#include "Application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // "japanese" names the locale on Windows only; where it is missing the C locale stays.
    setlocale(LC_ALL, "japanese");
    // Numbers are read and written with a decimal point whichever locale was found.
    setlocale(LC_NUMERIC, "C");

    Application::GetInstance().Execute();

    CoUninitialize();
    return 0;
}
