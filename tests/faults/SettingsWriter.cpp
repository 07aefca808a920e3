// snipcase-settings-writer FILE NAME: opens the settings file FILE as the program does and
// sets LastName to NAME (UTF-8 taken as bytes), one write through the settings object. Only
// the write is under the fault hook: the settings are read before it is installed.
// Exit 0 when the write went through; 1 with the user's message on standard error when not.
#include "FaultEnvironment.h"
#include "core/settings/MyIniFile.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: snipcase-settings-writer FILE NAME\n";
        return 2;
    }
    snipcase::TMyIniFile settings(argv[1]);
    snipcase::faults::InstallFaultsFromEnvironment();
    const snipcase::SettingsWriteResult written = settings.SetLastName(argv[2]);
    if (!written.Ok) {
        std::cerr << written.Message << "\n";
        return 1;
    }
    return 0;
}
