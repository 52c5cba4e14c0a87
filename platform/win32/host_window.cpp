#include "platform/host_window.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tremolo::platform {

namespace {

constexpr wchar_t kClassName[] = L"TremoloHostWindow";

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HostWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly once registered
}

HWND Child(void* window) { return GetWindow(static_cast<HWND>(window), GW_CHILD); }

}  // namespace

HostWindow::HostWindow(WindowSize client, const std::u16string& title) {
    RegisterHostClass();
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, client.width, client.height};
    AdjustWindowRect(&outer, style, FALSE);
    window_ = CreateWindowExW(0, kClassName, reinterpret_cast<const wchar_t*>(title.c_str()), style, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) throw std::runtime_error("no host window");
    ShowWindow(static_cast<HWND>(window_), SW_SHOWNORMAL);
}

HostWindow::~HostWindow() { DestroyWindow(static_cast<HWND>(window_)); }

void HostWindow::PumpMessages(int milliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

WindowSize HostWindow::ChildSize() const {
    RECT client{};
    if (const HWND child = Child(window_); child == nullptr || !GetClientRect(child, &client)) return {};
    return {client.right, client.bottom};
}

bool HostWindow::ClickChild(int x, int y) {
    const HWND child = Child(window_);
    if (child == nullptr) return false;
    const LPARAM at = MAKELPARAM(x, y);
    return PostMessageW(child, WM_MOUSEMOVE, 0, at) && PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at) &&
           PostMessageW(child, WM_LBUTTONUP, 0, at);
}

// From the screen, as a person sees it: what the child's OpenGL or GDI
// drawing left there.
ScreenPicture HostWindow::PictureOfChild() const {
    const HWND child = Child(window_);
    RECT client{};
    if (child == nullptr || !GetClientRect(child, &client) || client.right <= 0 || client.bottom <= 0) return {};
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    ScreenPicture picture{{client.right, client.bottom}, {}};
    picture.pixels.resize(static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom));
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (GetDIBits(memory, bitmap, 0, static_cast<UINT>(client.bottom), picture.pixels.data(), &info, DIB_RGB_COLORS) == 0)
        picture = {};
    for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;  // BGRA in memory: 0x00RRGGBB as a number
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

bool WriteBmp(const ScreenPicture& picture, const std::string& path) {
    const auto width = static_cast<uint32_t>(picture.size.width), height = static_cast<uint32_t>(picture.size.height);
    const uint32_t stride = (width * 3 + 3) & ~3u;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + stride * height;
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = -static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    std::vector<char> row(stride);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t pixel = picture.pixels[y * width + x];
            row[x * 3] = static_cast<char>(pixel & 0xFF);
            row[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
        }
        out.write(row.data(), stride);
    }
    return static_cast<bool>(out);
}

}  // namespace tremolo::platform
