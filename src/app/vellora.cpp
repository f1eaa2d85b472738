/*
 * Start-up hooks: the first reads the settings, the second builds the picture list, and each then
 * traces its step.
 */
#include "app/vellora.h"

#include "core/services.h"
#include "settings/settings.h"

void InitKorvoDXSDK() {
    ReadIniFile();
    DebugTrace("%s[%d] InitKorvoDXSDK: ReadIniFile OK", "VelloraDX", __LINE__);
}

void CreateKorvoDXSDK() {
    InitVellora();
    DebugTrace("%s[%d] CreateKorvoDXSDK: InitVellora OK", "VelloraDX", __LINE__);
}
