#include "host/usage.h"
#include "host/winmain.h"

int main(int argc, char** argv) {
    // Answered before any window-system connection, settings reading or folder creation.
    if (PrintInfoRequest(argc, argv)) return 0;
    return WinMain(argc, argv);
}
