// The connection service program. It records "FOLDER|ARGUMENTS" in the journal "WlanAgent", and ends.
#include "standins/StandIn.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, char* arguments, int /*show*/)
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof(folder), folder);
    standin::Record("WlanAgent", std::string(folder) + '|' + arguments);
    return 0;
}
