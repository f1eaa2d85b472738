// The one Qt application object of the process, made when a service first needs Qt.
#pragma once

namespace platform::qt {

// Makes the QApplication if none exists yet (main thread only). Returns false, and makes
// nothing, when no display can be reached (Qt would abort the process then).
bool EnsureApplication();

// True when a QGuiApplication exists.
bool HasApplication();

}  // namespace platform::qt
