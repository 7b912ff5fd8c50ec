// The shell's "open" on a text target (a web or mail address), through the
// installed shell backend: the desktop opener by default, a recorder in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sys {

using HWND = uintptr_t;
using HINSTANCE = uintptr_t; // greater than 32 on success

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Failure results below 32.
constexpr HINSTANCE SE_ERR_FNF = 2;
constexpr HINSTANCE SE_ERR_ACCESSDENIED = 5;
constexpr HINSTANCE SE_ERR_OOM = 8;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;
constexpr HINSTANCE SE_OK = 42; // any value above 32 means success

struct TShellRequest {
    HWND Wnd = 0;
    std::u16string Operation;
    std::u16string File;
    std::u16string Parameters;
    std::u16string Directory;
    int ShowCmd = SW_SHOWNORMAL;
};

class TShellBackend {
public:
    virtual ~TShellBackend() = default;
    virtual HINSTANCE Execute(const TShellRequest& Request) = 0;
};

// Keeps every request and answers with Result; opens nothing.
class TRecordingShell : public TShellBackend {
public:
    HINSTANCE Execute(const TShellRequest& Request) override
    {
        Requests.push_back(Request);
        return Result;
    }
    std::vector<TShellRequest> Requests;
    HINSTANCE Result = SE_OK;
};

HINSTANCE ShellExecute(HWND Wnd, const std::u16string& Operation, const std::u16string& File,
                       const std::u16string& Parameters, const std::u16string& Directory, int ShowCmd);

// The backend ShellExecute uses; the first call without one set creates the
// desktop backend.
std::shared_ptr<TShellBackend> ShellBackend();
std::shared_ptr<TShellBackend> SetShellBackend(std::shared_ptr<TShellBackend> Backend);

class TScopedShellBackend {
public:
    explicit TScopedShellBackend(std::shared_ptr<TShellBackend> Backend)
        : FPrevious(SetShellBackend(std::move(Backend)))
    {
    }
    ~TScopedShellBackend() { SetShellBackend(std::move(FPrevious)); }
    TScopedShellBackend(const TScopedShellBackend&) = delete;
    TScopedShellBackend& operator=(const TScopedShellBackend&) = delete;

private:
    std::shared_ptr<TShellBackend> FPrevious;
};

} // namespace sys
