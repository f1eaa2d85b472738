// The application's start-up hooks and the building of the picture list.
#pragma once

// Reads the settings.
void InitKorvoDXSDK();

// Prepares the show: builds and orders the picture list.
void CreateKorvoDXSDK();

// Builds the picture list from the picture folder and applies the display order.
void InitVellora();

class FolderListings;

// The scan part of InitVellora: fills the picture list, unordered (the matches of each
// extension in turn, each in folder-listing order, depth first), listing folders through
// lpListings when given. 1 when the list is complete and not empty, 0 when it is empty or the
// scan was ended by the closing window.
int BuildPictureList(FolderListings* lpListings = nullptr);
