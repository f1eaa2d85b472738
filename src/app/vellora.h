// The application's start-up hooks and the building of the picture list.
#pragma once

// Reads the settings.
void InitKorvoDXSDK();

// Prepares the show: builds and orders the picture list.
void CreateKorvoDXSDK();

// Builds the picture list from the picture folder and applies the display order.
void InitVellora();
