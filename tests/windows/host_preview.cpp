// A stand-in for the Control Panel's preview pane: a window that prints its handle (decimal) on
// standard output, then "child" once a window has been made inside it, and closes when a line
// (or the end) comes on standard input. It ends when its window is closed.
#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT_PTR kLookTimer = 1;
HWND g_pane = nullptr;

LRESULT CALLBACK PaneProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kLookTimer && GetWindow(hwnd, GW_CHILD) != nullptr) {
                KillTimer(hwnd, kLookTimer);
                std::printf("child\n");
                std::fflush(stdout);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

DWORD WINAPI WatchInput(LPVOID) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) == nullptr && !std::feof(stdin)) {
    }
    PostMessageW(g_pane, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW paneClass{};
    paneClass.lpfnWndProc = PaneProcedure;
    paneClass.hInstance = instance;
    paneClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    paneClass.lpszClassName = L"PreviewHost";
    RegisterClassW(&paneClass);
    g_pane =
        CreateWindowExW(0, L"PreviewHost", L"Preview host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                        100, 100, 320, 240, nullptr, nullptr, instance, nullptr);
    if (g_pane == nullptr) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(g_pane)));
    std::fflush(stdout);
    SetTimer(g_pane, kLookTimer, 100, nullptr);
    CreateThread(nullptr, 0, WatchInput, nullptr, 0, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
